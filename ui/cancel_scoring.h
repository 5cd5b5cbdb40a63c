// The cancel-scoring window: the one control the user has while a scoring
// run works.  Its one large button asks for confirmation and then sets the
// cancel flag; the run stops at its next check.  It has no close box, Escape
// and closing requests do nothing, so the button is the only way to stop a
// run.
//
// The run drives it through CancelScoringHost: shown modeless over the main
// window once per examinee, hidden while a report is viewed, unloaded when
// the run ends.  The window unloads itself when the user confirms.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>

#include "base/cancel_flag.h"
#include "base/message_box.h"

namespace zorv::ui {

inline constexpr char kCancelScoringCaption[] = "Scoring Examinees";
inline constexpr char kCancelScoringButton[] = "&Cancel Scoring";
inline constexpr char kCancelScoringToolTip[] =
    "Cancels the Scoring of Current and Remaining Examinees";
inline constexpr char kCancelScoringNote[] =
    "Note:  It may take a few seconds after the button is clicked before scoring stops.";
inline constexpr char kCancelScoringQuestionTitle[] = "Cancel Scoring";
inline constexpr char kCancelScoringQuestion[] =
    "Do you want to cancel the scoring of this examinee and the remaining examinees?";

class CancelScoring : public QDialog {
  public:
    struct Parts {
        MessageBoxes& messageBoxes;
        CancelFlag& cancelFlag;
        // The program's folder, where the button's picture lies.
        QString programFolder;
        // Unloads this window; called once the user has confirmed.
        std::function<void()> unload;
    };

    // Loads the window for `mainWindow`: a window of its own that the window
    // system keeps above `mainWindow` and out of the taskbar, centred on
    // `mainWindow`, with pending window events run.  It is not shown yet.
    // It is no child of `mainWindow`, so it stays usable while the run keeps
    // `mainWindow` disabled.
    CancelScoring(QWidget& mainWindow, Parts parts);

    // The controls by their roles; each widget's objectName keeps the
    // control's original name ("cmdCancelScoring", "Label1"), by which tests and
    // screenshots find it.
    QPushButton& cancelScoringButton() { return *cancelScoringButton_; }
    QLabel& noteLabel() { return *noteLabel_; }

    // The button's click: asks "Do you want to cancel ..." (question icon,
    // Yes and No, No the default).  Yes sets the cancel flag, unloads the
    // window and shows the main window; No does nothing.
    void CancelScoringClick();

  protected:
    // Closing requests (the window manager, Alt+F4) are refused.
    void closeEvent(QCloseEvent* event) override;
    // Escape does nothing.
    void reject() override {}

  private:
    QWidget& mainWindow_;
    Parts parts_;
    QPushButton* cancelScoringButton_;
    QLabel* noteLabel_;
};

// The cancel-scoring window as the scoring run uses it, owned by the main
// window: loaded when it is first shown after an unload, hidden, unloaded.
class CancelScoringHost {
  public:
    CancelScoringHost(QWidget& mainWindow, MessageBoxes& messageBoxes, CancelFlag& cancelFlag,
                      QString programFolder);
    CancelScoringHost(const CancelScoringHost&) = delete;
    CancelScoringHost& operator=(const CancelScoringHost&) = delete;

    // Loads the window unless it is loaded, then shows it modeless above the
    // main window.
    void Show();
    // Hides the window; it stays loaded and keeps its place.
    void Hide();
    // Hides the window and lets it go; the next Show loads a new one.  Safe
    // to call from the window's own click and when nothing is loaded.
    void Unload();

    // The loaded window, or nothing.
    CancelScoring* Window() const { return window_.get(); }

  private:
    // Frees a window unloaded earlier.  An unloaded window is kept until the
    // host is next used, because it may be unloading itself from its own
    // click, which is still running.
    void FreeUnloaded() { unloaded_.reset(); }

    QWidget& mainWindow_;
    MessageBoxes& messageBoxes_;
    CancelFlag& cancelFlag_;
    QString programFolder_;
    std::unique_ptr<CancelScoring> window_;
    std::unique_ptr<CancelScoring> unloaded_;
};

}  // namespace zorv::ui
