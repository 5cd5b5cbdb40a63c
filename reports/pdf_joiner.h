// Joining the PDFs of a run's reports into one document.  The program joins
// them with a PDF library at the edge (reports/pdf); tests use a recording
// double.
#pragma once

#include <string>
#include <vector>

namespace zorv {

// Failures of joining: a part that cannot be read as a PDF, or the target
// that cannot be written.
inline constexpr long kPdfJoinFailed = 30010;

// One report in the joined document: its PDF file, and the title of its
// outline entry ("Full Name (ID)", UTF-8).
struct PdfPart {
    std::string file;
    std::string title;
    bool operator==(const PdfPart&) const = default;
};

class PdfJoiner {
  public:
    virtual ~PdfJoiner() = default;
    // Writes into `target`, an empty file the caller made (it is opened
    // without following a link, never made), the pages of every part in
    // order, with an outline (bookmarks) of one entry per part, titled as
    // given and pointing at the part's first page.  Throws ZorvError
    // kPdfJoinFailed, saying which file failed and why.
    virtual void Join(const std::vector<PdfPart>& parts, const std::string& target) = 0;
};

}  // namespace zorv
