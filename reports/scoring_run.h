// The scoring run: every examinee marked in the examinee list, in list order,
// through raw scoring, conversion, occupation matching and the filling of its
// report in the word processor, and then the report put out as the output
// option says (viewed, printed, saved, or saved and printed).  The main
// window's "Create Score Reports" starts it; the command line runs it too.
//
// Each examinee gets its own word-processor instance, quit within its turn.
// While one report is saved or printed, the next marked examinee's instance
// may already be starting (WordFactory::StartAhead): it is fresh, holds no
// document, and is dropped when the run ends before reaching that examinee.
// A row loses its mark only when its report was put out as asked, so
// whatever was not finished (cancelled, failed to save or print, template
// missing) can be run again.  From the first instance on, every failure is
// handled by its number (HandleRunError in the source):
//   - the word processor gone (-2147417848, -2147023174, 91) before the
//     report was put out: a new instance and the examinee redone from the
//     creation of its document, both bars back where they were at its start,
//     no message; after three redos of one examinee the message of any other
//     error and the next examinee, the row keeping its mark.  Gone while the
//     report is viewed (the user quit the word processor): the report counts
//     as viewed.  Gone after the report was put out: the rest of the closing
//     is not needed;
//   - 5151 (the template cannot be opened): a message, then the end of the
//     run;
//   - 5487 (the report's name cannot be saved on that drive): a message,
//     all scoring cancelled, the end of the run;
//   - a failure while the report folder is handed over or the report saved,
//     with the folder gone or not writable: one message, then the end of
//     the run (every later save would fail the same way);
//   - 462: the next step, without a message;
//   - any other: the "Unexpected Error Occurred" message, then the next step
//     (a failure inside a filler, matching or scoring skips the rest of that
//     routine).
//
// Besides the output option, a saved report may also be exported as a PDF
// beside its .doc (ReportChoice::AlsoSavePdf), and every report put out may
// also go into one PDF of the whole run (ScoringRunSetup::combinedPdf),
// which is written when the run ends, however it ends, with the reports
// that were put out by then.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/file_routines.h"
#include "base/message_box.h"
#include "base/printers.h"
#include "examinee/loading.h"
#include "occupations/occupation_table.h"
#include "reports/pdf_joiner.h"
#include "reports/scoring_run_window.h"
#include "reports/word.h"

namespace zorv {

// What the run adds to the progress bars per examinee: 640 in all when
// matching runs (it adds 20 of them itself), 621 when it does not (1).
inline constexpr double kExamineeProgress = 640;
inline constexpr double kInstanceStartedProgress = 2;
inline constexpr double kDocumentCreatedProgress = 2;
inline constexpr double kRawScoringProgress = 1;
inline constexpr double kConversionProgress = 25;
inline constexpr double kReportFormProgress = 5;
inline constexpr double kReportOpenedProgress = 5;
inline constexpr double kIdentificationProgress = 5;
inline constexpr double kFinishedProgress = 10;

// How often a viewed report is looked at to see whether the user closed it.
inline constexpr std::chrono::milliseconds kViewingPollInterval{3000};
// How many times one examinee is redone after the word processor went away.
inline constexpr int kMaxRedosAfterWordGone = 3;

// The one PDF of every report a run puts out, in run order, with one outline
// entry per examinee ("Full Name (ID)").  Asked for with an output that
// prints or saves; a run that views its reports makes none.
struct CombinedPdfRequest {
    // Joins the reports' PDFs; must outlive the run.
    PdfJoiner* joiner = nullptr;
    // The file to write.  It is claimed (made, empty) when the run starts,
    // before any report is made; a file of that name there already ends the
    // run with a message, unless `numbered`: then the first free name with
    // " - n" before the extension is taken.
    std::string path;
    bool numbered = false;
    // The run is one part of a larger run that joins the parts' PDFs itself:
    // nothing is said of the combined PDF as a whole (no status, no message
    // that it holds none or only some of the reports); a failure to write it
    // is still told.
    bool partOfLargerRun = false;
};

// What became of the combined PDF.
struct CombinedPdfOutcome {
    std::string path;         // the file written, or the one asked for
    std::size_t reports = 0;  // the reports it holds
    bool written = false;
};

// What the run works on besides its roles.
struct ScoringRunSetup {
    // The examinees of the file last opened, found by the rows' UniqueIDs.
    const ExamineeCollection& examinees;
    // Matching reads it; loaded once by the program.
    const OccupationTable& occupations;
    // The examinee file's full path (UTF-8), shown when the run ends.
    std::string examineeFilePath;
    // The program's folder (no trailing "/") and the report template's file
    // name in it, as start-up chose it.
    std::string appFolder;
    std::string reportTemplateName;
    // When set, the run also makes the combined PDF.
    std::optional<CombinedPdfRequest> combinedPdf = std::nullopt;
    // The printers; when set, a run whose output prints first checks that
    // the chosen printer is there, and without it shows one message and
    // makes no report.  Null: nothing is checked (printing into files).
    const PrinterList* printers = nullptr;
    // The clock the estimate of the time left reads; empty: the steady
    // clock.
    std::function<std::chrono::steady_clock::time_point()> clock = {};
    // When set, each report's file name is chosen through it: it runs the
    // choosing it is given when the report's turn to choose comes, so that
    // runs side by side choose their names one at a time, in list order.  It
    // returns without running it only when the run is cancelled.  Empty: the
    // name is chosen at once.
    std::function<void(const std::function<void()>&)> chooseNameInTurn = {};
};

// One marked examinee's outcome.
struct ExamineeReport {
    std::int32_t row = -1;         // its row when the run started
    std::string uniqueId;          // Windows-1252
    bool reached = false;          // the run started its turn
    bool putOut = false;           // its report was put out as asked; the row lost its mark
    bool unexpectedError = false;  // an "Unexpected Error Occurred" message was shown in its turn
    std::vector<std::string> savedFiles;  // each saved file's path: the .doc, then its .pdf
    bool printed = false;

