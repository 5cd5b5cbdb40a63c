// The desktop program with every real part (LibreOffice, the occupations
// database, the Qt windows on an X display), played by a user from the
// splash window to score reports and on to File > Exit:
//
//   zorv_desktop_reports save|printsave|view|cancel [--screenshots FOLDER]
//
// The user opens the bundled sample data/sample.dat, answers the messages
// about its records, marks three examinees by clicking their rows, chooses
// the output option and a report folder of its own through the folder
// chooser, and clicks "Create Score Reports".  Then, by the mode:
//   save       the three reports are saved there, each under its ID, and
//              each is its examinee's report as a Word reader sees it;
//   printsave  the same, and each report's file exists when its printing
//              starts (ZORV_PRINT_TO_FILE prints into a PDF of the test's);
//   view       each report is shown maximised in the office's own window
//              while the main window is hidden; the user closes it with the
//              close box and "Don't Save", and the run goes on with the next;
//   cancel     while the first report is being filled its office stops
//              answering (SIGSTOP); the user clicks Cancel and answers Yes:
//              the office is ended at once, nothing is saved and every mark
//              stays (ZORV_OFFICE_TIMEOUT is set far beyond the test's time).
// Afterwards no examinee is marked and the window is as a finished run
// leaves it, and the run has ended with its summary dialog, which the user
// answers with OK.  With --screenshots, pictures of the main window during
// the run (both bars and the cancel-scoring window), of a viewed report and
// of the summary dialog are saved in FOLDER.
//
// Needs an X display (xvfb-run -s "-screen 0 1280x1024x24"); without one it
// ends with status 77 (skipped) unless ZORV_TEST_REQUIRE_DISPLAY is set.  The
// program ends through its closing routine with status 0; anything else
// ends with status 1 and what happened on the way.
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/program_parts.h"
#include "examinee/codepage.h"
#include "examinee/examinee_list.h"
#include "reports/office/office_process.h"
#include "reports/report_contract.h"
#include "reports/scoring_run_texts.h"
#include "tests/support/office_processes.h"
#include "tests/support/one_line.h"
#include "tests/support/x11_windows.h"
#include "ui/cancel_scoring.h"
#include "ui/main_window.h"
#include "ui/run_summary_dialog.h"

namespace {

namespace fs = std::filesystem;
namespace x11 = zorv::testing::x11;

enum class Mode { Save, PrintSave, View, Cancel };

// The rows the user marks (counted from 0): short names, distinct IDs.
constexpr int kMarkedRows[] = {0, 2, 7};
constexpr int kExaminees = 3;

Mode mode = Mode::Save;
QString screenshots;
fs::path testFolder;
fs::path reportFolder;
fs::path printed;
std::vector<std::string> events;

void Event(const std::string& what) {
    events.push_back(what);
    std::fprintf(stderr, "zorv_desktop_reports: %s\n", what.c_str());
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "zorv_desktop_reports: FAILED: %s\nevents:\n", why.c_str());
    for (const auto& event : events) {
        std::fprintf(stderr, "  %s\n", event.c_str());
    }
    std::fflush(stderr);
    std::error_code ec;
    fs::remove_all(testFolder, ec);
    std::_Exit(1);
}

void Check(bool condition, const std::string& what) {
    if (!condition) {
        Fail(what);
    }
    Event("checked: " + what);
}

// A program's standard output (no shell).
std::string Output(std::vector<std::string> arguments) {
    QProcess process;
    const QString program = QString::fromStdString(arguments.front());
    QStringList rest;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        rest << QString::fromStdString(arguments[i]);
    }
    process.start(program, rest);
    process.waitForFinished(60000);
    return process.readAllStandardOutput().toStdString();
}

using zorv::testing::OneLine;

// The office's instances, each watched: the file each report was saved as,
// and whether it existed when printing started.
struct Watch {
    int created = 0;
    std::string lastSaved;
    std::vector<std::string> printedWhileSaved;  // saved files seen at each print
    std::vector<std::string> printedUnsaved;
} watch;

class WatchedWord : public zorv::WordApplication {
  public:
    explicit WatchedWord(std::unique_ptr<zorv::WordApplication> real) : real_(std::move(real)) {}

