// The scores spreadsheet: one row per line of an examinee file, accepted or
// not, with the raw, ability and percentile scores and the match counts of
// every accepted examinee.  Other tools read it, so its columns and their
// form stay as they are: RFC 4180 (comma separated, CR LF line ends, a field
// quoted when it holds a comma, a quote, CR or LF), UTF-8 with a byte-order
// mark so that spreadsheet programs read accented names correctly.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "examinee/loading.h"
#include "examinee/open_command.h"
#include "examinee/scan_sheet.h"
#include "occupations/examinee_result.h"
#include "occupations/occupation_table.h"

namespace zorv {

// The header row's names, in column order.
extern const std::vector<std::string_view> kScoresCsvColumns;

// A number as the spreadsheet shows it: a whole number without a decimal
// point, any other rounded half away from zero to at most two decimals
// ("20.33", "106.63", "26.25", "0.5").  The rounding works on the number's
// shortest decimal form, so 1.005 gives "1.01".
std::string CsvNumber(double value);

// A text field as the spreadsheet holds it: bytes that are not UTF-8 become
// U+FFFD; a text beginning with "=", "+", "-", "@", a tab or a CR gets a
// leading "'" so that no spreadsheet program takes it for a formula (names
// come from a scanner file); quoted when it holds a comma, a quote, CR or LF.
std::string CsvTextField(std::string_view utf8);

// Writes the byte-order mark and the header row at construction, then one
// row per call.
class ScoresCsvWriter {
  public:
    explicit ScoresCsvWriter(std::ostream& out);

    // A line that cannot be scored: its number (from 1), the ID its record
    // holds (Windows-1252) and the message the user is shown for it (UTF-8),
    // each line break of which becomes one blank.
    void Rejected(std::size_t line, std::string_view id, std::string_view message);

    // An accepted examinee: its line (from 1), UniqueID and record (both
    // Windows-1252), what scoring, conversion and matching gave, whether its
    // ID occurs more than once among the accepted records, and the paths of
    // the reports saved for it.  Missing scores (MissingScore, percentile -1)
    // give empty fields.
    void Accepted(std::size_t line, std::string_view uniqueId, const CFCScanSheet& sheet,
                  const ExamineeResult& result, bool repeatedId,
                  const std::vector<std::string>& reportFiles);

  private:
    void EndRow(std::vector<std::string>& fields);
    std::ostream& out_;
};

// The spreadsheet of an opened file: its accepted `examinees`, each scored,
// converted and matched against `occupations` here, and its `rejected`
// records, in file order.  `reportFiles` holds the reports saved for an
// examinee under its UniqueID.  Throws the ZorvError of a matching that
// fails.
void WriteScoresCsv(std::ostream& out, const ExamineeCollection& examinees,
                    const std::vector<RejectedRecord>& rejected, const OccupationTable& occupations,
                    const std::unordered_map<std::string, std::vector<std::string>>& reportFiles);

}  // namespace zorv
