// Filling one examinee's report document: the identification, the raw scores,
// the ability percentiles and the matching occupations, typed at the
// template's bookmarks through the word processor.
//
// The fillers handle no failure: a failing word-processor operation (a
// bookmark or macro missing from the template, the office gone) ends the
// filler at once and reaches the caller as the ZorvError it raised, so the
// rest of that filler's entries stay unwritten.  Each filler moves both
// progress bars by its share (15, 50, and 100 per job zone).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "examinee/scan_sheet.h"
#include "occupations/occupation_match.h"
#include "reports/word.h"
#include "scoring/score_arrays.h"

namespace zorv {

// The items of test parts 1 to 7 shown beside each raw score.
using PartItemCounts = std::array<std::int16_t, 7>;
inline constexpr PartItemCounts kReportPartItemCounts = {18, 19, 20, 40, 90, 42, 130};

// A number as the report shows it: plain decimal, no blanks, no leading
// zeros, a fraction only where the value has one, "-" before negatives.
std::string FormatReportNumber(double value);

// Moves the selection to `bookmark`, types `text` (UTF-8) there, then selects
// the line and moves back to its start.  Every text the fillers write goes
// through here.
void TypeAtBookmark(WordApplication& word, const std::string& bookmark, const std::string& text);

// Sets the active document's variable `name` to `value`, then runs the macro
// `name`.
void SetVariableAndRunMacro(WordApplication& word, const std::string& name, std::int16_t value);

// The report's title: "Score Report — Full Name (ID)", in UTF-8.
std::string ReportTitle(const CFCScanSheet& sheet);
// The report's entry in the outline of a run's combined PDF: "Full Name
// (ID)", the name without surrounding blanks, in UTF-8.
std::string ReportOutlineTitle(const CFCScanSheet& sheet);

// The note on the parts left wholly blank (" Part 3 was left blank, so no
// occupations could be matched."), empty when none was.
std::string BlankPartsNote(const PartOmittedFlags& partOmitted);

// Types each note where it applies: the parts left blank; the correction of
// parts 4 to 6 when it lowered a score (`raw` as conversion left it,
// `uncorrected` the number right); matching on the six paper-and-pencil
// abilities when the three hand-task abilities are missing and every part
// was answered.
void InsertNotes(WordApplication& word, const RawScores& raw, const UncorrectedScores& uncorrected,
                 const PartOmittedFlags& partOmitted, const AbilityScores& abilities);

// Types the record's full name with its ID in brackets at "Name" and its test
// date at "TestDate", and gives the report its title.  `recordLine` is a
// record of the examinee file (Windows-1252 bytes).
void InsertIdentification(WordApplication& word, std::string_view recordLine);

// Types each part's score out of its item count ("missing" parts as " - ").
// Parts 4 to 6 show their number right from `uncorrected`; whether a part is
// missing is read from `raw` for every part.
void InsertRawScores(WordApplication& word, ScoringProgress& progress, const RawScores& raw,
                     const PartItemCounts& itemCounts, const UncorrectedScores& uncorrected);

// Hands each ability's report percentile to the template's "Insert" macros.
void InsertPercentiles(WordApplication& word, ScoringProgress& progress,
                       const AbilityScores& abilities);

// Types each job zone's occupations with their strength of match, the notes
// for zones with no or few matches, and the zone's footnote.  Sets the status
// text per zone; after each occupation it lets window events run and returns
// at once when the user has asked to cancel.  `fullName` is the record's
// full name (Windows-1252 bytes) for the status text.
void InsertOccupations(WordApplication& word, ScoringProgress& progress,
                       const OccupationMatches& matches, const MatchCounts& counts,
                       std::string_view fullName);

}  // namespace zorv