    std::string Version() override { return real_->Version(); }
    void SetVisible(bool visible) override { real_->SetVisible(visible); }
    void AddDocument(const std::string& path) override { real_->AddDocument(path); }
    int DocumentCount() override { return real_->DocumentCount(); }
    void CloseDocument(int index) override { real_->CloseDocument(index); }
    void SetNormalTemplateSaved() override { real_->SetNormalTemplateSaved(); }
    void Quit() override { real_->Quit(); }
    void Run(const std::string& name) override { real_->Run(name); }
    void AddTextProperty(const std::string& name) override { real_->AddTextProperty(name); }
    void SetProperty(const std::string& name, const std::string& value) override {
        real_->SetProperty(name, value);
    }
    void SetVariable(const std::string& name, std::int16_t value) override {
        real_->SetVariable(name, value);
    }
    void GoToBookmark(const std::string& name) override { real_->GoToBookmark(name); }
    void TypeText(const std::string& text) override { real_->TypeText(text); }
    void HomeKeyLine() override { real_->HomeKeyLine(); }
    void EndKeyLineExtend() override { real_->EndKeyLineExtend(); }
    void SaveAs(const std::string& fileName) override {
        real_->SaveAs(fileName);
        // A bare name lands in the report folder the run handed over.
        watch.lastSaved =
            fs::path(fileName).is_absolute() ? fileName : (reportFolder / fileName).string();
    }
    void ExportPdf(const std::string& path) override { real_->ExportPdf(path); }
    void SetTitle(const std::string& title) override { real_->SetTitle(title); }
    std::vector<zorv::BookmarkPlace> Bookmarks() override { return real_->Bookmarks(); }
    void PrintOut(const std::string& printer) override {
        std::error_code ec;
        if (!watch.lastSaved.empty() && fs::file_size(watch.lastSaved, ec) > 0 && !ec) {
            watch.printedWhileSaved.push_back(watch.lastSaved);
        } else {
            watch.printedUnsaved.push_back(watch.lastSaved);
        }
        real_->PrintOut(printer);
    }
    void CloseActiveDocument() override { real_->CloseActiveDocument(); }
    void EnableFirstMenu() override { real_->EnableFirstMenu(); }
    void Activate() override { real_->Activate(); }
    void Maximize() override { real_->Maximize(); }

  private:
    std::unique_ptr<zorv::WordApplication> real_;
};

class WatchedFactory : public zorv::WordFactory {
  public:
    explicit WatchedFactory(std::unique_ptr<zorv::WordFactory> real) : real_(std::move(real)) {}
    std::unique_ptr<zorv::WordApplication> Create() override {
        ++watch.created;
        return std::make_unique<WatchedWord>(real_->Create());
    }
    void StartAhead() override { real_->StartAhead(); }
    void DropAhead() override { real_->DropAhead(); }

  private:
    std::unique_ptr<zorv::WordFactory> real_;
};

zorv::ui::MainWindow* FindMainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* main = dynamic_cast<zorv::ui::MainWindow*>(window)) {
            return main;
        }
    }
    return nullptr;
}

void SavePicture(const QImage& picture, const QString& name) {
    const QString path = QDir(screenshots).filePath(name);
    if (!picture.save(path)) {
        Fail("cannot write " + path.toStdString());
    }
    Event("picture " + path.toStdString());
}

// The main window with the cancel-scoring window over it, as the user sees
// them (without a window manager's frames).
void PictureOfTheRun(zorv::ui::MainWindow& main, QWidget& cancel) {
    main.repaint();
    cancel.repaint();
    QImage picture = main.grab().toImage();
    QPainter painter(&picture);
    painter.drawPixmap(cancel.geometry().topLeft() - main.geometry().topLeft(), cancel.grab());
    painter.end();
    SavePicture(picture, QStringLiteral("scoring-run.png"));
}

// Where the user is.
enum class Step { Starting, ChoosingFolder, FolderChosen, Running, Ended, Leaving };
Step step = Step::Starting;
std::string examineeFile;
std::vector<std::string> ids;    // of the marked examinees, as listed
std::vector<std::string> names;  // UTF-8
bool runPictureTaken = false;
// The text of the summary dialog the run ended with.
std::string summaryText;

// Viewing: the report shown now, and what the user has done with it.
struct Viewing {
    unsigned long window = 0;
    int ticksSeen = 0;
    bool closeRequested = false;
    int answerTicks = 0;
};
std::optional<Viewing> viewing;
int reportsClosed = 0;
std::vector<std::string> statusWhileViewed;
std::vector<std::string> titlesShown;
bool mainShownWhileViewed = false;
bool notMaximised = false;

