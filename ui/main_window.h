// The program's one working window: menus, toolbar, the report folder, the
// examinee list, the output options, "Create Score Reports", the selection
// and find tools, two progress bars and the status bar.  It handles exit,
// help, About, the Open command, the report folder choice, the selection
// tools and the scoring run itself, and owns the examinees of the file last
// opened, the cancel flag and the cancel-scoring window.  For the scoring run
// an adapter hands the run the window's list, panels, bars, output options,
// report folder and the cancel-scoring window in the run's roles (see
// reports/scoring_run_window.h).
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cancel_flag.h"
#include "base/message_box.h"
#include "base/printers.h"
#include "base/settings.h"
#include "examinee/open_command.h"
#include "examinee/selection_tools.h"
#include "occupations/occupation_table.h"
#include "reports/pdf_joiner.h"
#include "reports/scoring_run.h"
#include "reports/scoring_run_window.h"
#include "reports/word.h"
#include "ui/cancel_scoring.h"
#include "ui/eliding_label.h"
#include "ui/examinee_list_widget.h"
#include "ui/file_dialogs.h"
#include "ui/help_window.h"
#include "ui/startup_window.h"

namespace zorv::ui {

inline constexpr char kMainWindowTitle[] = "Vocarra® Aptivane Scoring Program";
inline constexpr char kExitQuestion[] = "Do you want to exit the application?";

// File > Export Scores.
inline constexpr char kExportScoresTitle[] = "Export Scores";
inline constexpr char kExportScoresFilter[] =
    "Comma-Separated Values (*.csv)|*.csv|All Files (*.*)|*.*";
// The message (UTF-8) when the scores cannot be saved at `path`, `why` saying
// what failed.
std::string ExportScoresFailedMessage(const std::string& path, const std::string& why);

// Toolbar button keys and tooltips.
inline constexpr char kExitKey[] = "Exit";
inline constexpr char kOpenKey[] = "Open";
inline constexpr char kHelpKey[] = "Help";
inline constexpr char kExitTooltip[] = "Exit the Aptivane Scoring Program";
inline constexpr char kOpenTooltip[] = "Open an Examinee Information File";
inline constexpr char kHelpTooltip[] = "Help to Get Started";

// Where the PDF check boxes are remembered in the settings store ("1" when
// checked).
inline constexpr char kOptionsSettingsGroup[] = "Options";
inline constexpr char kSavePdfKey[] = "Also Save As PDF";
inline constexpr char kCombinedPdfKey[] = "Also Make One PDF";
// Where the chosen printer's name is remembered, in the same group.
inline constexpr char kPrinterKey[] = "Printer";

class CommonDialogWindow;

// The progress bars count in whole units; a range longer than this is
// scaled down to it (the bar is never wider than a few thousand pixels).
inline constexpr int kProgressBarUnits = 1 << 20;

class MainWindow : public QMainWindow, public OpenCommandWindow {
  public:
    struct Calls {
        CloseApplicationCall closeApplication;
        // Shows what a scoring run made when it ends; true when the user
        // asks to see the report folder.  Empty: the summary dialog.
        std::function<bool(QWidget& owner, const RunSummary& summary)> showRunSummary = {};
        // Shows a folder in the desktop's file manager.  Empty: through
        // Qt's desktop services.
        std::function<void(const std::string& folder)> openFolder = {};
    };

    // What the Open command needs besides the window itself.
    struct OpenParts {
        // Holds the folder the next Open starts in, and the PDF check boxes.
        SettingsStore& settings;
        FileDialogs& fileDialogs;
        // The program's folder (AppFolder; the empty text for the root).
        std::string appFolder;
    };

    // What the scoring run needs besides the window itself.  The factory and
    // the table must outlive the window.
    struct ScoringParts {
        // Makes one word-processor instance per examinee.
        WordFactory& wordFactory;
        // Loaded once by start-up; matching reads it.
        const OccupationTable& occupations;
        // The report template's file name in the program's folder, as
        // start-up chose it.
        std::string reportTemplateName;
        // Joins the reports into one PDF; without it no run makes one.
        PdfJoiner* pdfJoiner = nullptr;
        // The printers the "Printer" choice lists; without them it lists
        // none and a run that prints is not checked.  Must outlive the
        // window.
        const PrinterList* printers = nullptr;
        // Reports are printed into files: a run that prints needs no printer.
        bool printingIntoFiles = false;
    };

