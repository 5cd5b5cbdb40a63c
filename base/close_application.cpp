#include "base/close_application.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/error.h"
#include "base/settings.h"

namespace zorv {

ApplicationCloser::ApplicationCloser(Pointer& pointer, MessageBoxes& messages,
                                     CloseDatabaseFunction closeDatabase, EndFunction end)
    : pointer_(pointer),
      messages_(messages),
      closeDatabase_(std::move(closeDatabase)),
      end_(std::move(end)) {}

// Runs one step under the routine's own handler: error 91 is passed over
// (the routine goes on), any other error is shown and stops the routine.
template <typename Step>
bool ApplicationCloser::RunStep(Step&& step) {
    long number = 0;
    try {
        step();
        return true;
    } catch (const ZorvError& e) {
        number = e.number();
    } catch (const std::bad_alloc&) {
        number = errors::kOutOfMemory;
    } catch (const std::exception&) {
        number = errors::kInternalError;
    }
    if (number == errors::kObjectNotSet) {
        return true;
    }
    Message message;
    message.text = ShortErrorMessage(number, true);
    messages_.Show(message);
    return false;
}

void ApplicationCloser::CloseApplication(bool databaseFlag) {
    if (!RunStep([&] { pointer_.ShowHourglass(); })) {
        return;
    }
    if (databaseFlag && closeDatabase_ && !RunStep([&] { closeDatabase_(); })) {
        return;
    }
    if (quitHelp_ && !RunStep([&] { static_cast<void>(quitHelp_(kHelpFileName)); })) {
        return;
    }
    if (!RunStep([&] { pointer_.RestorePointer(); })) {
        return;
    }
    end_(databaseFlag);
}

void EndProcessNow(SettingsStore* settings, int status) {
    if (settings != nullptr) {
        try {
            settings->Flush();
        } catch (...) {
            // The program ends either way; a setting that was not written is
            // lost, as it would be after a power cut.
        }
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

ApplicationCloser::EndFunction ThrowingEnding() {
    return [](bool databaseFlag) { throw ApplicationEnded{databaseFlag}; };
}

}  // namespace zorv
