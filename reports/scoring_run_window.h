// What the scoring run sees of the main window: the examinee list, the
// "Status" and "Count" panels, the two progress bars, the output option, the
// report folder, the cancel-scoring window, "Create Score Reports" and the
// main window itself.  The main window implements it with its controls; the
// command line implements it in text.
//
// The run calls these on the thread it runs on, and only from there; every
// call returns at once except YieldToEvents and Pause, during which the
// window's own events (the cancel window's button) may run.  Texts are UTF-8.
#pragma once

#include <chrono>
#include <string>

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

class ScoringRunWindow : public ScoringProgress {
  public:
    // From ScoringProgress: the bars' values (SetValue, Value), the "Status"
    // panel's text (SetStatus), YieldToEvents, and CancelRequested, which
    // reads the flag that SetCancelRequested and the cancel window set.

    // The examinee list (MList1): row texts, highlights, redraw.
    virtual ExamineeList& List() = 0;
    // Sets the list's mouse pointer back to the default.
    virtual void SetListPointerToDefault() = 0;

    // The program-wide cancel flag: cleared when a run starts, set by the run
    // itself when all scoring is cancelled, and set by the cancel window when
    // the user confirms.
    virtual void SetCancelRequested(bool requested) = 0;

    virtual void SetStatusToolTip(const std::string& text) = 0;
    virtual void SetCountText(const std::string& text) = 0;
    virtual void ShowCount(bool visible) = 0;

    // The bar's range is 0 to `maximum`.
    virtual void SetProgressMaximum(ProgressBar bar, double maximum) = 0;
    // Shows or hides both bars and redraws them.
    virtual void ShowProgressBars(bool visible) = 0;

    // The chosen output option.
    virtual ReportOutput Output() const = 0;
    // The text of the report folder field (txtReportFolder), as it stands.
    virtual std::string ReportFolder() const = 0;

    // The cancel-scoring window: shown modeless over the main window, hidden
    // while a report is viewed, unloaded when the run ends (showing it
    // again after that loads it anew).
    virtual void ShowCancelWindow() = 0;
    virtual void HideCancelWindow() = 0;
    virtual void UnloadCancelWindow() = 0;

    // "Create Score Reports" (BeginProfilingButton).
    virtual void EnableScoreButton(bool enabled) = 0;
    // The main window: disabled for the whole run, hidden while a report is
    // shown in the word processor.
    virtual void EnableMainWindow(bool enabled) = 0;
    virtual void ShowMainWindow(bool visible) = 0;

    // Waits `duration` while letting window events run (the wait between two
    // looks at a viewed report).
    virtual void Pause(std::chrono::milliseconds duration) = 0;
};

}  // namespace zorv
