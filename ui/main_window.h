// The program's one working window: menus, toolbar, the report folder, the
// examinee list, the output options, "Create Score Reports", the selection
// and find tools, two progress bars and the status bar.  It handles exit,
// help and About itself; the other commands are connected by their owners
// through the controls below and the Open command given at construction.
#pragma once

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/core/message_box.h"
#include "ui/help_window.h"
#include "ui/startup_window.h"

namespace zorv::ui {

inline constexpr char kMainWindowTitle[] = "Vocarra® Aptivane Scoring Program";
inline constexpr char kExitQuestion[] = "Do you want to exit the application?";
inline constexpr char kReadyStatus[] = "Ready";

// Toolbar button keys and tooltips.
inline constexpr char kExitKey[] = "Exit";
inline constexpr char kOpenKey[] = "Open";
inline constexpr char kHelpKey[] = "Help";
inline constexpr char kExitTooltip[] = "Exit the Aptivane Scoring Program";
inline constexpr char kOpenTooltip[] = "Open an Examinee Information File";
inline constexpr char kHelpTooltip[] = "Help to Get Started";

class MainWindow : public QMainWindow {
  public:
    struct Calls {
        CloseApplicationCall closeApplication;
        // The Open command, run at loading and by "Open" in the menu and on
        // the toolbar.
        std::function<void()> openCommand;
    };

    // `programFolder` is the program's folder as the system reports it: the
    // pictures and the help file are found there.
    MainWindow(MessageBoxes& messageBoxes, HelpViewer& helpViewer, Calls calls,
               const QString& programFolder, QWidget* parent = nullptr);

    // Loading: centres the window, shows it, lets it paint and runs the Open
    // command; returns when the Open command has ended.
    void Load();

    // The exit confirmation: asks, and on Yes ends the program.  Returns true
    // for Yes.
    bool ConfirmExit();
    // A toolbar button was clicked; `key` picks the command ("Exit", "Open",
    // "Help"), any other key does nothing.
    void ToolbarButtonClick(const QString& key);
    // Help contents and "Getting Started" in the help viewer.
    void ShowHelpContents();
    void ShowGettingStarted();
    // The About window, modally.
    void ShowAbout();

    // Controls, by their names.
    QToolBar& Toolbar1() { return *toolbar1_; }
    QAction& ToolbarButton(const QString& key);
    QLineEdit& txtReportFolder() { return *txtReportFolder_; }
    QPushButton& SelectFolder() { return *selectFolder_; }
    QFrame& MList1() { return *mList1_; }
    QRadioButton& ViewRadioButton() { return *viewRadioButton_; }
    QRadioButton& PrintRadioButton() { return *printRadioButton_; }
    QRadioButton& SaveRadioButton() { return *saveRadioButton_; }
    QRadioButton& PrintSaveRadioButton() { return *printSaveRadioButton_; }
    QPushButton& SelectAllButton() { return *selectAllButton_; }
    QPushButton& InvertSelectionButton() { return *invertSelectionButton_; }
    QPushButton& ClearAllButton() { return *clearAllButton_; }
    QPushButton& BeginProfilingButton() { return *beginProfilingButton_; }
    QPushButton& FindButton() { return *findButton_; }
    QLineEdit& FindTextBox() { return *findTextBox_; }
    QPushButton& SelectButton() { return *selectButton_; }
    QProgressBar& ProgressBar1() { return *progressBar1_; }
    QProgressBar& ProgressBar2() { return *progressBar2_; }
    QStatusBar& StatusBar() { return *statusBar_; }
    // The status bar's panels: "Status", "Count" and the time of day.
    QLabel& StatusPanel() { return *statusPanel_; }
    QLabel& CountPanel() { return *countPanel_; }
    QLabel& TimePanel() { return *timePanel_; }

    QAction& OpenMenuItem() { return *openMenuItem_; }
    QAction& ExitMenuItem() { return *exitMenuItem_; }
    QAction& HelpItem() { return *helpItem_; }
    QAction& GettingStartedMenuItem() { return *gettingStartedMenuItem_; }
    QAction& AboutMenuItem() { return *aboutMenuItem_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar(QWidget* area);
    void BuildControls(QWidget* area);
    void BuildStatusBar(QWidget* area);
    void ShowHelpTopic(const char* keyword);
    void UpdateTime();
    bool PreviewKey(QWidget& target, QKeyEvent& event);

    MessageBoxes& messageBoxes_;
    HelpViewer& helpViewer_;
    Calls calls_;
    QString programFolder_;

    QToolBar* toolbar1_ = nullptr;
    QLineEdit* txtReportFolder_ = nullptr;
    QPushButton* selectFolder_ = nullptr;
    QFrame* mList1_ = nullptr;
    QRadioButton* viewRadioButton_ = nullptr;
    QRadioButton* printRadioButton_ = nullptr;
    QRadioButton* saveRadioButton_ = nullptr;
    QRadioButton* printSaveRadioButton_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* invertSelectionButton_ = nullptr;
    QPushButton* clearAllButton_ = nullptr;
    QPushButton* beginProfilingButton_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QLineEdit* findTextBox_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    QProgressBar* progressBar2_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QLabel* countPanel_ = nullptr;
    QLabel* timePanel_ = nullptr;
    QTimer clock_;

    QAction* openMenuItem_ = nullptr;
    QAction* exitMenuItem_ = nullptr;
    QAction* helpItem_ = nullptr;
    QAction* gettingStartedMenuItem_ = nullptr;
    QAction* aboutMenuItem_ = nullptr;
};

}  // namespace zorv::ui
