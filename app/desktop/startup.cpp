/*
 * Runs start-up as a fixed list of steps, each wrapped in Startup::Try so that an error thrown by
 * a step shows a message and start-up goes on with the next one. Try tells errors apart by number:
 * kCannotCreateObject is passed over silently, while kObjectNotSet shows the
 * missing-word-processor message, calls the closing routine and, should that return, throws
 * StartupStopped out of Run. DetectWord makes the word processor only to read its version, picks
 * the report template from it and quits it again; the later file checks read the StartupState it
 * filled.
 */
#include "app/desktop/startup.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>

#include "base/close_application.h"
#include "base/error.h"
#include "occupations/occupations_database.h"

namespace zorv::desktop {

namespace {

// Separates the paragraphs of every message text built below.
constexpr char kParagraphBreak[] = "\r\n\r\n";
constexpr long kObjectNotSet = 91;
constexpr long kCannotCreateObject = 429;

// Word is missing and the closing routine came back: start-up stops.
struct StartupStopped {};

std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

Message ErrorMessage(std::string title, std::string text) {
    Message message;
    message.icon = MessageIcon::Error;
    message.title = std::move(title);
    message.text = std::move(text);
    message.buttons = MessageButtons::Ok;
    return message;
}

class Startup {
  public:
    Startup(StartupDependencies& dependencies, StartupState& state)
        : d_(dependencies), state_(state) {}

    StartupOutcome Run();

  private:
    // Runs one step under start-up's error handler.  Returns false when the
    // step failed with an error that start-up goes on after.
    template <typename Step>
    bool Try(Step step);
    WordApplication& Word();
    void DetectWord();

