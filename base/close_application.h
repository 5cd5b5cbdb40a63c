// The one way out of the program.  Every exit, refusal and fatal fault ends
// through CloseApplication: hourglass, the occupations database closed when
// asked, the help viewer told to let go, the default pointer, then the end of
// the process without any window's closing handlers.
#pragma once

#include <functional>
#include <string>

#include "base/message_box.h"
#include "base/pointer.h"

namespace zorv {

class SettingsStore;

// The help file the help viewer is told to release, named without a folder.
inline constexpr char kHelpFileName[] = "Help.hlp";

// Thrown by an ending that hands control back instead of ending the process
// (the command line, tests).  Deliberately not a std::exception, so that no
// handler for program errors can swallow it on its way out.
struct ApplicationEnded {
    bool databaseClosed = false;  // the database flag CloseApplication was called with
};

class ApplicationCloser {
  public:
    // Closes the occupations database (CloseDatabase).
    using CloseDatabaseFunction = std::function<void()>;
    // Tells the help viewer that the program no longer needs the named help
    // file and returns the viewer's result.
    using QuitHelpFunction = std::function<int(const std::string& helpFile)>;
    // Ends the program; `databaseFlag` is the argument of CloseApplication.
    // The process's own ending never returns.
    using EndFunction = std::function<void(bool databaseFlag)>;

    ApplicationCloser(Pointer& pointer, MessageBoxes& messages, CloseDatabaseFunction closeDatabase,
                      EndFunction end);

    // The help window arrives after the closer is made; without one the
    // step that tells the help viewer to quit is skipped.
    void SetQuitHelp(QuitHelpFunction quitHelp) { quitHelp_ = std::move(quitHelp); }

    // Ends the program, closing the occupations database first when
    // `databaseFlag` is true.  An error inside it other than 91 (passed over)
    // is shown in the short form, and then CloseApplication returns to its
    // caller without ending the program.
    void CloseApplication(bool databaseFlag);

  private:
    template <typename Step>
    bool RunStep(Step&& step);

    Pointer& pointer_;
    MessageBoxes& messages_;
    CloseDatabaseFunction closeDatabase_;
    QuitHelpFunction quitHelp_;
    EndFunction end_;
};

// The ending of the desktop program: the settings written out (when given),
// standard output and error flushed, then the process ends at once with
// `status`, running no destructors and no window's handlers.
[[noreturn]] void EndProcessNow(SettingsStore* settings, int status);

// An ending that throws ApplicationEnded, for the command line and tests.
ApplicationCloser::EndFunction ThrowingEnding();

}  // namespace zorv
