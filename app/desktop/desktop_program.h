// The desktop program: the windows, start-up and the event loop, put
// together from the parts the rest of the program provides.  This is the one
// place where the real implementations are wired in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/message_box.h"
#include "base/pointer.h"
#include "base/printers.h"
#include "base/settings.h"
#include "occupations/occupation_table.h"
#include "reports/pdf_joiner.h"
#include "reports/word.h"
#include "ui/help_window.h"
#include "ui/program_folder.h"

namespace zorv::desktop {

// What the desktop program offers the parts while they are being built.
struct DesktopServices {
    MessageBoxes& messageBoxes;
    ui::HelpViewer& helpViewer;
    // True while the user has asked to cancel the scoring run; safe to call
    // on any thread (the office layer's watch reads it while a call waits).
    std::function<bool()> runCancelRequested;
    // Lets the windows' events in (the Cancel button among them) while the
    // program waits for the office.
    std::function<void()> processEvents;
};

// The parts the desktop program needs from the rest of the program.
struct DesktopParts {
    std::unique_ptr<Pointer> pointer;
    // The closing routine (it closes the database when asked, tells the help
    // viewer to let go of "Help.hlp" and ends the process).
    std::function<void(bool databaseFlag)> closeApplication;
    std::unique_ptr<WordFactory> wordFactory;
    // Joins a run's reports into one PDF; may be null (no combined PDF).
    std::unique_ptr<PdfJoiner> pdfJoiner;
    // The printers the main window offers; may be null (none offered).
    std::unique_ptr<PrinterList> printers;
    // Reports are printed into files: a run that prints needs no printer.
    bool printingIntoFiles = false;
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

// The one line on standard error when there is no display to show the
// program on.
inline constexpr char kNoDisplayLine[] =
    "zorv: the desktop program needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set; "
    "'zorv score FILE.dat' works without one (see 'zorv --help').";

// When the memory runs out: the line on standard error, the message, and the
// exit status (as the command line's).
inline constexpr char kDesktopOutOfMemoryLine[] =
    "zorv: the memory ran out; the desktop program cannot go on.";
inline constexpr char kDesktopOutOfMemoryText[] =
    "The computer's memory has run out, and the program cannot go on.  Reports that were "
    "saved or printed before are complete.  Close other programs, or open a smaller examinee "
    "file, and start the program again.";
inline constexpr int kOutOfMemoryExitStatus = 2;

// True when the environment or Qt's options (-platform, -display) give the
// program somewhere to show its windows.
bool DisplayChosen(int argc, const char* const* argv);

// Runs the desktop program: makes the application, builds the parts with
// `makeParts`, runs start-up and then the event loop.  Returns the process's
// exit status: 1, with one line on standard error, when there is no display,
// when an argument is not one of Qt's own options (with the usage text too) or
// when a part is missing; 2, with a message, when the memory runs out.
int RunDesktopProgram(int argc, char** argv,
                      const std::function<DesktopParts(DesktopServices&)>& makeParts);

}  // namespace zorv::desktop