// The office's document window on the screen, if one is shown.
std::optional<x11::TopWindow> OfficeDocumentWindow() {
    for (const auto& window : x11::TopWindows()) {
        if (window.viewable && window.transientFor == 0 &&
            window.title.find("LibreOffice Writer") != std::string::npos) {
            return window;
        }
    }
    return std::nullopt;
}

std::optional<x11::TopWindow> DialogOf(unsigned long owner) {
    for (const auto& window : x11::TopWindows()) {
        if (window.viewable && window.transientFor == owner) {
            return window;
        }
    }
    return std::nullopt;
}

void WatchViewing(zorv::ui::MainWindow& main) {
    if (!viewing) {
        const auto shown = OfficeDocumentWindow();
        if (!shown) {
            return;
        }
        viewing = Viewing{shown->id};
        Event("report shown: " + shown->title);
        titlesShown.push_back(shown->title);
        statusWhileViewed.push_back(main.StatusPanel().text().toStdString());
        return;
    }
    Viewing& report = *viewing;
    ++report.ticksSeen;
    const auto stillShown = [&]() -> std::optional<x11::TopWindow> {
        for (const auto& window : x11::TopWindows()) {
            if (window.id == report.window && window.viewable) {
                return window;
            }
        }
        return std::nullopt;
    }();
    if (!stillShown) {
        ++reportsClosed;
        Event("report closed by the user");
        viewing.reset();
        return;
    }
    // The user reads for a moment (the office paints meanwhile), then
    // closes the window.
    if (!report.closeRequested) {
        if (report.ticksSeen < 20) {
            return;
        }
        // What the user sees while reading: the report maximised, the main
        // window out of the way (the run shows the report, then hides it).
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        notMaximised = notMaximised || stillShown->width != screen.width() ||
                       stillShown->height != screen.height();
        mainShownWhileViewed = mainShownWhileViewed || !main.isHidden();
        if (!screenshots.isEmpty() && reportsClosed == 0) {
            SavePicture(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                        QStringLiteral("viewed-report.png"));
        }
        x11::RequestClose(report.window);
        report.closeRequested = true;
        Event("close box clicked");
        return;
    }
    // "Save changes to document ... before closing?": Don't Save (Alt+N).
    if (const auto question = DialogOf(report.window)) {
        if (report.answerTicks % 20 == 0) {
            x11::PressAltKey(question->id, 'n');
            Event("answered \"" + question->title + "\" with Don't Save");
        }
        ++report.answerTicks;
    }
}

// The cancel mode: the first report's office, stopped, and when Cancel was
// confirmed.
std::vector<pid_t> stoppedOffices;
bool cancelClicked = false;
std::chrono::steady_clock::time_point cancelConfirmed;

// This program's offices: soffice.bin with an instance folder of ours.
std::vector<pid_t> OwnOffices() {
    const std::string folderStart =
        zorv::office::DefaultProfileRoot().string() + "/" + std::to_string(getpid()) + "-";
    return zorv::testing::OfficesWith(folderStart);
}

void StopOfficeAndCancel(zorv::ui::MainWindow& main, zorv::ui::CancelScoring& cancel) {
    if (cancelClicked || main.CountPanel().text() != QStringLiteral("1 of 3") ||
        !main.StatusPanel().text().contains(QStringLiteral("Inserting"))) {
        return;
    }
    for (const pid_t office : OwnOffices()) {
        if (kill(office, SIGSTOP) == 0) {
            stoppedOffices.push_back(office);
        }
    }
    if (stoppedOffices.empty()) {
        Fail("no office of the run to stop");
    }
    Event("office stopped while \"" + main.StatusPanel().text().toStdString() + "\"");
    cancelClicked = true;
    auto* button = cancel.findChild<QPushButton*>(QStringLiteral("cmdCancelScoring"));
    QTimer::singleShot(0, button, &QPushButton::click);
    Event("Cancel clicked");
}