    // Put out as asked, and without an unexpected error on the way.
    bool Finished() const { return putOut && !unexpectedError; }
};

struct ScoringRunResult {
    // One entry per row marked when the run started, in list order.
    std::vector<ExamineeReport> examinees;
    // Set when a combined PDF was asked for (and the run did not view).
    std::optional<CombinedPdfOutcome> combinedPdf;
    // The run ended early on a failure that every later examinee would meet
    // as well (the template, the report folder, the printer, the combined
    // PDF's file), not on a cancel.
    bool stoppedByFailure = false;

    bool EveryExamineeFinished() const;
};

// What a run made, counted for the summary at its end: the examinees whose
// reports were saved (in `reportFolder`), printed and viewed, and those that
// were not finished (their rows keep their marks).
struct RunSummary {
    std::size_t marked = 0;
    std::size_t saved = 0;
    std::size_t printed = 0;
    std::size_t viewed = 0;
    std::size_t unfinished = 0;
    ReportOutput output = ReportOutput::Save;
    std::string reportFolder;
    // The combined PDF written, and the reports it holds; empty when none.
    std::string combinedPdf;
    std::size_t combinedReports = 0;
};

RunSummary SummarizeRun(const ScoringRunResult& result, ReportOutput output,
                        std::string reportFolder);

// The summary as lines (UTF-8), the same on every face of the program: the
// reports saved and where, printed or viewed, as the output asked, then the
// examinees not finished when there are any.
std::vector<std::string> RunSummaryLines(const RunSummary& summary);

// Runs the scoring run over the rows marked in `roles.list`.  Messages go
// to `messages`; every instance comes from `wordFactory` and is quit or
// dropped before this returns, the one begun ahead included.  Afterwards no
// row is highlighted, the bars are hidden and at 0, the "Count" panel hidden,
// the "Status" panel shows the examinee file's path, the cancel window is
// unloaded, "Create Score Reports" is enabled exactly when a row is still
// marked, and the main window is enabled and shown.
ScoringRunResult ScoringRun(const ScoringRunRoles& roles, MessageBoxes& messages,
                            WordFactory& wordFactory, const ScoringRunSetup& setup);

// Claims the combined PDF's file of `request` (made, empty, in
// `reservation`), or with `numbered` the first free " - n" name.  Returns the
// path claimed or tried; `error` is 0 when it was claimed, else the errno.
std::string ClaimCombinedPdfFile(const CombinedPdfRequest& request, FileReservation& reservation,
                                 int& error);

// Writes the combined PDF of `parts` (the reports put out, in run order) into
// the file claimed in `file`, and says so as a run does: the status while it
// is joined, and a message when there are no parts, when it cannot be
// written (the file is then removed), or when it holds fewer than the
// `marked` examinees' reports.  A run that is part of a larger one says
// nothing of the whole: only a failure.  Sets `outcome`'s count and whether
// it was written.
void WriteCombinedPdfFile(const CombinedPdfRequest& request, const std::vector<PdfPart>& parts,
                          std::size_t marked, FileReservation& file, CombinedPdfOutcome& outcome,
                          RunProgress& progress, MessageBoxes& messages);

// The row's UniqueID: the text after its last ":" (the UniqueID holds no
// ":", while a name may).
std::string RowUniqueID(const std::string& rowText);

}  // namespace zorv
