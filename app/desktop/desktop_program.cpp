#include "app/desktop/desktop_program.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string_view>

#include "app/desktop/single_instance.h"
#include "app/desktop/startup.h"
#include "app/qt/qt_file_dialogs.h"
#include "app/qt/qt_message_boxes.h"
#include "app/qt/qt_settings_store.h"
#include "base/cancel_flag.h"
#include "base/close_application.h"
#include "base/program_usage.h"
#include "base/version.h"
#include "ui/main_window.h"
#include "ui/notice.h"
#include "ui/program_folder.h"
#include "ui/program_texts.h"
#include "ui/splash_screen.h"

namespace zorv::desktop {

namespace {

// Out of memory anywhere in the desktop program ends it with a message and
// exit status 2, never with an abort: a window event whose handling runs out
// of memory comes back here.
[[noreturn]] void EndOutOfMemory() {
    std::cerr << kDesktopOutOfMemoryLine << '\n';
    try {
        QMessageBox::critical(nullptr, QString::fromUtf8(ui::kApplicationTitle),
                              QString::fromUtf8(kDesktopOutOfMemoryText));
    } catch (...) {
        // The line above has said it.
    }
    RemoveInstanceSocket();
    EndProcessNow(nullptr, kOutOfMemoryExitStatus);
}

class GuardedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            EndOutOfMemory();
        }
    }
};

// The first part that the desktop program cannot do without and was not
// given, or nothing.
const char* MissingPart(const DesktopParts& parts) {
    if (!parts.pointer) {
        return "a pointer";
    }
    if (!parts.closeApplication) {
        return "the closing routine";
    }
    if (!parts.wordFactory) {
        return "a word processor";
    }
    if (!parts.openDatabase) {
        return "the database step";
    }
    if (parts.occupations == nullptr) {
        return "the occupation table";
    }
    if (!parts.setAppFolder) {
        return "the program's folder";
    }
    if (!parts.findFile) {
        return "a file finder";
    }
    if (!parts.settings) {
        return "a settings store";
    }
    return nullptr;
}

// The names the settings and --version go by.  No display name is set: the
// window system would append it to every window title but the main
// window's, and each window's title is its own.
void NameApplication() {
    QApplication::setApplicationName(QString::fromUtf8(kProgramName));
    QApplication::setOrganizationName(QString::fromUtf8(kProgramName));
    KeepQtSettingsWithTheStore();
    QApplication::setApplicationVersion(QStringLiteral(ZORV_VERSION));
}

// The main window (when there is one yet), restored, and above it the
// window that waits for the user, if any (a start-up window or a dialog).
void BringToFront(ui::MainWindow* mainWindow) {
    if (mainWindow != nullptr) {
        if (mainWindow->isMinimized()) {
            mainWindow->showNormal();
        }
        mainWindow->raise();
        mainWindow->activateWindow();
    }
    if (QWidget* waiting = QApplication::activeModalWidget()) {
        waiting->raise();
        waiting->activateWindow();
    }
}

}  // namespace

bool DisplayChosen(int argc, const char* const* argv) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != 0) {
            return true;
        }
    }
    // Qt's own options that choose a platform or a display.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument = argv[i];
        for (const std::string_view option : {"-platform", "-display"}) {
            if (argument == option ||
                (argument.starts_with("--") && argument.substr(1) == option)) {
                return true;
            }
        }
    }
    return false;
}

