// What the report templates and the program agree on: the bookmarks the
// fillers type at, the document variables and macros the program runs, the
// custom property that carries the report folder, and the fixed texts of the
// report.  Every name is exact and case-sensitive.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::report {

inline constexpr std::string_view kNameBookmark = "Name";
inline constexpr std::string_view kTestDateBookmark = "TestDate";

// The raw scores of test parts 1 to 7, in that order.
inline constexpr std::array<std::string_view, 7> kRawScoreBookmarks = {
    "ARscore", "VAscore", "SAscore", "Cscore", "CPscore", "FPscore", "MCscore"};

// Job zones 1..5 and ranks 1..25, written in plain decimal: "z1no1", "z5title25".
std::string ZoneCodeBookmark(int zone, int rank);
std::string ZoneMatchBookmark(int zone, int rank);
std::string ZoneTitleBookmark(int zone, int rank);
std::string ZoneFootnoteBookmark(int zone);

// Every bookmark a filler may type at (389 names), in report order.
std::vector<std::string> ContractBookmarkNames();

// The ability codes in the order of AbilityScores.
inline constexpr std::array<std::string_view, 9> kAbilityCodes = {"AR", "CO", "VA", "SA", "CP",
                                                                  "FP", "MC", "MD", "FD"};
inline constexpr std::string_view kPercentilePrefix = "Insert";

// "Insert" + the ability code: the document variable that holds the ability's
// percentile (1..99, or -1 for no score) and the macro that shows it.
std::string PercentileVariable(int ability);  // ability 1..9

// The template's macros, run by name on the report document.
namespace macros {
inline constexpr std::string_view kOnOpen = "OnOpen";
inline constexpr std::string_view kDontPrintInTheBackground = "DontPrintInTheBackground";
inline constexpr std::string_view kGoToEndOfDocument = "GoToEndOfDocument";
inline constexpr std::string_view kUpdateFields = "UpdateFields";
inline constexpr std::string_view kGoToStartOfDocument = "GoToStartOfDocument";
inline constexpr std::string_view kChangeDirectoryToSaveIn = "ChangeDirectoryToSaveIn";
inline constexpr std::string_view kNoTemplateSave = "NoTemplateSave";
inline constexpr std::string_view kAllowClose = "AllowClose";
inline constexpr std::string_view kResetSettings = "ResetSettings";
inline constexpr std::string_view kDontPromptForSaving = "DontPromptForSaving";
}  // namespace macros

// The start of every report's title, before "Full Name (ID)".
inline constexpr std::string_view kTitlePrefix = "Score Report — ";

// The custom document property (text) that hands the report folder to
// "ChangeDirectoryToSaveIn".
inline constexpr std::string_view kTransferProperty = "Transfer";

// Texts the fillers type.
inline constexpr std::string_view kNoRawScoreText = " - ";
inline constexpr std::string_view kNoOccupationsText =
    "There are no occupations linked to your ability profile in this job zone. Look in other job "
    "zones to find occupations that match your ability profile.";
inline constexpr std::string_view kFewOccupationsText =
    "There are only a few occupations in this job zone that link to your ability profile.  Look "
    "in other job zones to find occupations that match your ability profile.";
inline constexpr std::string_view kFootnoteText =
    "+ This occupation is presented based on its link to your Verbal Ability, Arithmetic "
    "Reasoning, Computation, Spatial Ability, Form Perception and Clerical Perception results.";

// The notes that say why a report looks as it does, each typed only where it
// applies, at the end of the paragraph of its bookmark: under the raw scores
// (parts left blank, the correction of parts 4 to 6) and under the
// occupations' introduction (matching without the hand tasks).
inline constexpr std::string_view kRawScoreNotesBookmark = "RawScoreNotes";
inline constexpr std::string_view kMatchNoteBookmark = "MatchNote";
inline constexpr std::string_view kCorrectionNoteText =
    " Parts 4, 5 and 6 show the number of items you answered correctly; for your abilities these "
    "parts are corrected for wrong answers, so a wrong answer lowers your percentile where a "
    "blank one does not.";
inline constexpr std::string_view kSixAbilitiesNoteText =
    " Matched on the six paper-and-pencil abilities because the hand-task values were missing.";

// The rank whose title row carries the no-occupations text.
inline constexpr int kNoOccupationsRow = 2;
// Zones with at most this many matches get the few-occupations text.
inline constexpr int kFewOccupationsLimit = 6;

}  // namespace zorv::report
