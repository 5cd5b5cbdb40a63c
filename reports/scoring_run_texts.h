// The texts of the scoring run: what the "Status" and "Count" panels show
// while it works, and the messages it shows.  All texts are UTF-8.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_box.h"

namespace zorv::run_texts {

// The "Status" panel.
inline constexpr std::string_view kOpeningWord = "Opening LibreOffice for background processing";
inline constexpr std::string_view kOpeningWordForRow =
    "Opening LibreOffice for background processing (this may take a few seconds)";
inline constexpr std::string_view kOpeningTemplate =
    "Opening report template (this may take a few seconds)";
inline constexpr std::string_view kProcessing = "Processing ";
inline constexpr std::string_view kScoring = ":  Scoring";
inline constexpr std::string_view kIdentifyingOccupations = ":  Identifying Occupations";
inline constexpr std::string_view kOpeningReportForm =
    ":  Opening Report Form (will take a few seconds)";
inline constexpr std::string_view kInsertingIdInfo = ":  Inserting ID info";
inline constexpr std::string_view kInsertingRawScores = ":  Inserting raw scores";
inline constexpr std::string_view kInsertingPercentiles = ":  Inserting percentiles";
inline constexpr std::string_view kSavingFile = ":  Saving file";
inline constexpr std::string_view kPrintingFile = ":  Printing file";
inline constexpr std::string_view kSavingPdfFile = ":  Saving PDF file";
inline constexpr std::string_view kMakingPdfForCombined = ":  Making PDF for the combined file";
inline constexpr std::string_view kFinishedProcessing = "Finished processing ";

// Before the reports of the run are joined into one PDF.
std::string WritingCombinedPdfStatus(std::size_t reports);

// "Processing " + name + `activity`, as in "Processing Mary Smith:  Scoring".
std::string ProcessingStatus(std::string_view name, std::string_view activity);
// "Finished processing " + name.
std::string FinishedStatus(std::string_view name);
// The "Count" panel: "2 of 5".
std::string CountText(std::int32_t k, std::int32_t n);
// The time a run still needs, roughly: "less than a minute left", "about 1
// minute left", "about 12 minutes left", "about 2 hours 5 minutes left".
std::string TimeLeftText(std::chrono::seconds left);
// The "Count" panel with the estimate: "3 of 10, about 4 minutes left".
std::string CountText(std::int32_t k, std::int32_t n, std::chrono::seconds left);

// No row marked when the run starts: OK, no icon.
inline constexpr std::string_view kNothingSelectedTitle = "No Examinee Was Selected";
inline constexpr std::string_view kNothingSelectedText =
    "No examinee was selected to be scored.  Please select one or examinees and retry.";
Message NothingSelectedMessage();

// Error 5151: the report template could not be opened.  `appFolder` is the
// program's folder (the empty text for the root folder, shown as "/").
inline constexpr std::string_view kTemplateNotFoundTitle =
    "Vocarra® Aptivane Scoring Program:  Expected File Was Not Found";
Message TemplateNotFoundMessage(std::string_view reportTemplateName, std::string_view appFolder);

// Error 5151 with the template in its place: the file is there but cannot
// be used (empty, cut short, damaged, unreadable).  `description` is what
// the word processor said of it.
inline constexpr std::string_view kTemplateUnusableTitle =
    "Vocarra® Aptivane Scoring Program:  Report Template Cannot Be Used";
Message TemplateUnusableMessage(std::string_view templatePath, std::string_view reportTemplateName,
                                std::string_view description);

// The template opens but lacks what the reports need (`shortfalls`, as
// report::TemplateShortfalls names them): the run makes no report.
inline constexpr std::size_t kShortfallsShown = 12;
Message TemplateIncompleteMessage(std::string_view templatePath,
                                  const std::vector<std::string>& shortfalls);

// Error 5487: the report cannot be saved under its name on that drive.
// The report folder is gone or cannot be written: the run ends at once, as
// every later save would fail the same way.
inline constexpr std::string_view kReportFolderUnusableTitle = "Reports Cannot Be Saved";
Message ReportFolderUnusableMessage(std::string_view folder, std::string_view reason);

inline constexpr std::string_view kInvalidDriveTitle = "Invalid Drive";
inline constexpr std::string_view kInvalidDriveText =
    "The drive to which you are attempting to save the report can only handle file names with a "
    "maximum of 8 characters and a 3 character extension.  All scoring is being cancelled.  "
    "Please specify a location where to save the reports which can handle long file names.";
Message InvalidDriveMessage();

// Any other error: the number and the error's own description.
inline constexpr std::string_view kUnexpectedErrorTitle = "Unexpected Error Occurred";
inline constexpr std::string_view kUnexpectedErrorLead =
    "An error occurred. Program will try to resume.  Score report(s) may not be correct.";
Message UnexpectedErrorMessage(long number, std::string_view description);

// The run's combined PDF.  Not every report was finished: the file holds
// those that were (information icon).
inline constexpr std::string_view kCombinedPdfPartialTitle = "Combined PDF of the Finished Reports";
Message CombinedPdfPartialMessage(std::string_view path, std::size_t reports);
// No report was finished: no combined PDF (information icon).
inline constexpr std::string_view kNoCombinedPdfTitle = "No Combined PDF";
inline constexpr std::string_view kNoCombinedPdfText =
    "No report was finished, so no combined PDF was written.";
Message NoCombinedPdfMessage();
// The combined PDF's name cannot be claimed when the run starts (`error` is
// the errno), or its work space cannot be made (`why`): the run makes no
// report.
inline constexpr std::string_view kCombinedPdfNotPossibleTitle = "Combined PDF Cannot Be Written";
Message CombinedPdfNotPossibleMessage(std::string_view path, int error);
Message CombinedPdfNotPossibleMessage(std::string_view path, std::string_view why);
// A run that prints finds no default printer (`printer` empty) or not the
// printer it names: it makes no report.
inline constexpr std::string_view kNoPrinterTitle = "No Printer";
Message NoPrinterMessage(std::string_view printer);
// Joining the reports failed; `description` says why.
inline constexpr std::string_view kCombinedPdfFailedTitle = "Combined PDF Was Not Written";
Message CombinedPdfFailedMessage(std::string_view path, std::string_view description);

}  // namespace zorv::run_texts
