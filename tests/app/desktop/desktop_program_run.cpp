// Runs the whole desktop program (RunDesktopProgram with its real windows,
// message boxes, help viewer and single-instance check) with stand-ins for the
// parts that other layers provide, and plays a user: while the splash window
// waits, the program is started a second time (this executable with
// "--second-instance"), which must bring the first to the front and end
// silently; then through the splash and both notices to the main window, and
// File > Exit with Yes.  It checks what happened on the way and ends through
// the closing routine, as the program does: exit status 0 when everything
// went as it should.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/desktop/desktop_program.h"
#include "app/desktop/single_instance.h"
#include "app/qt/qt_settings_store.h"
#include "tests/support/find_file_stand_in.h"
#include "tests/support/recording_pointer.h"
#include "tests/support/scripted_word.h"
#include "ui/help_window.h"

namespace {

std::vector<std::string> events;
// The stand-in database step loads nothing.
const zorv::OccupationTable occupations;
// The program's folder for the run, removed however the run ends.
QString runFolder;

void Fail(const std::string& why) {
    std::fprintf(stderr, "desktop_program_run: %s\nevents:\n", why.c_str());
    for (const auto& event : events) {
        std::fprintf(stderr, "  %s\n", event.c_str());
    }
    std::fflush(stderr);
    if (!runFolder.isEmpty()) {
        QDir(runFolder).removeRecursively();
    }
    zorv::desktop::RemoveInstanceSocket();
    std::_Exit(1);
}

void ClickChild(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled()) {
        Fail(std::string("no usable button ") + name);
    }
    button->click();
}

// Plays the user: answers whatever window waits for an answer.
void Play() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr) {
        if (modal->objectName() == QLatin1String("SplashScreen")) {
            static QProcess* second = nullptr;
            if (second == nullptr) {
                second = new QProcess(QCoreApplication::instance());
                second->setProcessChannelMode(QProcess::ForwardedChannels);
                QObject::connect(
                    second, &QProcess::finished, [](int code, QProcess::ExitStatus status) {
                        events.push_back(
                            "second instance ended with " +
                            std::to_string(status == QProcess::NormalExit ? code : -1));
                    });
                second->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--second-instance")});
                return;
            }
            if (second->state() != QProcess::NotRunning) {
                return;
            }
            events.push_back("splash");
            ClickChild(*modal, "cmdStart");
        } else if (modal->objectName() == QLatin1String("Notice")) {
            events.push_back("notice");
            ClickChild(*modal, "cmdToggleSpecialNotices");
            ClickChild(*modal, "cmdStart");
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The Open command at loading: the user cancels.
            events.push_back("open dialog: " + dialog->windowTitle().toStdString() + " over " +
                             dialog->parentWidget()->windowTitle().toStdString());
            dialog->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            events.push_back("message: " + box->text().toStdString());
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes != nullptr ? yes : box->button(QMessageBox::Ok))->click();
        }
        return;
    }
    // The user turns to the main window once start-up has ended and the
    // program waits in its event loop (start-up itself runs no loop of its
    // own, only those of its modal windows, and no modal window is open here).
    if (QThread::currentThread()->loopLevel() != 1) {
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("MainWindow") && window->isVisible()) {
            static bool asked = false;
            if (!asked) {
                asked = true;
                events.push_back("main window");
                // The cancelled Open left the program's folder as the
                // report folder.
                auto* folder = window->findChild<QLineEdit*>(QStringLiteral("txtReportFolder"));
                events.push_back("report folder " + folder->text().toStdString());
                // Later, not inside this timer's own call: the question's
                // event loop must let the timer run again to answer it.
                QAction* exit = window->findChild<QAction*>(QStringLiteral("ExitMenuItem"));
                QTimer::singleShot(0, exit, &QAction::trigger);
            }
        }
    }
}

}  // namespace