void WhileRunning(zorv::ui::MainWindow& main) {
    zorv::ui::CancelScoring* cancel = main.CancelScoringWindow().Window();
    if (!runPictureTaken && !screenshots.isEmpty() && cancel != nullptr && cancel->isVisible() &&
        main.CountPanel().text() == QStringLiteral("2 of 3") &&
        main.StatusPanel().text().contains(QStringLiteral("occupation"))) {
        runPictureTaken = true;
        PictureOfTheRun(main, *cancel);
    }
    if (mode == Mode::View) {
        WatchViewing(main);
    }
    if (mode == Mode::Cancel && cancel != nullptr && cancel->isVisible()) {
        StopOfficeAndCancel(main, *cancel);
    }
}

void CheckReportsSaved() {
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(reportFolder)) {
        files.insert(entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (const auto& id : ids) {
        expected.insert(id + ".doc");
    }
    Check(files == expected, "the report folder holds exactly the three reports, named by ID");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto text = OneLine(
            Output({"antiword", "-m", "UTF-8.txt", (reportFolder / (ids[i] + ".doc")).string()}));
        Check(text.find(names[i] + " (" + ids[i] + ")") != std::string::npos,
              ids[i] + ".doc is the report of " + names[i]);
    }
}

void CheckCancelled(zorv::ui::MainWindow& main) {
    const auto waited = std::chrono::steady_clock::now() - cancelConfirmed;
    Check(waited < std::chrono::seconds(60), "the run ended soon after Cancel, not at the limit");
    for (const int row : kMarkedRows) {
        Check(zorv::IsMarked(main.examineeList().RowText(row)),
              "row " + std::to_string(row) + " keeps its mark");
    }
    Check(main.BeginProfilingButton().isEnabled(), "\"Create Score Reports\" is enabled");
    Check(std::none_of(stoppedOffices.begin(), stoppedOffices.end(), zorv::testing::Alive),
          "the stopped office was ended");
    Check(OwnOffices().empty(), "no office of the program is left");
    Check(fs::is_empty(reportFolder), "nothing was saved");
    Check(watch.created == 2, "one office for start-up and one for the first examinee");
}

void CheckAfterRun(zorv::ui::MainWindow& main) {
    const std::string saved = "3 reports saved in " + reportFolder.string() + "/";
    const std::string expectedSummary = mode == Mode::Save        ? saved + "."
                                        : mode == Mode::PrintSave ? saved + "\n3 reports printed."
                                        : mode == Mode::View
                                            ? "3 reports viewed."
                                            : "0 reports saved in " + reportFolder.string() +
                                                  "/\n3 examinees of 3 not finished.\n" +
                                                  zorv::ui::kStayMarkedText;
    Check(summaryText == expectedSummary, "the run ends with its summary: \"" +
                                              OneLine(summaryText) + "\", expected \"" +
                                              OneLine(expectedSummary) + "\"");
    if (mode == Mode::Cancel) {
        CheckCancelled(main);
        return;
    }
    for (std::int32_t row = 0; row < main.examineeList().RowCount(); ++row) {
        if (zorv::IsMarked(main.examineeList().RowText(row))) {
            Fail("row " + std::to_string(row) + " is still marked");
        }
    }
    Check(!main.BeginProfilingButton().isEnabled(), "\"Create Score Reports\" is disabled");
    Check(main.isEnabled() && main.isVisible(), "the main window is enabled and shown");
    Check(main.overallProgress().isHidden() && main.examineeProgress().isHidden() &&
              main.CountPanel().isHidden(),
          "both bars and the \"Count\" panel are hidden");
    Check(main.StatusPanel().text().toStdString() == examineeFile,
          "the \"Status\" panel shows the examinee file");
    Check(main.CancelScoringWindow().Window() == nullptr, "the cancel window is unloaded");
    Check(watch.created == 1 + kExaminees, "one office for start-up and one per examinee");

    switch (mode) {
        case Mode::Cancel:
            break;  // checked above
        case Mode::Save:
            CheckReportsSaved();
            break;
        case Mode::PrintSave: {
            CheckReportsSaved();
            Check(watch.printedUnsaved.empty() &&
                      watch.printedWhileSaved.size() == static_cast<std::size_t>(kExaminees),
                  "each report's file existed when its printing started");
            bool everyOne = true;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const auto file =
                    printed.parent_path() / (printed.stem().string() + " - " + ids[i] + ".pdf");
                const auto pdf = OneLine(Output({"pdftotext", file.string(), "-"}));
                everyOne =
                    everyOne && pdf.find(names[i] + " (" + ids[i] + ")") != std::string::npos;
            }
            Check(everyOne, "every report was printed into a file of its own");
            break;
        }
        case Mode::View: {
            Check(reportsClosed == kExaminees, "the user closed each of the three reports");
            Check(!mainShownWhileViewed, "the main window was hidden while a report was shown");
            Check(!notMaximised, "each report was shown maximised");
            std::vector<std::string> finished;
            for (const auto& name : names) {
                finished.push_back(zorv::run_texts::FinishedStatus(name));
            }
            Check(statusWhileViewed == finished,
                  "the \"Status\" panel read \"Finished processing\" and the name while shown");
            Check(fs::is_empty(reportFolder), "nothing was saved");
            std::vector<std::string> titles;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                titles.push_back(std::string(zorv::report::kTitlePrefix) + names[i] + " (" +
                                 ids[i] + ")");
            }
            bool titled = titlesShown.size() == titles.size();
            for (std::size_t i = 0; titled && i < titles.size(); ++i) {
                titled = titlesShown[i].rfind(titles[i], 0) == 0;
            }
            Check(titled, "each report's window bore its title");
            break;
        }
    }
}