int RunDesktopProgram(int argc, char** argv,
                      const std::function<DesktopParts(DesktopServices&)>& makeParts) {
    if (!DisplayChosen(argc, argv)) {
        std::cerr << kNoDisplayLine << '\n';
        return 1;
    }
    GuardedApplication application(argc, argv);
    // QApplication has taken Qt's own options out of the arguments; the
    // desktop program has none of its own.
    if (argc > 1) {
        std::cerr << "zorv: unknown " << (argv[1][0] == '-' ? "option" : "argument") << " '"
                  << argv[1] << "'\n"
                  << kProgramUsage;
        return 1;
    }
    NameApplication();

    QtMessageBoxes messageBoxes;
    QtFileDialogs fileDialogs;
    const QString programFolder = ui::ReportedProgramFolder();
    // The desktop entry's name (com.vocarra.zorv.desktop) and the program's icon for
    // every window, so that the task bar and a Wayland compositor match the
    // windows to the launcher and show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.vocarra.zorv"));
    QApplication::setWindowIcon(ui::ProgramIcon(programFolder, ui::pictures::kProgramIcon));
    // The run's cancel flag, set once the main window that owns it exists.
    std::atomic<const CancelFlag*> runCancelFlag{nullptr};
    DesktopParts parts;
    std::unique_ptr<ui::HelpViewer> helpViewer;
    // The help viewer finds its file through the parts; it is made first so
    // that the closing routine can be given it.
    ui::FindFile findFile = [&parts](const std::string& path) {
        return parts.findFile ? parts.findFile(path) : std::nullopt;
    };
    helpViewer = std::make_unique<ui::HelpViewer>(findFile);
    DesktopServices services{
        messageBoxes,
        *helpViewer,
        [&runCancelFlag] {
            const CancelFlag* flag = runCancelFlag.load();
            return flag != nullptr && flag->IsRequested();
        },
        [] { QCoreApplication::processEvents(); },
    };
    parts = makeParts(services);
    if (const char* missing = MissingPart(parts)) {
        std::cerr << "zorv: the desktop program was put together without " << missing << ".\n";
        return 1;
    }

    SingleInstance instance;
    std::unique_ptr<ui::MainWindow> mainWindow;
    // A later start brings this one to the front: the main window, restored,
    // and above it the window that waits for the user, if any (a start-up
    // window or a dialog).
    instance.SetActivation([&mainWindow] { BringToFront(mainWindow.get()); });

    StartupState state;
    StartupDependencies dependencies{
        messageBoxes,
        *parts.pointer,
        parts.closeApplication,
        *parts.wordFactory,
        [&instance] { return instance.ActivatePreviousInstance(); },
        [] {
            const QScreen* screen = QGuiApplication::primaryScreen();
            return screen != nullptr ? screen->geometry().size() : QSize();
        },
        parts.setAppFolder,
        parts.findFile,
        parts.openDatabase,
        [&] {
            ui::SplashScreen splash(*parts.pointer, parts.closeApplication, programFolder);
            splash.exec();
        },
        [&] {
            ui::Notice notice(*parts.pointer, parts.closeApplication, messageBoxes, parts.findFile,
                              programFolder);
            notice.exec();
        },
        [&] {
            // Start-up has set the program's folder, chosen the report
            // template and loaded the occupation table by now.
            mainWindow = std::make_unique<ui::MainWindow>(
                messageBoxes, *helpViewer, ui::MainWindow::Calls{parts.closeApplication},
                ui::MainWindow::OpenParts{*parts.settings, fileDialogs, state.appFolder},
                ui::MainWindow::ScoringParts{*parts.wordFactory, *parts.occupations,
                                             state.reportTemplateName, parts.pdfJoiner.get(),
                                             parts.printers.get(), parts.printingIntoFiles},
                programFolder);
            runCancelFlag = &mainWindow->CancelRequestFlag();
            mainWindow->Load();
        },
        [&](const std::string& path) {
            helpViewer->SetApplicationHelpFile(QString::fromStdString(path));
        },
    };
    StartupOutcome outcome = StartupOutcome::Stopped;
    try {
        outcome = Main(dependencies, state);
    } catch (const std::bad_alloc&) {
        EndOutOfMemory();
    }
    switch (outcome) {
        case StartupOutcome::PreviousInstanceActivated:
            return 0;
        case StartupOutcome::Stopped:
            return 1;
        case StartupOutcome::Running:
            break;
    }
    return QApplication::exec();
}

}  // namespace zorv::desktop
