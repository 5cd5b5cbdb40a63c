// What the scoring run sees of the face that started it, in four roles:
//   - progress and status: the two bars, the "Status" and "Count" panels,
//     the cancel flag, and the chance to let window events run;
//   - the examinee list: its marks and highlights (ExamineeList);
//   - the output choice and the report folder;
//   - the windows around the run: the cancel-scoring window, "Create Score
//     Reports" and the main window, hidden and shown while a report is
//     viewed.
// The main window plays every role; the command line plays the first three
// and has no windows.  A role's calls that a face has nothing to show for do
// nothing unless the face says otherwise.
//
// The run calls these on the thread it runs on, and only from there; every
// call returns at once except YieldToEvents and Pause, during which the
// window's own events (the cancel window's button) may run.  Texts are UTF-8.
#pragma once

#include <chrono>
#include <string>
#include <utility>

#include "base/progress.h"
#include "examinee/examinee_list.h"

namespace zorv {

// The output options, one of which is chosen.
enum class ReportOutput {
    View,       // ViewRadioButton: shown in the word processor until the user closes it
    Print,      // PrintRadioButton
    Save,       // SaveRadioButton: saved in the report folder
    PrintSave,  // PrintSaveRadioButton: saved first, then printed
};

// Progress and status.  From ScoringProgress: the bars' values (SetValue,
// Value), the "Status" panel's text (SetStatus), YieldToEvents, and
// CancelRequested, which reads the flag that SetCancelRequested and the
// cancel window set.
class RunProgress : public ScoringProgress {
  public:
    // The program-wide cancel flag: cleared when a run starts, set by the run
    // itself when all scoring is cancelled, and set by the cancel window when
    // the user confirms.
    virtual void SetCancelRequested(bool requested) = 0;

    // The bar's range is 0 to `maximum`.
    virtual void SetProgressMaximum(ProgressBar /*bar*/, double /*maximum*/) {}
    // Shows or hides both bars and redraws them.
    virtual void ShowProgressBars(bool /*visible*/) {}
    // The "Count" panel ("2 of 5") and the "Status" panel's tooltip.
    virtual void SetCountText(const std::string& /*text*/) {}
    virtual void ShowCount(bool /*visible*/) {}
    virtual void SetStatusToolTip(const std::string& /*text*/) {}

    // Waits `duration` (the wait between two looks at a viewed report); a
    // window lets its events run meanwhile.
    virtual void Pause(std::chrono::milliseconds duration);
};

// Progress that nobody watches: it keeps the bars' values (matching reads
// them back) and the cancel flag, and shows nothing.
class SilentRunProgress : public QuietBars<RunProgress> {
  public:
    bool CancelRequested() const override { return cancelRequested_; }
    void SetCancelRequested(bool requested) override { cancelRequested_ = requested; }

  private:
    bool cancelRequested_ = false;
};

// The output choice and the report folder, read when an examinee's turn
// begins and before each report is saved.
class ReportChoice {
  public:
    virtual ~ReportChoice() = default;
    // The chosen output option.
    virtual ReportOutput Output() const = 0;
    // The text of the report folder field, as it stands.
    virtual std::string ReportFolder() const = 0;
    // Whether each saved report is also exported as a PDF beside its .doc,
    // under the same name ("ID.pdf"); only outputs that save read it.
    virtual bool AlsoSavePdf() const { return false; }
    // The printer that outputs that print use, by name; empty: the default
    // printer.
    virtual std::string Printer() const { return {}; }
};

// A choice made once for the whole run (the command line's options).
class FixedReportChoice : public ReportChoice {
  public:
    FixedReportChoice(ReportOutput output, std::string reportFolder, bool alsoSavePdf = false,
                      std::string printer = {})
        : output_(output),
          reportFolder_(std::move(reportFolder)),
          alsoSavePdf_(alsoSavePdf),
          printer_(std::move(printer)) {}
    ReportOutput Output() const override { return output_; }
    std::string ReportFolder() const override { return reportFolder_; }
    bool AlsoSavePdf() const override { return alsoSavePdf_; }
    std::string Printer() const override { return printer_; }

  private:
    ReportOutput output_;
    std::string reportFolder_;
    bool alsoSavePdf_;
    std::string printer_;
};

// The windows around the run.  A face without them passes none, and every
// call does nothing.
class RunWindows {
  public:
    virtual ~RunWindows() = default;

    // The cancel-scoring window: shown modeless over the main window, hidden
    // while a report is viewed, unloaded when the run ends (showing it
    // again after that loads it anew).
    virtual void ShowCancelWindow() {}
    virtual void HideCancelWindow() {}
    virtual void UnloadCancelWindow() {}

    // "Create Score Reports" (BeginProfilingButton).
    virtual void EnableScoreButton(bool /*enabled*/) {}
    // The main window: disabled for the whole run, hidden while a report is
    // shown in the word processor.
    virtual void EnableMainWindow(bool /*enabled*/) {}
    virtual void ShowMainWindow(bool /*visible*/) {}
    // Sets the examinee list's mouse pointer back to the default.
    virtual void SetListPointerToDefault() {}
};

// The roles one run is given.  All must outlive the run.
struct ScoringRunRoles {
    RunProgress& progress;
    ExamineeList& list;
    const ReportChoice& choice;
    // Null for a face without windows.
    RunWindows* windows = nullptr;
};

}  // namespace zorv
