// The program's start-up: one instance only, a large enough screen, the word
// processor and the report template that suits it, the program's files, the
// splash and special-notices windows, the occupations database and the main
// window, in that order.  Every refusal on the way is a message followed by
// the closing routine.
#pragma once

#include <QSize>
#include <functional>
#include <string>

#include "base/message_box.h"
#include "base/pointer.h"
#include "reports/report_template.h"
#include "reports/word.h"
#include "ui/program_folder.h"

namespace zorv::desktop {

inline constexpr char kProductName[] = "ZORV";
inline constexpr int kMinimumScreenWidth = 800;
inline constexpr int kMinimumScreenHeight = 600;
inline constexpr int kTwipsPerPixel = 15;

// Word's version numbers: 8 is Word 97 (the report templates and the last
// version that reads only the old template format are in
// reports/report_template.h).
inline constexpr double kFirstSupportedWordVersion = 8;
inline constexpr char kNoVersion[] = "<none>";

inline constexpr char kWordNotFoundTitle[] = "LibreOffice Writer Not Found";
inline constexpr char kWordNotFoundA[] =
    "LibreOffice Writer (version 7.0 or higher) was not found on this machine. The Vocarra® "
    "Aptivane Scoring Program requires LibreOffice Writer (version 7.0 or higher) to create the "
    "examinee score reports. Please install LibreOffice Writer (version 7.0 or higher) and restart "
    "this program.";
// The paragraph that follows paragraph A in both messages of a missing office.
inline constexpr char kWordNotFoundB[] =
    "If LibreOffice Writer is installed on this machine, and yet this program is telling that it "
    "could not find it, its installation may be damaged.  The simplest way to correct this is to "
    "reinstall it (for example: apt install --reinstall libreoffice-writer).";
// The version message's closing line: this text, the version found and a
// full stop.
inline constexpr char kWordVersionLine[] = "The version found on this machine was ";
inline constexpr char kTemplateMissingTitle[] =
    "Vocarra® Aptivane Scoring Program:  Expected File Was Not Found";
inline constexpr char kDatabaseMissingTitle[] = "File Not Found";
inline constexpr char kUnexpectedErrorTitle[] = "Unexpected Error Occurred";
inline constexpr char kUnexpectedErrorText[] =
    "Unexpected error occurred.  Program will try to resume.  Products generated may not be "
    "correct.";

// The messages of start-up, as shown.
std::string ScreenMessageText();
std::string VersionMessageText(const std::string& shownVersion);
std::string WordMessageText();
std::string TemplateMessageText(const std::string& templateName, const std::string& appFolder);
std::string DatabaseMessageText(const std::string& databasePath);
std::string UnexpectedErrorText(long number, const std::string& description);

// True when a screen of `pixels` is at least 800 x 600.
bool ResolutionIsSufficient(QSize pixels);

// The leading decimal number of a version text, as "12.0" gives 12; a text
// that does not begin with a number gives 0.
double VersionNumber(const std::string& version);

// What start-up needs from the rest of the program.
struct StartupDependencies {
    MessageBoxes& messageBoxes;
    Pointer& pointer;
    // The closing routine: ends the program unless something inside it fails.
    std::function<void(bool databaseFlag)> closeApplication;
    WordFactory& wordFactory;
    // True when another instance runs and has been brought to the front.
    std::function<bool()> activatePreviousInstance;
    // The primary screen's size in pixels.
    std::function<QSize()> screenSize;
    // Sets the program's folder (AppFolder) and returns it: no trailing "/",
    // the empty text for the root folder.
    std::function<std::string()> setAppFolder;
    ui::FindFile findFile;
    // Configures the database engine, opens the occupations database at the
    // given path and loads the occupation table; reports its own failures.
    std::function<void(const std::string& databasePath)> openDatabase;
    // The two start-up windows, shown modally, and the main window, shown
    // and loaded (its Open command included).
    std::function<void()> showSplashScreen;
    std::function<void()> showNotice;
    std::function<void()> showMainWindow;
    // Records the application's help file.
    std::function<void(const std::string& path)> setHelpFile;
};

// What start-up decided, for the rest of the program.
struct StartupState {
    std::string appFolder;
    std::string reportTemplateName;
    std::string occupationsDatabasePath;
};

enum class StartupOutcome {
    Running,                    // the main window is up; the program lives in its windows
    PreviousInstanceActivated,  // end at once, silently
    Stopped,                    // the word processor is missing and the closing routine came back
};

// Runs start-up.  Refusals call `closeApplication` with the database flag
// false; should it come back, start-up goes on with the next step.
StartupOutcome Main(StartupDependencies& dependencies, StartupState& state);

// Checks that the report template and the occupations database exist; shows
// the message of the first that is missing and calls the closing routine.
void CheckRequiredFiles(StartupDependencies& dependencies, const StartupState& state);

}  // namespace zorv::desktop