    StartupDependencies& d_;
    StartupState& state_;
    std::unique_ptr<WordApplication> word_;
};

// Only ZorvError is caught. StartupStopped and any other exception pass on to the caller, and Run
// catches only StartupStopped.
template <typename Step>
bool Startup::Try(Step step) {
    try {
        step();
        return true;
    } catch (const ZorvError& error) {
        if (error.number() == kCannotCreateObject) {
            // Word is not installed: the next use of its object says so.
            return false;
        }
        if (error.number() == kObjectNotSet) {
            d_.messageBoxes.Show(ErrorMessage(kWordNotFoundTitle, WordMessageText()));
            d_.closeApplication(false);
            throw StartupStopped{};
        }
        d_.messageBoxes.Show(ErrorMessage(
            kUnexpectedErrorTitle, UnexpectedErrorText(error.number(), error.description())));
        return false;
    }
}

// A factory that left word_ empty (the silent kCannotCreateObject case) turns into kObjectNotSet
// here. Under Try, that shows the missing-word-processor message on the first use of the object.
WordApplication& Startup::Word() {
    if (!word_) {
        throw ZorvError(kObjectNotSet, StandardErrorText(kObjectNotSet));
    }
    return *word_;
}

void Startup::DetectWord() {
    // Only the version is asked: the word processor need not run for it.
    Try([&] { word_ = d_.wordFactory.CreateForVersion(); });

    std::string version;
    // When Version throws kObjectNotSet, Try has already shown its message and thrown
    // StartupStopped, so this branch is reached only on other errors or an old version.
    const bool readable = Try([&] { version = Word().Version(); });
    // A version that cannot be read takes the first branch of each test.
    if (!readable || VersionNumber(version) < kFirstSupportedWordVersion) {
        std::string shown;
        if (readable) {
            shown = Trimmed(version);
        } else {
            // A second attempt, so that the message shows whatever version text can be had; when
            // it fails too, kNoVersion is shown.
            Try([&] { shown = Trimmed(Word().Version()); });
        }
        if (shown.empty()) {
            shown = kNoVersion;
        }
        d_.messageBoxes.Show(ErrorMessage(kWordNotFoundTitle, VersionMessageText(shown)));
        d_.closeApplication(false);
    }
    // Runs even after a refusal whose closing routine came back. An unreadable version, or one at
    // or below kLastOldTemplateWordVersion, selects the old template.
    state_.reportTemplateName = !readable || VersionNumber(version) <= kLastOldTemplateWordVersion
                                    ? std::string(kOldReportTemplateName)
                                    : std::string(kReportTemplateName);

    // The object is saved, quit and released even after a refusal, so no office is left running
    // when start-up goes on.
    Try([&] { Word().SetNormalTemplateSaved(); });
    Try([&] { Word().Quit(); });
    word_.reset();
}

// The hourglass is shown before the instance check, and every return path restores the pointer.
StartupOutcome Startup::Run() {
    d_.pointer.ShowHourglass();

    if (d_.activatePreviousInstance()) {
        d_.pointer.RestorePointer();
        return StartupOutcome::PreviousInstanceActivated;
    }

    try {
        bool sufficient = true;
        // sufficient starts as true, so a screen query that throws lets start-up go on as if the
        // screen were large enough.
        Try([&] { sufficient = ResolutionIsSufficient(d_.screenSize()); });
        if (!sufficient) {
            d_.pointer.RestorePointer();
            d_.messageBoxes.Show(ErrorMessage(kProductName, ScreenMessageText()));
            d_.closeApplication(false);
        }

        // The automation waits have no setting here: the word-processor layer
        // waits for each of the office's answers without a limit of its own.
        DetectWord();

        Try([&] {
            state_.appFolder = d_.setAppFolder();
            // With the empty app folder (the root), the path becomes "/" followed by the file
            // name.
            state_.occupationsDatabasePath = state_.appFolder + "/" + kOccupationsDatabaseFileName;
        });
        Try([&] { CheckRequiredFiles(d_, state_); });

        // The normal pointer is shown while the modal splash window is up, and the hourglass comes
        // back after each window.
        d_.pointer.RestorePointer();
        Try([&] { d_.showSplashScreen(); });
        d_.pointer.ShowHourglass();
        Try([&] { d_.showNotice(); });
        d_.pointer.ShowHourglass();

        Try([&] { d_.openDatabase(state_.occupationsDatabasePath); });
        Try([&] { d_.showMainWindow(); });
        Try([&] { d_.setHelpFile(state_.appFolder + "/" + kHelpFileName); });
        d_.pointer.RestorePointer();
    } catch (const StartupStopped&) {
        d_.pointer.RestorePointer();
        return StartupOutcome::Stopped;
    }
    return StartupOutcome::Running;
}

}  // namespace

std::string ScreenMessageText() {
    return std::string(kProductName) + " requires " + std::to_string(kMinimumScreenWidth) + " x " +
           std::to_string(kMinimumScreenHeight) + " video resolution or better.";
}

std::string VersionMessageText(const std::string& shownVersion) {
    return std::string(kWordNotFoundA) + kParagraphBreak + kWordNotFoundB + kParagraphBreak +
           kWordVersionLine + shownVersion + ".";
}

std::string WordMessageText() {
    return std::string(kWordNotFoundA) + kParagraphBreak + kWordNotFoundB;
}

std::string TemplateMessageText(const std::string& templateName, const std::string& appFolder) {
    const std::string name = Trimmed(templateName);
    return "The template '" + name + "' was not found in folder '" + Trimmed(appFolder) +
           "'.  Check to see that the file exists there.  If you renamed it, please rename it back "
           "to '" +
           name + "'.  If you do not know where this file is, please reinstall the application.";
}

std::string DatabaseMessageText(const std::string& databasePath) {
    return "Database file " + databasePath +
           " was not found.  Application cannot continue.  Please restart the "
           "application.";
}

std::string UnexpectedErrorText(long number, const std::string& description) {
    return std::string(kUnexpectedErrorText) + kParagraphBreak +
           "Error number:  " + std::to_string(number) + "\r\nError Description:  " + description;
}

// Both sides are scaled by the same factor, so 1024 x 768 passes and 800 x 599 fails, just as a
// direct pixel comparison would.
bool ResolutionIsSufficient(QSize pixels) {
    return pixels.width() * kTwipsPerPixel >= kMinimumScreenWidth * kTwipsPerPixel &&
           pixels.height() * kTwipsPerPixel >= kMinimumScreenHeight * kTwipsPerPixel;
}

// For "  12.0.4567", start is 2, the scan takes "12.0" and stops at the second point, giving 12.
// For "-3" it gives -3. For "." or "abc" no digit is found and it gives 0.
double VersionNumber(const std::string& version) {
    // Leading blanks are passed over; the number ends at the first character
    // that cannot continue it.
    std::size_t start = version.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return 0;
    }
    std::size_t end = start;
    if (version[end] == '+' || version[end] == '-') {
        ++end;
    }
    bool digits = false;
    bool point = false;
    for (; end < version.size(); ++end) {
        const char c = version[end];
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return 0;
    }
    // from_chars reads no sign of "+" and ignores the locale.
    std::size_t first = start;
    if (version[first] == '+') {
        ++first;
    }
    double value = 0;
    std::from_chars(version.data() + first, version.data() + end, value);
    return value;
}

// Both checks run: if the closing routine returns after the template message, the database is
// still checked and may show its own message.
void CheckRequiredFiles(StartupDependencies& dependencies, const StartupState& state) {
    const std::string templateName = Trimmed(state.reportTemplateName);
    if (!dependencies.findFile(state.appFolder + "/" + templateName)) {
        dependencies.messageBoxes.Show(ErrorMessage(
            kTemplateMissingTitle, TemplateMessageText(templateName, state.appFolder)));
        dependencies.closeApplication(false);
    }
    // Paths are UTF-8 text here; the file is found without regard to case.
    const std::string databasePath =
        QString::fromStdString(state.occupationsDatabasePath).toLower().toStdString();
    if (!dependencies.findFile(databasePath)) {
        dependencies.messageBoxes.Show(
            ErrorMessage(kDatabaseMissingTitle, DatabaseMessageText(databasePath)));
        dependencies.closeApplication(false);
    }
}

// The Startup object lives only for this call, while the caller's state keeps what start-up
// decided.
StartupOutcome Main(StartupDependencies& dependencies, StartupState& state) {
    return Startup(dependencies, state).Run();
}

}  // namespace zorv::desktop