    // `programFolder` is the program's folder as the system reports it: the
    // pictures and the help file are found there.
    MainWindow(MessageBoxes& messageBoxes, HelpViewer& helpViewer, Calls calls, OpenParts open,
               ScoringParts scoring, const QString& programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Loading: centres the window, shows it, lets it paint and runs the Open
    // command; returns when the Open command has ended.
    void Load();

    // The Open command (menu, toolbar and loading): the hidden dialog window
    // is loaded for it and unloaded when it ends.  Does nothing while an
    // Open is already running.
    void RunOpenCommand();
    // The examinees of the file last opened, keyed by UniqueID, and that
    // file's full path (empty before the first Open).
    const ExamineeCollection& examineeCollection() const {
        return openCommand_.examineeCollection();
    }
    const std::string& ExamineeFilePath() const { return openCommand_.ExamineeFilePath(); }
    // The Open command itself (the most records a file may hold).
    OpenCommand& openCommand() { return openCommand_; }
    // The selection tools' state: where the next "Find" starts and the column
    // of the previous header click.
    std::int32_t FindPosition() const { return selectionTools_.FindPosition(); }
    std::int32_t LastSortColumn() const { return selectionTools_.LastSortColumn(); }

    // What the Open command uses of the window.
    std::optional<std::string> ChooseExamineeFile(const OpenFileRequest& request) override;
    ExamineeList& ExamineeRows() override { return *examineeList_; }
    std::string ReportFolder() const override;
    void SetReportFolder(const std::string& folder) override;
    void SetStatus(const std::string& text, const std::string& toolTip) override;
    void EnableScoreButton(bool enabled) override;
    void ProcessPendingEvents() override;

    // The "Select Folder Where to Save Reports" command: the folder chooser
    // opens in the report folder (or the program's folder when that is gone);
    // a choice becomes the report folder's text and tooltip, ending with "/";
    // Cancel changes nothing.
    void SelectFolderClick();

    // "Create Score Reports": the scoring run over the marked examinees, with
    // this window in every role of the run.  Returns when the run has ended (a
    // call while a run works does nothing and returns nothing).
    std::optional<ScoringRunResult> BeginProfilingClick();
    // True while a scoring run works.
    bool ScoringRunning() const { return scoringRunning_; }

    // File > Export Scores: a save dialog that starts in the report folder
    // with "<examinee file name without extension> scores.csv"; the chosen
    // file gets the scores spreadsheet of the file last opened (every
    // accepted examinee scored afresh, every record that cannot be scored,
    // and the reports saved since that file was opened), replaced only once
    // it is whole.  Does nothing while no file is loaded or a run works.
    void ExportScores();
    // The reports saved by the runs since the file was opened, by UniqueID.
    const std::unordered_map<std::string, std::vector<std::string>>& SavedReports() const {
        return savedReports_;
    }

    // What the scoring run drives (see reports/scoring_run_window.h).  The
    // bars keep the values the run sets, fractions included, and show them
    // scaled to whole units; the "Status" panel's text is shared with the
    // Open command.
    void SetListPointerToDefault();
    void SetCancelRequested(bool requested);
    bool CancelRequested() const { return cancelRequested_.IsRequested(); }
    double Value(ProgressBar bar) const;
    void SetValue(ProgressBar bar, double value);
    void SetStatus(const std::string& text);
    void YieldToEvents();
    void SetStatusToolTip(const std::string& text);
    void SetCountText(const std::string& text);
    void ShowCount(bool visible);
    void SetProgressMaximum(ProgressBar bar, double maximum);
    void ShowProgressBars(bool visible);
    ReportOutput Output() const;
    // "Also save as PDF" and "Also make one PDF of all reports": checked and
    // enabled (with Save or Print & Save).
    bool AlsoSavePdf() const;
    bool MakeCombinedPdf() const;
    // The run's combined PDF when one is asked for: "Score Reports <date and
    // time>.pdf" in the report folder, numbered when that name is taken.
    std::optional<CombinedPdfRequest> CombinedPdfForRun() const;
    // The printer chosen in the "Printer" choice, by name; empty when the
    // choice lists none.
    std::string Printer() const;
    void ShowCancelWindow() { cancelScoring_.Show(); }
    void HideCancelWindow() { cancelScoring_.Hide(); }
    void UnloadCancelWindow() { cancelScoring_.Unload(); }
    void EnableMainWindow(bool enabled) { setEnabled(enabled); }
    void ShowMainWindow(bool visible);
    // Waits `duration` while the window's events run.
    void Pause(std::chrono::milliseconds duration);

    // The request to stop a scoring run: set by the cancel-scoring window,
    // read and cleared by the run.
    CancelFlag& CancelRequestFlag() { return cancelRequested_; }
    // The cancel-scoring window, shown, hidden and unloaded by the run.
    CancelScoringHost& CancelScoringWindow() { return cancelScoring_; }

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

    // The controls by their roles.  Each widget's objectName keeps the
    // control's original name ("Toolbar1", "txtReportFolder", "MList1",
    // "ProgressBar1" for the overall bar, "ProgressBar2" for the examinee's,
    // and the names the other accessors have), by which tests and
    // screenshots find it.
    QToolBar& toolbar() { return *toolbar_; }
    QAction& ToolbarButton(const QString& key);
    QLineEdit& reportFolderField() { return *reportFolderField_; }
    QPushButton& SelectFolder() { return *selectFolder_; }
    ExamineeListWidget& examineeList() { return *examineeList_; }
    QRadioButton& ViewRadioButton() { return *viewRadioButton_; }
    QRadioButton& PrintRadioButton() { return *printRadioButton_; }
    QRadioButton& SaveRadioButton() { return *saveRadioButton_; }
    QRadioButton& PrintSaveRadioButton() { return *printSaveRadioButton_; }
    QGroupBox& OptionsFrame() { return *optionsFrame_; }
    QCheckBox& SavePdfCheckBox() { return *savePdfCheckBox_; }
    QCheckBox& CombinedPdfCheckBox() { return *combinedPdfCheckBox_; }
    QComboBox& PrinterComboBox() { return *printerComboBox_; }
    QPushButton& SelectAllButton() { return *selectAllButton_; }
    QPushButton& InvertSelectionButton() { return *invertSelectionButton_; }
    QPushButton& ClearAllButton() { return *clearAllButton_; }
    QPushButton& BeginProfilingButton() { return *beginProfilingButton_; }
    QPushButton& FindButton() { return *findButton_; }
    QLineEdit& FindTextBox() { return *findTextBox_; }
    QPushButton& SelectButton() { return *selectButton_; }
    QProgressBar& overallProgress() { return *overallProgress_; }
    QProgressBar& examineeProgress() { return *examineeProgress_; }
    QStatusBar& StatusBar() { return *statusBar_; }
    // The status bar's panels: "Status", "Count" and the time of day.
    ElidingLabel& StatusPanel() { return *statusPanel_; }
    ElidingLabel& CountPanel() { return *countPanel_; }
    QLabel& TimePanel() { return *timePanel_; }

    QAction& OpenMenuItem() { return *openMenuItem_; }
    QAction& ExportScoresMenuItem() { return *exportScoresMenuItem_; }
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
    void BuildPdfOptions();
    void UpdatePdfOptions();
    void BuildPrinterChoice();
    void ConnectSelectionTools();
    void ShowHelpTopic(const char* keyword);
    void UpdateTime();
    bool PreviewKey(QWidget& target, QKeyEvent& event);
    QProgressBar& Bar(ProgressBar bar) const;
    // The bar's whole units for `value` on its scale.
    int BarUnits(ProgressBar bar, double value) const;

    MessageBoxes& messageBoxes_;
    HelpViewer& helpViewer_;
    Calls calls_;
    QString programFolder_;

    QToolBar* toolbar_ = nullptr;
    QLineEdit* reportFolderField_ = nullptr;
    QPushButton* selectFolder_ = nullptr;
    // Made first of all: the selection tools work on it.
    ExamineeListWidget* examineeList_ = nullptr;
    QRadioButton* viewRadioButton_ = nullptr;
    QRadioButton* printRadioButton_ = nullptr;
    QRadioButton* saveRadioButton_ = nullptr;
    QRadioButton* printSaveRadioButton_ = nullptr;
    QGroupBox* optionsFrame_ = nullptr;
    QCheckBox* savePdfCheckBox_ = nullptr;
    QCheckBox* combinedPdfCheckBox_ = nullptr;
    QComboBox* printerComboBox_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* invertSelectionButton_ = nullptr;
    QPushButton* clearAllButton_ = nullptr;
    QPushButton* beginProfilingButton_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QLineEdit* findTextBox_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QProgressBar* overallProgress_ = nullptr;
    QProgressBar* examineeProgress_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    ElidingLabel* statusPanel_ = nullptr;
    ElidingLabel* countPanel_ = nullptr;
    QLabel* timePanel_ = nullptr;
    QTimer clock_;
    // Per bar (ProgressBar::Overall first): the value as the run set it, and
    // the factor that turns values into the bar's units.
    double barValues_[2] = {0, 0};
    double barScales_[2] = {1, 1};

    QAction* openMenuItem_ = nullptr;
    QAction* exportScoresMenuItem_ = nullptr;
    QAction* exitMenuItem_ = nullptr;
    QAction* helpItem_ = nullptr;
    QAction* gettingStartedMenuItem_ = nullptr;
    QAction* aboutMenuItem_ = nullptr;

    FileDialogs& fileDialogs_;
    // Remembers the PDF check boxes.
    SettingsStore& settings_;
    // Both keep references only; the controls they use are built before any
    // command can run.
    OpenCommand openCommand_;
    SelectionTools selectionTools_;
    std::unique_ptr<CommonDialogWindow> commonDialogWindow_;
    CancelFlag cancelRequested_;
    CancelScoringHost cancelScoring_;
    ScoringParts scoring_;
    // The program's folder, for the report template's path.
    std::string appFolder_;
    bool scoringRunning_ = false;
    std::unordered_map<std::string, std::vector<std::string>> savedReports_;
    std::size_t filesLoadedSeen_ = 0;
};

}  // namespace zorv::ui