// Types `path` into the dialog's name field and presses Enter.
void TypeIntoDialog(QFileDialog& dialog, const std::string& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        Fail("the dialog has no name field");
    }
    name->setText(QString::fromStdString(path));
    QTest::keyClick(name, Qt::Key_Return);
}

// Plays the user; called every 50 ms, also while the run yields.
void Play() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal->objectName() == QLatin1String("SplashScreen")) {
            Event("splash");
            modal->findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
        } else if (modal->objectName() == QLatin1String("Notice")) {
            Event("notices");
            modal->findChild<QPushButton*>(QStringLiteral("cmdToggleSpecialNotices"))->click();
            modal->findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (dialog->objectName() == QLatin1String("OpenFileDialog") && step == Step::Starting) {
                Event("open dialog: " + examineeFile);
                TypeIntoDialog(*dialog, examineeFile);
            } else if (dialog->objectName() == QLatin1String("FolderDialog") &&
                       step == Step::ChoosingFolder) {
                Event("folder chooser: " + reportFolder.string());
                TypeIntoDialog(*dialog, reportFolder.string());
                step = Step::FolderChosen;
            } else {
                Fail("an unexpected dialog: " + dialog->windowTitle().toStdString());
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const std::string text = box->text().toStdString();
            if (text == "Do you want to exit the application?" && step == Step::Leaving) {
                Event("exit question: Yes");
                box->button(QMessageBox::Yes)->click();
            } else if (mode == Mode::Cancel && cancelClicked && step == Step::Running &&
                       box->button(QMessageBox::Yes) != nullptr) {
                Event("cancel question \"" + text + "\": Yes");
                cancelConfirmed = std::chrono::steady_clock::now();
                box->button(QMessageBox::Yes)->click();
            } else if (box->objectName() == QLatin1String("RunSummary") && step == Step::Running) {
                summaryText = text;
                Event("run summary: " + OneLine(text));
                if (!screenshots.isEmpty()) {
                    SavePicture(box->grab().toImage(), QStringLiteral("run-summary.png"));
                }
                box->button(QMessageBox::Ok)->click();
            } else if (step == Step::Starting) {
                // What the Open command says about the sample's records.
                Event("message while opening: " + text.substr(0, 60));
                box->button(QMessageBox::Ok)->click();
            } else {
                Fail("an unexpected message: " + text);
            }
        }
        return;
    }
    zorv::ui::MainWindow* main = FindMainWindow();
    if (main == nullptr) {
        return;
    }
    switch (step) {
        case Step::Starting: {
            if (!main->isVisible() || main->examineeList().RowCount() == 0 ||
                QThread::currentThread()->loopLevel() != 1) {
                return;
            }
            Event("main window with " + std::to_string(main->examineeList().RowCount()) +
                  " examinees");
            auto& list = main->examineeList();
            for (const int row : kMarkedRows) {
                const QRect place = list.visualRect(list.model()->index(row, 2));
                QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
                const std::string text = list.RowText(row);
                if (!zorv::IsMarked(text)) {
                    Fail("a click did not mark row " + std::to_string(row));
                }
                ids.emplace_back(zorv::ListRowColumn(text, 1));
                names.push_back(zorv::Windows1252ToUtf8(std::string(zorv::ListRowColumn(text, 2))));
                Event("marked " + ids.back() + " " + names.back());
            }
            QRadioButton& option = mode == Mode::View     ? main->ViewRadioButton()
                                   : mode == Mode::Cancel ? main->SaveRadioButton()
                                   : mode == Mode::Save   ? main->SaveRadioButton()
                                                          : main->PrintSaveRadioButton();
            QTest::mouseClick(&option, Qt::LeftButton);
            if (main->Output() != (mode == Mode::View ? zorv::ReportOutput::View
                                   : mode == Mode::Save || mode == Mode::Cancel
                                       ? zorv::ReportOutput::Save
                                       : zorv::ReportOutput::PrintSave)) {
                Fail("the output option was not chosen");
            }
            step = Step::ChoosingFolder;
            QTimer::singleShot(0, &main->SelectFolder(), &QPushButton::click);
            return;
        }
        case Step::ChoosingFolder:
            return;
        case Step::FolderChosen: {
            if (QThread::currentThread()->loopLevel() != 1) {
                return;
            }
            Check(main->reportFolderField().text().toStdString() == reportFolder.string() + "/",
                  "the chosen folder is the report folder");
            step = Step::Running;
            Event("Create Score Reports");
            QTimer::singleShot(0, main, [main] {
                main->BeginProfilingButton().click();
                step = Step::Ended;
            });
            return;
        }
        case Step::Running:
            WhileRunning(*main);
            return;
        case Step::Ended: {
            Event("the run has ended");
            CheckAfterRun(*main);
            if (!screenshots.isEmpty() && !runPictureTaken) {
                Fail("no picture of the run was taken");
            }
            step = Step::Leaving;
            std::error_code ec;
            fs::remove_all(testFolder, ec);
            QTimer::singleShot(0, &main->ExitMenuItem(), &QAction::trigger);
            return;
        }
        case Step::Leaving:
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || (arguments.size() != 1 && arguments.size() != 3) ||
        (arguments.size() == 3 && arguments[1] != "--screenshots")) {
        std::fprintf(stderr,
                     "usage: zorv_desktop_reports save|printsave|view|cancel "
                     "[--screenshots FOLDER]\n");
        return 2;
    }
    if (arguments[0] == "save") {
        mode = Mode::Save;
    } else if (arguments[0] == "printsave") {
        mode = Mode::PrintSave;
    } else if (arguments[0] == "view") {
        mode = Mode::View;
    } else if (arguments[0] == "cancel") {
        mode = Mode::Cancel;
        qputenv("ZORV_OFFICE_TIMEOUT", "600");
    } else {
        std::fprintf(stderr, "zorv_desktop_reports: no mode %s\n", arguments[0].c_str());
        return 2;
    }
    if (arguments.size() == 3) {
        screenshots = QString::fromStdString(fs::absolute(arguments[2]).string());
        QDir().mkpath(screenshots);
    }
    if (std::getenv("DISPLAY") == nullptr || !x11::Connect()) {
        if (std::getenv("ZORV_TEST_REQUIRE_DISPLAY") != nullptr) {
            Fail("no display: run under xvfb-run");
        }
        std::fprintf(stderr, "zorv_desktop_reports: skipped, needs a display (xvfb-run)\n");
        return 77;
    }
    // The real windows on the X display, not the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "xcb");

    char folderTemplate[] = "/tmp/zorv-desktop-reports-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) {
        Fail("cannot make a folder of the test's own");
    }
    testFolder = folderTemplate;
    reportFolder = testFolder / "Score Reports";
    fs::create_directory(reportFolder);
    printed = testFolder / "printed.pdf";
    qputenv("ZORV_PRINT_TO_FILE", QByteArray::fromStdString(printed.string()));
    examineeFile = std::string(ZORV_SOURCE_DIR) + "/data/sample.dat";

    // The program is started without this test's own arguments.
    const int status =
        zorv::desktop::RunDesktopProgram(1, argv, [](zorv::desktop::DesktopServices& services) {
            auto parts = zorv::desktop::MakeProgramParts(services);
            parts.wordFactory = std::make_unique<WatchedFactory>(std::move(parts.wordFactory));
            auto* user = new QTimer(QCoreApplication::instance());
            QObject::connect(user, &QTimer::timeout, [] { Play(); });
            user->start(50);
            QTimer::singleShot(200000, [] { Fail("timed out"); });
            return parts;
        });
    Fail("the program returned " + std::to_string(status) +
         " instead of ending through its closing routine");
}
