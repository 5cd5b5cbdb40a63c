// Where a report's pages break, read as its reader sees them: the text of
// each page (as `pdftotext -layout` gives it), checked for a job zone's
// heading left alone at the foot of a page, a zone's table split when it
// would fit on a page or with fewer than three rows on a side of a break,
// and a closing section that does not stand whole on the last page.
#pragma once

#include <string>
#include <vector>

namespace zorv::tools {

// The most rows a zone's table has: such a table always fits on a page.
inline constexpr int kRowsThatFitOnAPage = 25;
// The fewest rows a long table may leave on either side of a page break.
inline constexpr int kFewestRowsAtABreak = 3;

// What is wrong with the layout of the report whose pages hold `pages`, one
// text per fault ("Job Zone 3: its table of 12 rows is split 9 + 3 across
// pages 2 and 3"); none when its layout holds.
std::vector<std::string> ReportLayoutFaults(const std::vector<std::string>& pages);

// The text of each page of the PDF file `path`, from `pdftotext -layout`;
// empty when the file cannot be read.
std::vector<std::string> PdfPageTexts(const std::string& path);

}  // namespace zorv::tools