// The second start: it must end at once, silently, having touched nothing
// but the pointer.  The program is started without the argument that made
// this executable play the second start.
int RunSecondInstance(char** argv) {
    const int status =
        zorv::desktop::RunDesktopProgram(1, argv, [](zorv::desktop::DesktopServices&) {
            zorv::desktop::DesktopParts parts;
            auto pointer = std::make_unique<zorv::testing::RecordingPointer>();
            pointer->log = &events;
            parts.pointer = std::move(pointer);
            parts.wordFactory = std::make_unique<zorv::testing::ScriptedWordFactory>(events);
            parts.closeApplication = [](bool) {
                Fail("the second instance called the closing routine");
            };
            parts.openDatabase = [](const std::string&) { events.push_back("database"); };
            parts.occupations = &occupations;
            parts.setAppFolder = [] { return std::string("/nonexistent"); };
            parts.findFile = zorv::testing::FindFileIgnoringCase;
            parts.settings = std::make_unique<zorv::QtSettingsStore>();
            return parts;
        });
    if (status != 0 || events != std::vector<std::string>{"hourglass", "default"}) {
        Fail("the second instance did more than end");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (argc == 2 && std::string(argv[1]) == "--second-instance") {
        return RunSecondInstance(argv);
    }
    // The database's path is looked up in lower case, and the stand-in file
    // finder matches only the last name without regard to case.
    const QString folderPath =
        QDir::tempPath() +
        QStringLiteral("/zorv-desktop-run-%1").arg(QCoreApplication::applicationPid());
    QDir(folderPath).removeRecursively();
    QDir().mkpath(folderPath);
    runFolder = folderPath;
    const QDir appFolder(folderPath);
    for (const char* name : {"Report.dotm", "OccData.mdb"}) {
        QFile file(appFolder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly)) {
            Fail("cannot make the program's files");
        }
    }
    return zorv::desktop::RunDesktopProgram(
        argc, argv, [&](zorv::desktop::DesktopServices& services) {
            zorv::desktop::DesktopParts parts;
            auto pointer = std::make_unique<zorv::testing::RecordingPointer>();
            pointer->log = &events;
            parts.pointer = std::move(pointer);
            auto word = std::make_unique<zorv::testing::ScriptedWordFactory>(events);
            parts.wordFactory = std::move(word);
            parts.closeApplication = [&services, folderPath](bool databaseFlag) {
                zorv::ui::QuitHelp(services.helpViewer, "Help.hlp");
                events.push_back(databaseFlag ? "close application (database)"
                                              : "close application");
                // The pointer's changes come from start-up and from the two
                // start-up windows (restored when shown, hourglass when left).
                const std::vector<std::string> expected = {
                    "hourglass",
                    "word create for version",
                    "word version",
                    "word normal template saved",
                    "word quit",
                    "default",
                    "default",
                    "second instance ended with 0",
                    "splash",
                    "hourglass",
                    "hourglass",
                    "default",
                    "notice",
                    "hourglass",
                    "hourglass",
                    "database",
                    "open dialog: Open an Examinee Information File over Open File",
                    "default",
                    "main window",
                    "report folder " + folderPath.toStdString(),
                    "message: Do you want to exit the application?",
                    "close application (database)"};
                if (events != expected) {
                    Fail("the program did not go as expected");
                }
                // Without a display name of its own, no window title gets
                // the program's name appended.
                if (QGuiApplication::applicationDisplayName() !=
                    QGuiApplication::applicationName()) {
                    Fail("the program set a display name for its window titles");
                }
                QDir(folderPath).removeRecursively();
                std::printf(
                    "the program started, showed its windows and ended through the closing "
                    "routine\n");
                std::fflush(stdout);
                // Ends as the program's closing routine ends it.
                zorv::desktop::RemoveInstanceSocket();
                std::_Exit(0);
            };
            parts.openDatabase = [](const std::string&) { events.push_back("database"); };
            parts.occupations = &occupations;
            parts.setAppFolder = [&] { return folderPath.toStdString(); };
            parts.findFile = zorv::testing::FindFileIgnoringCase;
            // The settings live in the run's folder.
            qputenv(zorv::kSettingsDirVariable, folderPath.toLocal8Bit());
            parts.settings = std::make_unique<zorv::QtSettingsStore>();

            auto* user = new QTimer(QCoreApplication::instance());
            QObject::connect(user, &QTimer::timeout, [] { Play(); });
            user->start(20);
            QTimer::singleShot(30000, [] { Fail("timed out"); });
            return parts;
        });
}
