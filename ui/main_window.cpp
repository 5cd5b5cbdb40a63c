/*
 * Builds and runs the program's main window: a menu bar, toolbar, report-folder field, examinee
 * list, output options, selection and find controls, progress bars and a status bar, all placed at
 * fixed twip positions on one central area. The Open command fills the list and the Create Score
 * Reports button starts a scoring run, which drives the window through MainWindowRunRoles for
 * progress, output choices and window state. Files saved by runs are gathered per examinee in
 * savedReports_ so Export Scores can list them, and are forgotten when a new file is loaded. PDF
 * and printer choices persist in the settings store, and a KeyPreview routes Enter to buttons.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenuBar>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "base/error.h"
#include "base/file_replacement.h"
#include "base/folder_routines.h"
#include "base/general_utility.h"
#include "base/program_folders.h"
#include "base/report_folder.h"
#include "reports/report_file_name.h"
#include "reports/scores_csv.h"
#include "ui/about_screen.h"
#include "ui/common_dialog_window.h"
#include "ui/eliding_label.h"
#include "ui/fonts.h"
#include "ui/key_preview.h"
#include "ui/picture_button.h"
#include "ui/program_folder.h"
#include "ui/program_texts.h"
#include "ui/run_summary_dialog.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

namespace {

// The two PDF check boxes below the four output options make the Options
// frame two lines taller and wide enough for the longer caption.  The window
// grows by as much: the list is taller (what lies below it moves down) and
// the right-hand column (the folder button, the frame, "Create Score
// Reports") wider.
constexpr int kPdfOptionsHeight = 960;
// Below them, the "Printer" caption and its choice make the frame taller
// again, and the window with it.
constexpr int kPrinterChoiceHeight = 660;
// Worked sums: kOptionsGrowth is 960 + 660 = 1620, kWindowWidth 8520 + 1770 = 10290, kWindowHeight
// 7164 + 1620 = 8784 and kRightColumnWidth 2055 + 1770 = 3825 twips.
constexpr int kOptionsGrowth = kPdfOptionsHeight + kPrinterChoiceHeight;
constexpr int kRightColumnGrowth = 1770;
constexpr int kWindowWidth = 8520 + kRightColumnGrowth;
constexpr int kWindowHeight = 7164 + kOptionsGrowth;
constexpr int kRightColumnWidth = 2055 + kRightColumnGrowth;

// One font for the controls, built the same way on each call, so every control placed in twips
// gets the same family and size.
QFont ControlFont() {
    return WindowFont(QString::fromLatin1(kSansSerifFont), 9.6);
}

// Names and places a freshly made widget in its parent's coordinates and hands it back, so making,
// naming and placing a control fit in one expression.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, QRect place) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// The main window in the scoring run's roles: every call goes on to the
// window, which shows it on its controls.
class MainWindowRunRoles : public RunProgress, public ReportChoice, public RunWindows {
  public:
    // Holds only a reference, so it must not outlive the window; BeginProfilingClick keeps it on
    // the stack for the length of one run.
    explicit MainWindowRunRoles(MainWindow& window) : window_(window) {}

    // The same object serves as the run's progress, report choice and windows roles, with the
    // window's examinee list as the list role.
    ScoringRunRoles Roles() { return {*this, window_.examineeList(), *this, this}; }

    // Progress and status.
    double Value(ProgressBar bar) const override { return window_.Value(bar); }
    void SetValue(ProgressBar bar, double value) override { window_.SetValue(bar, value); }
    void SetStatus(const std::string& text) override { window_.SetStatus(text); }
    void YieldToEvents() override { window_.YieldToEvents(); }
    bool CancelRequested() const override { return window_.CancelRequested(); }
    void SetCancelRequested(bool requested) override { window_.SetCancelRequested(requested); }
    void SetProgressMaximum(ProgressBar bar, double maximum) override {
        window_.SetProgressMaximum(bar, maximum);
    }
    void ShowProgressBars(bool visible) override { window_.ShowProgressBars(visible); }
    void SetCountText(const std::string& text) override { window_.SetCountText(text); }
    void ShowCount(bool visible) override { window_.ShowCount(visible); }
    void SetStatusToolTip(const std::string& text) override { window_.SetStatusToolTip(text); }
    void Pause(std::chrono::milliseconds duration) override { window_.Pause(duration); }

    // The output choice and the report folder.
    ReportOutput Output() const override { return window_.Output(); }
    std::string ReportFolder() const override { return window_.ReportFolder(); }
    bool AlsoSavePdf() const override { return window_.AlsoSavePdf(); }
    std::string Printer() const override { return window_.Printer(); }

    // The windows around the run.
    void ShowCancelWindow() override { window_.ShowCancelWindow(); }
    void HideCancelWindow() override { window_.HideCancelWindow(); }
    void UnloadCancelWindow() override { window_.UnloadCancelWindow(); }
    void EnableScoreButton(bool enabled) override { window_.EnableScoreButton(enabled); }
    void EnableMainWindow(bool enabled) override { window_.EnableMainWindow(enabled); }
    void ShowMainWindow(bool visible) override { window_.ShowMainWindow(visible); }
    void SetListPointerToDefault() override { window_.SetListPointerToDefault(); }

  private:
    MainWindow& window_;
};

}  // namespace

// Member initialisers wire the Open command, the selection tools and the cancel-scoring window to
// this window; the selection tools enable or disable the Create Score Reports button through the
// lambda.
MainWindow::MainWindow(MessageBoxes& messageBoxes, HelpViewer& helpViewer, Calls calls,
                       OpenParts open, ScoringParts scoring, const QString& programFolder,
                       QWidget* parent)
    : QMainWindow(parent),
      messageBoxes_(messageBoxes),
      helpViewer_(helpViewer),
      calls_(std::move(calls)),
      programFolder_(programFolder),
      examineeList_(new ExamineeListWidget),
      fileDialogs_(open.fileDialogs),
      settings_(open.settings),
      openCommand_(*this, messageBoxes, open.settings, UserFilesFolderFor(open.appFolder)),
      selectionTools_(*examineeList_, [this](bool enabled) { EnableScoreButton(enabled); }),
      cancelScoring_(*this, messageBoxes, cancelRequested_, programFolder),
      scoring_(std::move(scoring)),
      appFolder_(std::move(open.appFolder)) {
    setObjectName(QStringLiteral("MainWindow"));
    // A fixed single border with the window menu, minimise and close boxes
    // but no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(kMainWindowTitle));
    // The icon is read from the program folder passed in, the same folder later used for pictures
    // and the help file.
    setWindowIcon(ProgramIcon(programFolder, pictures::kProgramIcon));

    // Every control is placed in twips on one area the size of the window's
    // client area, below the menu bar.
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("MainArea"));
    // Width and height are twips, converted to pixels by Px; the area is fixed, so nothing is laid
    // out by Qt layouts.
    area->setFixedSize(Px(kWindowWidth), Px(kWindowHeight));
    setCentralWidget(area);

    // Order matters: BuildPdfOptions and BuildPrinterChoice place their controls in optionsFrame_
    // and connect to the radio buttons, so BuildControls must run first, and ConnectSelectionTools
    // needs the buttons, the find box and the list.
    BuildMenus();
    BuildToolbar(area);
    BuildControls(area);
    BuildStatusBar(area);
    BuildPdfOptions();
    BuildPrinterChoice();
    ConnectSelectionTools();
    // The window is the area's size plus the menu bar, which sits above the central widget.
    setFixedSize(Px(kWindowWidth), Px(kWindowHeight) + menuBar()->sizeHint().height());

    // The preview is parented to the window, so it is destroyed with it and its destructor removes
    // the application-wide filter.
    new KeyPreview(this,
                   [this](QWidget& target, QKeyEvent& event) { return PreviewKey(target, event); });
}

void MainWindow::BuildMenus() {
    QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->setObjectName(QStringLiteral("FileMenuItem"));
    openMenuItem_ = fileMenu->addAction(tr("&Open an Examinee Information File"));
    openMenuItem_->setObjectName(QStringLiteral("OpenMenuItem"));
    openMenuItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    exportScoresMenuItem_ = fileMenu->addAction(tr("&Export Scores\u2026"));
    exportScoresMenuItem_->setObjectName(QStringLiteral("ExportScoresMenuItem"));
    exportScoresMenuItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Export stays disabled until RunOpenCommand reports a loaded file.
    exportScoresMenuItem_->setEnabled(false);
    fileMenu->addSeparator()->setObjectName(QStringLiteral("seperator1"));
    exitMenuItem_ = fileMenu->addAction(tr("E&xit"));
    exitMenuItem_->setObjectName(QStringLiteral("ExitMenuItem"));
    // Ctrl+X is taken for Exit; eventFilter keeps the text boxes from claiming it as Cut.
    exitMenuItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("HelpMenuItem"));
    helpItem_ = helpMenu->addAction(tr("&Help"));
    helpItem_->setObjectName(QStringLiteral("HelpItem"));
    helpItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    gettingStartedMenuItem_ = helpMenu->addAction(tr("&Getting Started"));
    gettingStartedMenuItem_->setObjectName(QStringLiteral("GettingStartedMenuItem"));
    gettingStartedMenuItem_->setShortcut(QKeySequence(Qt::Key_F1));
    helpMenu->addSeparator()->setObjectName(QStringLiteral("seperator2"));
    aboutMenuItem_ = helpMenu->addAction(tr("&About Aptivane Scoring Program"));
    aboutMenuItem_->setObjectName(QStringLiteral("AboutMenuItem"));

    // The menu shortcuts work wherever the focus is in the window.
    for (QAction* item : {openMenuItem_, exportScoresMenuItem_, exitMenuItem_, helpItem_,
                          gettingStartedMenuItem_}) {
        // The About item has no shortcut, so it is left out of this loop.
        item->setShortcutContext(Qt::WindowShortcut);
    }
    // Each menu item reaches the same method as its toolbar button or key, so menu, toolbar and
    // keys behave alike.
    connect(openMenuItem_, &QAction::triggered, this, [this] { RunOpenCommand(); });
    connect(exportScoresMenuItem_, &QAction::triggered, this, [this] { ExportScores(); });
    connect(exitMenuItem_, &QAction::triggered, this, [this] { ConfirmExit(); });
    connect(helpItem_, &QAction::triggered, this, [this] { ShowHelpContents(); });
    connect(gettingStartedMenuItem_, &QAction::triggered, this, [this] { ShowGettingStarted(); });
    connect(aboutMenuItem_, &QAction::triggered, this, [this] { ShowAbout(); });
}

void MainWindow::BuildToolbar(QWidget* area) {
    // The toolbar spans the full window width at the top of the area.
    toolbar_ = Place(new QToolBar(area), "Toolbar1", TwipsRect(0, 0, kWindowWidth, 528));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(24, 24));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const struct {
        const char* key;
        const char* tooltip;
        const char* picture;
    } buttons[] = {{kExitKey, kExitTooltip, pictures::kToolbarExit},
                   {kOpenKey, kOpenTooltip, pictures::kToolbarOpen},
                   {kHelpKey, kHelpTooltip, pictures::kToolbarHelp}};
    for (const auto& button : buttons) {
        QAction* action = toolbar_->addAction(ProgramIcon(programFolder_, button.picture),
                                              QString::fromUtf8(button.key));
        // The key text goes into both the object name and the action's data; ToolbarButtonClick
        // and ToolbarButton match on the data, not on the caption.
        action->setObjectName(QString::fromUtf8(button.key) + QStringLiteral("ToolbarButton"));
        action->setData(QString::fromUtf8(button.key));
        action->setToolTip(QString::fromUtf8(button.tooltip));
    }
    // One connection for all buttons: the triggered action's data selects what ToolbarButtonClick
    // does.
    connect(toolbar_, &QToolBar::actionTriggered, this,
            [this](QAction* action) { ToolbarButtonClick(action->data().toString()); });

    auto* logo =
        Place(new QLabel(area), "Picture1", TwipsRect(7305 + kRightColumnGrowth, 60, 852, 432));
    // The logo sits inside the toolbar's rectangle at the right; raise keeps it drawn above the
    // toolbar.
    logo->setPixmap(ProgramPicture(programFolder_, pictures::kLogo, logo->size()));
    logo->raise();
}

void MainWindow::BuildControls(QWidget* area) {
    // Each control has a mnemonic (Alt and its underlined letter); Alt+F and
    // Alt+H are the menus'.
    auto* folderLabel = Place(new QLabel(tr("Folder Where Reports &Will be Saved"), area), "Label1",
                              TwipsRect(240, 1005, 5490, 255));
    // Read-only: the folder changes only through SelectFolderClick or SetReportFolder.
    reportFolderField_ =
        Place(new QLineEdit(area), "txtReportFolder", TwipsRect(240, 1245, 5655, 285));
    reportFolderField_->setReadOnly(true);
    reportFolderField_->setAccessibleName(tr("Folder where reports will be saved"));
    // The buddy makes the label's Alt+W move the focus to the field.
    folderLabel->setBuddy(reportFolderField_);
    // In the controls' font, which the twips of its place were made for.
    folderLabel->setFont(ControlFont());
    selectFolder_ =
        Place(new PictureButton(tr("Select Fol&der Where to Save Reports"),
                                ProgramIcon(programFolder_, pictures::kSelectFolder), area),
              "SelectFolder", TwipsRect(6135, 870, kRightColumnWidth, 1020));
    connect(selectFolder_, &QPushButton::clicked, this, [this] { SelectFolderClick(); });

    // The list is made in the initialiser list without a parent; here it joins the area like the
    // other controls.
    examineeList_->setParent(area);
    // Its height grows by kOptionsGrowth, matching the Options frame beside it.
    Place(examineeList_, "MList1", TwipsRect(240, 1905, 5655, 2655 + kOptionsGrowth));
    examineeList_->setAccessibleName(tr("Examinees"));

    const QFont controlFont = ControlFont();
    // Options are placed in the frame's own coordinates, so their twips are measured from the
    // frame's corner.
    auto* options = Place(new QGroupBox(tr("Options"), area), "OptionsFrame",
                          TwipsRect(6150, 2085, kRightColumnWidth, 2535 + kOptionsGrowth));
    optionsFrame_ = options;
    options->setFont(controlFont);
    viewRadioButton_ = Place(new QRadioButton(tr("&View"), options), "ViewRadioButton",
                             TwipsRect(390, 480, 1455, 255));
    printRadioButton_ = Place(new QRadioButton(tr("&Print"), options), "PrintRadioButton",
                              TwipsRect(390, 960, 1455, 255));
    saveRadioButton_ = Place(new QRadioButton(tr("&Save"), options), "SaveRadioButton",
                             TwipsRect(390, 1440, 1455, 255));
    printSaveRadioButton_ = Place(new QRadioButton(tr("P&rint && Save"), options),
                                  "PrintSaveRadioButton", TwipsRect(390, 1920, 1455, 255));
    // View is the starting output; Output also falls back to View when no other button is checked.
    viewRadioButton_->setChecked(true);

    // Every control below the list shifts down by the same 1620 twips the list grew.
    const int below = kOptionsGrowth;  // what lies below the list moves down
    selectAllButton_ = Place(new QPushButton(tr("Select &All"), area), "SelectAllButton",
                             TwipsRect(510, 4725 + below, 1575, 375));
    invertSelectionButton_ =
        Place(new QPushButton(tr("&Invert Selection"), area), "InvertSelectionButton",
              TwipsRect(2280, 4725 + below, 1575, 375));
    clearAllButton_ = Place(new QPushButton(tr("&Clear All"), area), "ClearAllButton",
                            TwipsRect(4080, 4725 + below, 1575, 375));
    beginProfilingButton_ =
        Place(new PictureButton(tr("Crea&te Score Reports"),
                                ProgramIcon(programFolder_, pictures::kCreateReports), area),
              "BeginProfilingButton", TwipsRect(6150, 5070 + below, kRightColumnWidth, 1215));
    // Disabled until the selection tools report a selection through the constructor's lambda.
    beginProfilingButton_->setEnabled(false);
    connect(beginProfilingButton_, &QPushButton::clicked, this, [this] { BeginProfilingClick(); });

    auto* find = Place(new QGroupBox(tr("Find Next/Select Matches"), area),
                       "FindNextSelcectMatchesFrame", TwipsRect(240, 5325 + below, 5655, 975));
    find->setFont(controlFont);
    findButton_ =
        Place(new QPushButton(tr("Fi&nd"), find), "FindButton", TwipsRect(120, 360, 855, 375));
    findTextBox_ = Place(new QLineEdit(find), "FindTextBox", TwipsRect(1080, 330, 3495, 375));
    selectButton_ =
        Place(new QPushButton(tr("Se&lect"), find), "SelectButton", TwipsRect(4680, 360, 855, 375));

    // The controls in the area and the find frame share the one font their twip positions were
    // made for.
    for (QWidget* control : std::initializer_list<QWidget*>{
             selectAllButton_, invertSelectionButton_, clearAllButton_, beginProfilingButton_,
             viewRadioButton_, printRadioButton_, saveRadioButton_, printSaveRadioButton_,
             findButton_, findTextBox_, selectButton_}) {
        control->setFont(controlFont);
    }
    // Ctrl+X is the Exit command's, not the text boxes' cut.
    for (QLineEdit* box : {reportFolderField_, findTextBox_}) {
        // This window filters the two boxes' events; eventFilter below handles them.
        box->installEventFilter(this);
    }

    overallProgress_ = Place(new QProgressBar(area), "ProgressBar1",
                             TwipsRect(0, 6405 + below, kWindowWidth, 225));
    examineeProgress_ = Place(new QProgressBar(area), "ProgressBar2",
                              TwipsRect(0, 6645 + below, kWindowWidth, 135));
    // Both bars stay hidden until a run calls ShowProgressBars.
    for (QProgressBar* bar : {overallProgress_, examineeProgress_}) {
        bar->setTextVisible(false);
        bar->hide();
    }
    overallProgress_->setAccessibleName(tr("Progress of the run"));
    examineeProgress_->setAccessibleName(tr("Progress of the examinee"));
    findTextBox_->setAccessibleName(tr("Text to find"));
}

void MainWindow::BuildStatusBar(QWidget* area) {
    statusBar_ = Place(new QStatusBar(area), "StatusBar",
                       TwipsRect(0, 6792 + kOptionsGrowth, kWindowWidth, 372));
    // The status bar is a plain child placed in twips, not QMainWindow's own status bar, so it has
    // no size grip.
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new ElidingLabel(QString::fromUtf8(kReadyStatusText), statusBar_);
    statusPanel_->setObjectName(QStringLiteral("Status"));
    countPanel_ = new ElidingLabel(QString(), statusBar_);
    countPanel_->setObjectName(QStringLiteral("Count"));
    timePanel_ = new QLabel(statusBar_);
    timePanel_->setObjectName(QStringLiteral("Time"));
    timePanel_->setAlignment(Qt::AlignCenter);
    timePanel_->setMinimumWidth(80);
    for (QLabel* panel :
         {static_cast<QLabel*>(statusPanel_), static_cast<QLabel*>(countPanel_), timePanel_}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    // The status panel takes all spare width; the count panel sits after it and the time panel
    // stays at the right edge.
    statusBar_->addWidget(statusPanel_, 1);
    statusBar_->addWidget(countPanel_);
    statusBar_->addPermanentWidget(timePanel_);
    // The count shows only while a run calls ShowCount(true).
    countPanel_->hide();

    // The time of day, kept current: checked every second so that a new
    // minute shows at once.
    UpdateTime();
    // UpdateTime ran once above, so the panel shows the time before the first tick.
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { UpdateTime(); });
    clock_.start();
}

// "Also save as PDF" and "Also make one PDF of all reports", each on its own
// line below the four outputs, usable with the outputs that save, and
// remembered in the settings store.
void MainWindow::BuildPdfOptions() {
    // The check boxes are children of the Options frame, whose extra height kPdfOptionsHeight made
    // room for them.
    savePdfCheckBox_ = Place(new QCheckBox(tr("Also save as PDF"), optionsFrame_),
                             "SavePdfCheckBox", TwipsRect(390, 2400, 3300, 255));
    combinedPdfCheckBox_ =
        Place(new QCheckBox(tr("Also make one PDF of all reports"), optionsFrame_),
              "CombinedPdfCheckBox", TwipsRect(390, 2880, 3300, 255));
    const struct {
        QCheckBox* box;
        const char* key;
    } boxes[] = {{savePdfCheckBox_, kSavePdfKey}, {combinedPdfCheckBox_, kCombinedPdfKey}};
    for (const auto& each : boxes) {
        each.box->setFont(ControlFont());
        // Stored as "1" or "0"; a missing entry reads as "0", and any text other than "1" leaves
        // the box unchecked.
        each.box->setChecked(settings_.ReadText(kOptionsSettingsGroup, each.key, "0") == "1");
        // Each toggle writes and flushes at once; the key is captured by value so each lambda
        // keeps its own box's key.
        connect(each.box, &QCheckBox::toggled, this, [this, key = each.key](bool checked) {
            settings_.WriteText(kOptionsSettingsGroup, key, checked ? "1" : "0");
            settings_.Flush();
        });
    }
    // Both the newly checked and the newly unchecked button emit toggled, so UpdatePdfOptions runs
    // twice per change; it only reads the current state, so the result is the same.
    for (QRadioButton* option :
         {viewRadioButton_, printRadioButton_, saveRadioButton_, printSaveRadioButton_}) {
        connect(option, &QRadioButton::toggled, this, [this] { UpdatePdfOptions(); });
    }
    // Sets the boxes' enabled state for the starting output, View, which leaves them disabled.
    UpdatePdfOptions();
}

// Enabled only for Save and Print & Save, the two outputs that write files.
void MainWindow::UpdatePdfOptions() {
    const bool saves = saveRadioButton_->isChecked() || printSaveRadioButton_->isChecked();
    savePdfCheckBox_->setEnabled(saves);
    combinedPdfCheckBox_->setEnabled(saves);
}

// "Printer": a caption and the printers to choose from below the PDF check
// boxes, the default printer chosen unless another one was chosen before
// (remembered in the settings store), usable with the outputs that print.
void MainWindow::BuildPrinterChoice() {
    // Placed below the PDF check boxes, in the height kPrinterChoiceHeight added to the frame.
    auto* caption = Place(new QLabel(tr("Print&er"), optionsFrame_), "PrinterLabel",
                          TwipsRect(390, 3300, 3300, 255));
    printerComboBox_ = Place(new QComboBox(optionsFrame_), "PrinterComboBox",
                             TwipsRect(390, 3555, kRightColumnWidth - 630, 360));
    caption->setBuddy(printerComboBox_);
    for (QWidget* control : std::initializer_list<QWidget*>{caption, printerComboBox_}) {
        control->setFont(ControlFont());
    }
    printerComboBox_->setAccessibleName(tr("Printer"));
    // Without printers the list stays empty and Printer returns an empty string.
    if (scoring_.printers != nullptr) {
        for (const auto& name : scoring_.printers->Names()) {
            printerComboBox_->addItem(QString::fromStdString(name));
        }
        // Choice order: the remembered name if still listed, else the default printer, else the
        // first entry.
        const auto remembered = settings_.ReadText(kOptionsSettingsGroup, kPrinterKey, "");
        int chosen = printerComboBox_->findText(QString::fromStdString(remembered));
        if (chosen < 0) {
            chosen = printerComboBox_->findText(
                QString::fromStdString(scoring_.printers->DefaultName()));
        }
        // findText returns -1 when neither name is found; max turns that into the first entry.
        printerComboBox_->setCurrentIndex(std::max(chosen, 0));
    }
    // activated fires only on a choice by the user, so the setCurrentIndex above stores nothing.
    connect(printerComboBox_, &QComboBox::activated, this, [this] {
        settings_.WriteText(kOptionsSettingsGroup, kPrinterKey,
                            printerComboBox_->currentText().toStdString());
        settings_.Flush();
    });
    // The printer list is usable only with Print and Print & Save; the lambda is connected to all
    // four buttons and run once for the starting output.
    const auto update = [this] {
        printerComboBox_->setEnabled(printRadioButton_->isChecked() ||
                                     printSaveRadioButton_->isChecked());
    };
    for (QRadioButton* option :
         {viewRadioButton_, printRadioButton_, saveRadioButton_, printSaveRadioButton_}) {
        connect(option, &QRadioButton::toggled, this, update);
    }
    update();
}

// Reads whatever the list shows, even while it is disabled.
std::string MainWindow::Printer() const {
    return printerComboBox_->currentText().toStdString();
}

// The boxes' own enabled state, not their window's: the run reads them while
// it has disabled the window.
bool MainWindow::AlsoSavePdf() const {
    return savePdfCheckBox_->isEnabledTo(this) && savePdfCheckBox_->isChecked();
}

bool MainWindow::MakeCombinedPdf() const {
    return combinedPdfCheckBox_->isEnabledTo(this) && combinedPdfCheckBox_->isChecked();
}

// A run gets a combined-PDF request only when the box is checked and enabled and a joiner exists.
std::optional<CombinedPdfRequest> MainWindow::CombinedPdfForRun() const {
    if (!MakeCombinedPdf() || scoring_.pdfJoiner == nullptr) {
        return std::nullopt;
    }
    // The file name is built from the local time at the start of the run.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The path is the report folder with surrounding blanks trimmed, joined with that name.
    return CombinedPdfRequest{
        scoring_.pdfJoiner,
        FilePathInFolder(TrimBlanks(ReportFolder()), CombinedPdfFileName(local)), true};
}

// Runs every second but changes the text only when the formatted minute changes, so the panel is
// not redrawn needlessly.
void MainWindow::UpdateTime() {
    const QString now = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
    if (timePanel_->text() != now) {
        timePanel_->setText(now);
    }
}

// Finds a toolbar action by the key stored in its data.
QAction& MainWindow::ToolbarButton(const QString& key) {
    for (QAction* action : toolbar_->actions()) {
        if (action->data().toString() == key) {
            return *action;
        }
    }
    // An unknown key is an error for the caller, reported as std::out_of_range.
    throw std::out_of_range("no toolbar button " + key.toStdString());
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectSelectionTools() {
    connect(selectAllButton_, &QPushButton::clicked, this, [this] { selectionTools_.SelectAll(); });
    connect(clearAllButton_, &QPushButton::clicked, this, [this] { selectionTools_.ClearAll(); });
    connect(invertSelectionButton_, &QPushButton::clicked, this,
            [this] { selectionTools_.InvertSelection(); });
    // Find and Select pass the find box's current text; the selection tools decide what matches.
    connect(findButton_, &QPushButton::clicked, this,
            [this] { selectionTools_.Find(findTextBox_->text().toStdString()); });
    connect(selectButton_, &QPushButton::clicked, this,
            [this] { selectionTools_.Select(findTextBox_->text().toStdString()); });
    connect(examineeList_, &ExamineeListWidget::RowClicked, this,
            [this] { selectionTools_.RowClicked(); });
    // The list reports only left-button clicks on a header.
    connect(examineeList_, &ExamineeListWidget::HeaderClicked, this,
            [this](int column) { selectionTools_.HeaderClicked(true, kLeftMouseButton, column); });
}

// The window is centred, shown and painted before the Open command starts, so its dialog opens
// over a drawn window.
void MainWindow::Load() {
    CenterForm(*this, QString());
    show();
    repaint();
    // Lets the show and repaint reach the screen before the Open command takes over.
    QCoreApplication::processEvents();
    RunOpenCommand();
}

void MainWindow::RunOpenCommand() {
    // Guards against a second Open while one is in progress, for example from a shortcut pressed
    // during its dialog.
    if (openCommand_.Running()) {
        return;
    }
    // The dialog owner window lives only while the command runs; ChooseExamineeFile uses it as the
    // file dialog's owner.
    commonDialogWindow_ = std::make_unique<CommonDialogWindow>(*this);
    // The guard's destructor releases the owner window on every exit, including an exception from
    // Run.
    struct Unload {
        std::unique_ptr<CommonDialogWindow>& window;
        ~Unload() { window.reset(); }
    } unload{commonDialogWindow_};
    openCommand_.Run();
    // A changed count of loaded files means a new examinee file, so report files saved for the old
    // one are dropped from the export.
    if (openCommand_.FilesLoaded() != filesLoadedSeen_) {
        filesLoadedSeen_ = openCommand_.FilesLoaded();
        savedReports_.clear();
    }
    // Export follows whether a file is loaded now, whether or not this Open succeeded.
    exportScoresMenuItem_->setEnabled(openCommand_.FileLoaded());
}

std::optional<std::string> MainWindow::ChooseExamineeFile(const OpenFileRequest& request) {
    // Outside a running Open command there is no owner window, so the main window owns the dialog.
    QWidget* owner = commonDialogWindow_ ? static_cast<QWidget*>(commonDialogWindow_.get()) : this;
    const auto chosen = fileDialogs_.ChooseFileToOpen(
        *owner, QString::fromStdString(request.title), QString::fromStdString(request.filter),
        QString::fromStdString(request.initialFolder));
    // A cancelled dialog gives no path.
    if (!chosen) {
        return std::nullopt;
    }
    return chosen->toStdString();
}

std::string MainWindow::ReportFolder() const {
    return reportFolderField_->text().toStdString();
}

void MainWindow::SetReportFolder(const std::string& folder) {
    const QString text = QString::fromStdString(folder);
    reportFolderField_->setText(text);
    // Once a folder choice has given the field a tooltip, the tooltip keeps
    // naming the folder the field shows, never one chosen before.
    if (!reportFolderField_->toolTip().isEmpty()) {
        reportFolderField_->setToolTip(text);
    }
}

void MainWindow::SelectFolderClick() {
    // The chooser starts from the current field, with the user files folder under the program
    // folder as the other input to ReportFolderChooserStart.
    const std::string start =
        ReportFolderChooserStart(ReportFolder(), UserFilesFolderFor(programFolder_.toStdString()));
    const auto chosen = fileDialogs_.ChooseFolder(*this, QString::fromUtf8(kSelectFolderTitle),
                                                  QString::fromStdString(start));
    // Cancel leaves the field and its tooltip as they were.
    if (!chosen) {
        return;
    }
    const QString folder = QString::fromStdString(ChosenReportFolder(chosen->toStdString()));
    reportFolderField_->setText(folder);
    // From here on SetReportFolder keeps the tooltip in step with the field.
    reportFolderField_->setToolTip(folder);
}

// Sets both the panel text and its tooltip; the one-argument SetStatus leaves the tooltip as it
// is.
void MainWindow::SetStatus(const std::string& text, const std::string& toolTip) {
    statusPanel_->setText(QString::fromStdString(text));
    statusPanel_->setToolTip(QString::fromStdString(toolTip));
}

void MainWindow::EnableScoreButton(bool enabled) {
    beginProfilingButton_->setEnabled(enabled);
}

void MainWindow::ProcessPendingEvents() {
    // Lets the window paint; what the user does meanwhile waits until the
    // command has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returns nothing only when a run is already in progress; otherwise the run's result.
std::optional<ScoringRunResult> MainWindow::BeginProfilingClick() {
    if (scoringRunning_) {
        return std::nullopt;
    }
    scoringRunning_ = true;
    // Clears the running flag on every exit, including an exception from ScoringRun.
    struct Ended {
        bool& running;
        ~Ended() { running = false; }
    } ended{scoringRunning_};
    // The run takes the loaded examinees, the occupations, the examinee file path, the program's
    // app folder and the report template name.
    ScoringRunSetup setup{openCommand_.examineeCollection(), scoring_.occupations,
                          openCommand_.ExamineeFilePath(), appFolder_, scoring_.reportTemplateName};
    setup.combinedPdf = CombinedPdfForRun();
    // When printing goes into files, no printers are handed to the run.
    if (!scoring_.printingIntoFiles) {
        setup.printers = scoring_.printers;
    }
    // The roles object lives for the run only and forwards every call to this window.
    MainWindowRunRoles roles(*this);
    auto result = ScoringRun(roles.Roles(), messageBoxes_, scoring_.wordFactory, setup);
    // Files from each run are appended under the examinee's unique id, so later runs add to what
    // earlier runs saved until a new file is loaded.
    for (const auto& examinee : result.examinees) {
        auto& files = savedReports_[examinee.uniqueId];
        files.insert(files.end(), examinee.savedFiles.begin(), examinee.savedFiles.end());
    }
    // A run refused before its first examinee (no printer, no combined PDF)
    // has said why in its one message: no summary follows it.
    const bool reached =
        std::any_of(result.examinees.begin(), result.examinees.end(),
                    [](const ExamineeReport& examinee) { return examinee.reached; });
    if (reached) {
        const auto summary = SummarizeRun(result, Output(), ReportFolder());
        // An injected showRunSummary replaces the built-in dialog; either returns whether to open
        // the report folder.
        const bool openFolder = calls_.showRunSummary ? calls_.showRunSummary(*this, summary)
                                                      : ShowRunSummaryDialog(*this, summary);
        if (openFolder) {
            if (calls_.openFolder) {
                calls_.openFolder(summary.reportFolder);
            } else {
                QDesktopServices::openUrl(
                    QUrl::fromLocalFile(QString::fromStdString(summary.reportFolder)));
            }
        }
    }
    return result;
}

// Ends the reason with a full stop unless it is empty or already has one: "Access denied" becomes
// "Access denied.", "Disk full." stays as it is.
std::string ExportScoresFailedMessage(const std::string& path, const std::string& why) {
    return "The scores could not be saved.\r\n\r\n" + path + "\r\n\r\n" + why +
           (why.empty() || why.back() == '.' ? "" : ".");
}

void MainWindow::ExportScores() {
    // Needs a loaded file and no Open command or scoring run in progress.
    if (!openCommand_.FileLoaded() || scoringRunning_ || openCommand_.Running()) {
        return;
    }
    const QFileInfo examineeFile(QString::fromStdString(ExamineeFilePath()));
    QString folder = QString::fromStdString(ReportFolder());
    // Without an existing report folder, the proposal goes beside the examinee file.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = examineeFile.absolutePath();
    }
    // The proposal keeps everything before the last suffix: "class.a.txt" gives "class.a
    // scores.csv".
    const QString proposed =
        QDir(folder).filePath(examineeFile.completeBaseName() + QStringLiteral(" scores.csv"));
    const auto chosen =
        fileDialogs_.ChooseFileToSave(*this, QString::fromUtf8(kExportScoresTitle),
                                      QString::fromUtf8(kExportScoresFilter), proposed);
    if (!chosen) {
        return;
    }
    const std::string path = chosen->toStdString();
    const auto failed = [&](const std::string& why) {
        messageBoxes_.Show(Message{MessageIcon::Error, kExportScoresTitle,
                                   ExportScoresFailedMessage(path, why), MessageButtons::Ok,
                                   MessageAnswer::Ok});
    };
    // Only an existing file is compared; choosing the examinee file itself is refused before
    // anything is written.
    if (QFileInfo::exists(*chosen) && QFileInfo(*chosen) == examineeFile) {
        failed("That is the examinee file itself, which is kept as it is");
        return;
    }
    // The wait cursor is restored by the guard's destructor on every return below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    // A failure to open, to write (reported as ZorvError) or to commit shows the same message with
    // its reason and ends the export.
    FileReplacement file(path);
    if (!file.Ok()) {
        failed(file.Error());
        return;
    }
    try {
        WriteScoresCsv(file.Stream(), openCommand_.examineeCollection(),
                       openCommand_.RejectedRecords(), scoring_.occupations, savedReports_);
    } catch (const ZorvError& error) {
        failed(error.description());
        return;
    }
    // The status line reports success only after Commit succeeds.
    if (!file.Commit()) {
        failed(file.Error());
        return;
    }
    // The count covers rejected records as well as loaded examinees; exactly one record reads "1
    // record".
    const auto records =
        openCommand_.examineeCollection().size() + openCommand_.RejectedRecords().size();
    SetStatus("Scores of " + std::to_string(records) + (records == 1 ? " record" : " records") +
                  " exported to " + path,
              path);
}

// Clears the cursor on both the list and its viewport, since either may carry one.
void MainWindow::SetListPointerToDefault() {
    examineeList_->unsetCursor();
    examineeList_->viewport()->unsetCursor();
}

void MainWindow::SetCancelRequested(bool requested) {
    if (requested) {
        cancelRequested_.Request();
    } else {
        cancelRequested_.Reset();
    }
}

// Any value other than Overall selects the examinee bar.
QProgressBar& MainWindow::Bar(ProgressBar bar) const {
    return bar == ProgressBar::Overall ? *overallProgress_ : *examineeProgress_;
}

// Turns a value in the run's own units into bar units using the scale SetProgressMaximum chose for
// that bar.
int MainWindow::BarUnits(ProgressBar bar, double value) const {
    const auto index = static_cast<std::size_t>(bar);
    // With scale 1.0 a value of 12.4 becomes 12; with scale 0.5 a value of 100 becomes 50.
    const double units = std::round(value * barScales_[index]);
    // An infinite result shows as full for plus infinity and empty for minus infinity or NaN.
    if (!std::isfinite(units)) {
        return units > 0 ? Bar(bar).maximum() : 0;
    }
    // Values below zero or beyond the bar's maximum are held at its ends.
    return static_cast<int>(std::clamp(units, 0.0, static_cast<double>(Bar(bar).maximum())));
}

// Returns the value as it was set, not the rounded bar units.
double MainWindow::Value(ProgressBar bar) const {
    return barValues_[static_cast<std::size_t>(bar)];
}

void MainWindow::SetValue(ProgressBar bar, double value) {
    // The raw value is kept so a later change of maximum can redraw the bar at the new scale.
    barValues_[static_cast<std::size_t>(bar)] = value;
    Bar(bar).setValue(BarUnits(bar, value));
}

void MainWindow::SetProgressMaximum(ProgressBar bar, double maximum) {
    const auto index = static_cast<std::size_t>(bar);
    // NaN, infinite and negative maxima all become 0, an empty range.
    maximum = std::isfinite(maximum) ? std::max(maximum, 0.0) : 0.0;
    // 640 units per examinee give ranges beyond what a bar can show (and
    // beyond int, which QProgressBar counts in) for long lists.
    barScales_[index] = maximum > kProgressBarUnits ? kProgressBarUnits / maximum : 1.0;
    // A maximum of twice kProgressBarUnits gives scale 0.5 and a range of kProgressBarUnits; a
    // smaller maximum keeps scale 1.0 and is its own range.
    Bar(bar).setRange(0, static_cast<int>(std::round(maximum * barScales_[index])));
    // Redraws the stored value at the new scale, so setting the maximum after the value still
    // shows the right fill.
    Bar(bar).setValue(BarUnits(bar, barValues_[index]));
}

// Each bar is repainted at once so the change shows even before the event loop runs again.
void MainWindow::ShowProgressBars(bool visible) {
    for (QProgressBar* bar : {overallProgress_, examineeProgress_}) {
        bar->setVisible(visible);
        bar->repaint();
    }
}

void MainWindow::SetStatus(const std::string& text) {
    statusPanel_->setText(QString::fromStdString(text));
}

void MainWindow::SetStatusToolTip(const std::string& text) {
    statusPanel_->setToolTip(QString::fromStdString(text));
}

void MainWindow::SetCountText(const std::string& text) {
    countPanel_->setText(QString::fromStdString(text));
}

void MainWindow::ShowCount(bool visible) {
    countPanel_->setVisible(visible);
}

void MainWindow::YieldToEvents() {
    // Unlike the Open command's pause, this lets the user's input through:
    // the cancel-scoring window's button must work while the run yields.
    QCoreApplication::processEvents();
}

// A local event loop runs until the timer quits it; unlike ProcessPendingEvents, user input is
// handled during the pause.
void MainWindow::Pause(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Checks Print, Save and Print & Save in turn; anything else is View.
ReportOutput MainWindow::Output() const {
    if (printRadioButton_->isChecked()) {
        return ReportOutput::Print;
    }
    if (saveRadioButton_->isChecked()) {
        return ReportOutput::Save;
    }
    if (printSaveRadioButton_->isChecked()) {
        return ReportOutput::PrintSave;
    }
    return ReportOutput::View;
}

void MainWindow::ShowMainWindow(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    // After show, raise and activateWindow bring the window to the front with the focus.
    show();
    raise();
    activateWindow();
}

bool MainWindow::ConfirmExit() {
    Message question;
    question.icon = MessageIcon::Question;
    question.title = kMainWindowTitle;
    question.text = kExitQuestion;
    question.buttons = MessageButtons::YesNo;
    // No is the default answer, so a stray Enter does not exit.
    question.defaultAnswer = MessageAnswer::No;
    if (messageBoxes_.Show(question) != MessageAnswer::Yes) {
        return false;
    }
    // Only Yes reaches the application's close call; the result tells closeEvent whether to
    // accept.
    calls_.closeApplication(true);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A disabled window cannot be closed: while a scoring run works, the
    // cancel-scoring window is the way to stop it.
    if (!isEnabled()) {
        event->ignore();
        return;
    }
    // Asked whatever the reason for closing; No keeps the window open.
    if (ConfirmExit()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Keys other than the three known ones do nothing.
void MainWindow::ToolbarButtonClick(const QString& key) {
    if (key == QLatin1String(kOpenKey)) {
        RunOpenCommand();
    } else if (key == QLatin1String(kExitKey)) {
        ConfirmExit();
    } else if (key == QLatin1String(kHelpKey)) {
        ShowGettingStarted();
    }
}

// Every topic is looked up by keyword in the one commands help file in the program folder.
void MainWindow::ShowHelpTopic(const char* keyword) {
    helpViewer_.ShowKeyword(
        PathInFolder(programFolder_, QString::fromLatin1(kHelpFileNameForCommands)),
        QString::fromLatin1(keyword), this);
}

void MainWindow::ShowHelpContents() {
    ShowHelpTopic(kHelpContentsKeyword);
}

void MainWindow::ShowGettingStarted() {
    ShowHelpTopic(kGettingStartedKeyword);
}

// Modal: returns when the About screen is closed.
void MainWindow::ShowAbout() {
    AboutScreen about(messageBoxes_, programFolder_, this);
    about.exec();
}

// Every Return or Enter is swallowed, pressed button or not, so none reaches a control below.
bool MainWindow::PreviewKey(QWidget& target, QKeyEvent& event) {
    // Enter presses the focused button, else the window's default button.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) {
        return false;
    }
    // A focused but disabled button still swallows the key without clicking.
    if (auto* focused = qobject_cast<QPushButton*>(&target)) {
        if (focused->isEnabled()) {
            focused->click();
        }
        return true;
    }
    // Enter from any other control clicks Create Score Reports, but only while it is enabled.
    if (beginProfilingButton_->isEnabled()) {
        beginProfilingButton_->click();
    }
    return true;
}

// Watches the two text boxes; returning true on the override leaves Ctrl+X unhandled by the box so
// the Exit shortcut fires.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_X)) {
            return true;  // not taken by the text box, so the menu's shortcut fires
        }
    }
    // Every other event and key is left to the usual handling.
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace zorv::ui
