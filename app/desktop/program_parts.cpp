#include "app/desktop/program_parts.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/desktop/desktop_program.h"
#include "app/desktop/single_instance.h"
#include "app/qt/qt_pointer.h"
#include "app/qt/qt_printers.h"
#include "app/qt/qt_settings_store.h"
#include "base/close_application.h"
#include "base/file_routines.h"
#include "base/program_folders.h"
#include "occupations/engine_settings.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"
#include "reports/office/libreoffice_word.h"
#include "reports/pdf/qpdf_joiner.h"

namespace zorv::desktop {
namespace {

// The end of the desktop program through the closing routine, which runs no
// destructors: the single-instance socket is removed first.
[[noreturn]] void EndDesktopProcess(SettingsStore* settings, int status) {
    RemoveInstanceSocket();
    EndProcessNow(settings, status);
}

// What lives as long as the program: the pointer, the
// database engine with the open occupations database and its table, and the
// closing routine.  Made once the application exists and never destroyed: the
// program ends through the closing routine, which ends the process at once.
struct ProgramState {
    ProgramState(MessageBoxes& messages, SettingsStore& settingsStore)
        : settings(settingsStore),
          closer(
              pointer, messages, [this] { database.CloseDatabase(); },
              [this](bool) { EndDesktopProcess(&settings, 0); }),
          database(engine, messages,
                   [this](bool databaseFlag) { closer.CloseApplication(databaseFlag); }) {}

    // The store the main window keeps its setting in; the desktop program owns it.
    SettingsStore& settings;
    QtPointer pointer;
    jet::JetEngine engine;
    ApplicationCloser closer;
    OccupationsDatabase database;
};

// The real path of a file found without regard to case, or nothing; a folder
// is no file.
std::optional<std::string> FindFile(const std::string& path) {
    std::string lookedUp = path;
    if (!FileExists(lookedUp)) {
        return std::nullopt;
    }
    const auto real = FindPathIgnoringCase(lookedUp);
    if (!real) {
        return std::nullopt;
    }
    return real->string();
}

// The program's state, never destroyed.  Held here so that it stays
// reachable when start-up returns instead of ending the process (a second
// instance, a refusal whose closing routine came back).
ProgramState* programState = nullptr;

}  // namespace

DesktopParts MakeProgramParts(DesktopServices& services) {
    auto settings = std::make_unique<QtSettingsStore>();
    auto* state = new ProgramState(services.messageBoxes, *settings);
    programState = state;
    ui::HelpViewer& helpViewer = services.helpViewer;
    state->closer.SetQuitHelp(
        [&helpViewer](const std::string& name) { return ui::QuitHelp(helpViewer, name); });

    DesktopParts parts;
    parts.pointer = std::make_unique<QtPointer>();
    parts.closeApplication = [state](bool databaseFlag) {
        state->closer.CloseApplication(databaseFlag);
    };
    auto officeOptions = LibreOfficeOptions::FromEnvironment();
    // The windows keep answering while the office works, and Cancel ends an
    // office that keeps the run waiting.
    officeOptions.cancelRequested = services.runCancelRequested;
    officeOptions.whileWaiting = services.processEvents;
    parts.printingIntoFiles = !officeOptions.printToFile.empty();
    parts.wordFactory = std::make_unique<LibreOfficeWordFactory>(std::move(officeOptions));
    parts.pdfJoiner = std::make_unique<QpdfJoiner>();
    parts.printers = std::make_unique<QtPrinterList>();
    parts.openDatabase = [state](const std::string& path) {
        std::string appFolder;
        SetAppFolder(appFolder);
        if (!RunDatabaseSteps(state->database, ReadEngineSettings(state->settings, appFolder),
                              path)) {
            // The step's message was shown and the closing routine could
            // not end the program: without the occupation table every
            // report would be wrong, so the program ends here.
            EndDesktopProcess(&state->settings, 3);
        }
    };
    parts.occupations = &state->database.Table();
    parts.setAppFolder = [] {
        const ProgramFolders folders = RunningProgramFolders();
        if (!folders.found) {
            std::cerr << ProgramFilesNotFoundNote(folders);
        }
        return folders.appFolder;
    };
    parts.findFile = FindFile;
    parts.settings = std::move(settings);
    return parts;
}

int RunZorvDesktop(int argc, char** argv) {
    return RunDesktopProgram(argc, argv, MakeProgramParts);
}

}  // namespace zorv::desktop
