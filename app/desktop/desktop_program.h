// The desktop program: the windows, start-up and the event loop, put
// together from the parts the rest of the program provides.  This is the one
// place where the real implementations are wired in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/core/message_box.h"
#include "app/core/pointer.h"
#include "app/core/settings.h"
#include "occupations/occupation_table.h"
#include "reports/word.h"
#include "ui/help_window.h"
#include "ui/program_folder.h"

namespace zorv::desktop {

// What the desktop program offers the parts while they are being built.
struct DesktopServices {
    MessageBoxes& messageBoxes;
    ui::HelpViewer& helpViewer;
};

// The parts the desktop program needs from the rest of the program.
struct DesktopParts {
    std::unique_ptr<Pointer> pointer;
    // The closing routine (it closes the database when asked, tells the help
    // viewer to let go of "Help.hlp" and ends the process).
    std::function<void(bool databaseFlag)> closeApplication;
    std::unique_ptr<WordFactory> wordFactory;
    // Configures the engine, opens the occupations database and loads the
    // occupation table.
    std::function<void(const std::string& databasePath)> openDatabase;
    // The occupation table that openDatabase loads, read by the scoring run;
    // it lives as long as the program.
    const OccupationTable* occupations = nullptr;
    // Sets and returns the program's folder.
    std::function<std::string()> setAppFolder;
    // Finds a file without regard to case (the file-existence routine).
    ui::FindFile findFile;
    // The per-user settings store; the main window's Open command keeps the
    // folder the next Open starts in there.  The closing routine should flush
    // this same store.
    std::unique_ptr<SettingsStore> settings;
};

// Runs the desktop program: makes the application, builds the parts with
// `makeParts`, runs start-up and then the event loop.  Returns the process's
// exit status (1, with a line on standard error, when a part is missing).
int RunDesktopProgram(int argc, char** argv,
                      const std::function<DesktopParts(DesktopServices&)>& makeParts);

}  // namespace zorv::desktop
