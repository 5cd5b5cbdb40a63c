/*
 * Tests the desktop start-up routine Main by handing it a StartupDependencies bundle of doubles,
 * each of which appends a tag to a shared log so the order of steps can be compared. The fixture's
 * fields script those doubles: screen size, app folder, which files exist, which steps throw
 * ZorvError with which number, and whether the closing routine ends the program. The real closing
 * routine would end the process, so its double throws ProgramEnded instead, and Run turns that
 * into an empty optional. The outcome, the messages shown and the StartupState that Main fills are
 * then checked. The last test starts a second instance on another thread against a real
 * SingleInstance.
 */
#include "app/desktop/startup.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <future>
#include <map>
#include <optional>

#include "app/desktop/single_instance.h"
#include "base/error.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pointer.h"
#include "tests/support/scripted_word.h"
#include "tests/support/temp_dir.h"

namespace zorv::desktop {
namespace {

using testing::ScriptedWordFactory;

// The closing routine ends the program: the double stops start-up where the
// real one would end the process.
struct ProgramEnded {
    // Holds the flag the closing routine was called with.
    bool databaseFlag;
};

class StartupTest : public ::testing::Test {
  protected:
    // The pointer double writes its "hourglass" and "default" entries into the same log, so
    // pointer changes interleave with the steps in the expected sequences.
    StartupTest() { pointer.log = &log; }

    // The members are given by position, so the lambdas must stay in the order StartupDependencies
    // declares them. Each lambda captures this, so field changes a test makes before Run take
    // effect.
    StartupDependencies Dependencies() {
        return StartupDependencies{
            messages,
            pointer,
            [this](bool flag) {
                log.push_back(flag ? "close application (database)" : "close application");
                // With closeEnds false the routine returns, and Main decides for itself whether to
                // go on or stop.
                if (closeEnds) {
                    throw ProgramEnded{flag};
                }
            },
            word,
            [this] {
                log.push_back("previous instance?");
                return previousInstance;
            },
            [this] {
                log.push_back("screen size");
                return screen;
            },
            [this] {
                log.push_back("set app folder");
                return appFolder;
            },
            [this](const std::string& path) -> std::optional<std::string> {
                log.push_back("find " + path);
                // A path is found only when it is in files exactly as asked. The lookups ask for
                // "Report.dotm" in the folder's case and "occdata.mdb" in lower case, so case
                // matters here.
                return files.count(path) != 0 ? std::optional<std::string>(path) : std::nullopt;
            },
            [this](const std::string& path) {
                log.push_back("open database " + path);
                if (databaseError) {
                    // The number and description reappear in the unexpected-error message, for
                    // example "Error number:  3001".
                    throw ZorvError(*databaseError, "The database engine is not pleased");
                }
            },
            [this] { log.push_back("splash"); },
            [this] { log.push_back("notice"); },
            [this] {
                log.push_back("main window");
                if (mainWindowError) {
                    // Throwing with number 91 makes Main show the missing-office message rather
                    // than the standard text.
                    throw ZorvError(*mainWindowError, StandardErrorText(*mainWindowError));
                }
            },
            [this](const std::string& path) { log.push_back("help file " + path); },
        };
    }

    // Runs start-up; returns its outcome, or nothing when the program ended.
    std::optional<StartupOutcome> Run() {
        // Only ProgramEnded is caught; any other exception leaves Run and fails the test.
        auto dependencies = Dependencies();
        try {
            return Main(dependencies, state);
        } catch (const ProgramEnded&) {
            return std::nullopt;
        }
    }

    void ExpectOneError(const std::string& title, const std::string& text) {
        // ASSERT_EQ returns from this helper rather than the test, so shown[0] is never read from
        // an empty list.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(messages.shown[0].title, title);
        EXPECT_EQ(messages.shown[0].text, text);
    }

    std::vector<std::string> log;
    testing::RecordingMessageBoxes messages;
    testing::RecordingPointer pointer;
    // The office factory double logs into the same log as the other doubles.
    ScriptedWordFactory word{log};
    bool closeEnds = true;
    bool previousInstance = false;
    QSize screen{1024, 768};
    std::string appFolder = "/opt/Vocarra/ZORV";
    // The database is listed only in lower case, but the path Main stores and opens is
    // "/opt/Vocarra/ZORV/OccData.mdb".
    std::set<std::string> files = {"/opt/Vocarra/ZORV/Report.dot", "/opt/Vocarra/ZORV/Report.dotm",
                                   "/opt/vocarra/zorv/occdata.mdb"};
    // When set, the open-database step throws with this number.
    std::optional<long> databaseError;
    std::optional<long> mainWindowError;
    // Main writes the app folder, template name and database path here. Loops over Run keep the
    // same state, so each case overwrites it.
    StartupState state;
};

// Paragraph A, an empty line and the paragraph that follows it in both
// messages of a missing office.
const std::string kWordMessageText =
    "LibreOffice Writer (version 7.0 or higher) was not found on this machine. The Vocarra® "
    "Aptivane Scoring Program requires LibreOffice Writer (version 7.0 or higher) to create the "
    "examinee score reports. Please install LibreOffice Writer (version 7.0 or higher) and restart "
    "this program.\r\n\r\n"
    "If LibreOffice Writer is installed on this machine, and yet this program is telling that it "
    "could not find it, its installation may be damaged.  The simplest way to correct this is to "
    "reinstall it (for example: apt install --reinstall libreoffice-writer).";

// Appends an empty line and the version sentence. For example, "7.0" adds "\r\n\r\nThe version
// found on this machine was 7.0.".
std::string VersionMessage(const std::string& version) {
    return kWordMessageText + "\r\n\r\n" + "The version found on this machine was " + version + ".";
}

// The office is created only to read its version and is quit before the folder is set. The
// hourglass is set again around the notice and the database, and the pointer returns to default at
// the end.
TEST_F(StartupTest, RunsEveryStepInOrder) {
    EXPECT_EQ(Run(), StartupOutcome::Running);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "hourglass", "previous instance?", "screen size", "word create for version",
                       "word version", "word normal template saved", "word quit", "set app folder",
                       "find /opt/Vocarra/ZORV/Report.dotm", "find /opt/vocarra/zorv/occdata.mdb",
                       "default", "splash", "hourglass", "notice", "hourglass",
                       "open database /opt/Vocarra/ZORV/OccData.mdb", "main window",
                       "help file /opt/Vocarra/ZORV/Help.hlp", "default"}));
    EXPECT_EQ(state.appFolder, "/opt/Vocarra/ZORV");
    EXPECT_EQ(state.reportTemplateName, "Report.dotm");
    EXPECT_EQ(state.occupationsDatabasePath, "/opt/Vocarra/ZORV/OccData.mdb");
}

TEST_F(StartupTest, TheTemplateFollowsWordsVersion) {
    // 8 through 11.0 give Report.dot, while 11.9 and above give Report.dotm. Surrounding spaces
    // and a third version part such as ".4266" do not change the result.
    const std::map<std::string, std::string> cases = {
        {"8.0", "Report.dot"},   {"11.0", "Report.dot"},  {" 11.9 ", "Report.dotm"},
        {"12.0", "Report.dotm"}, {"14.0", "Report.dotm"}, {"16.0.4266", "Report.dotm"},
        {"8", "Report.dot"},
    };
    for (const auto& [version, templateName] : cases) {
        log.clear();
        // The init-capture copies the binding, since a structured binding cannot be named in a
        // capture before C++20.
        word.version = [version = version] { return version; };
        EXPECT_EQ(Run(), StartupOutcome::Running) << version;
        EXPECT_EQ(state.reportTemplateName, templateName) << version;
        EXPECT_TRUE(messages.shown.empty()) << version;
    }
}

// Spaces are skipped, then a signed decimal is read and the rest ignored. "  8.5 (build)" gives
// 8.5, while text with no leading number, such as "Word 12", "" or ".", gives 0.
TEST_F(StartupTest, VersionNumberReadsTheLeadingNumber) {
    EXPECT_EQ(VersionNumber("12.0"), 12.0);
    EXPECT_EQ(VersionNumber("  8.5 (build)"), 8.5);
    EXPECT_EQ(VersionNumber("+9"), 9.0);
    EXPECT_EQ(VersionNumber("-3"), -3.0);
    EXPECT_EQ(VersionNumber(".5"), 0.5);
    EXPECT_EQ(VersionNumber("Word 12"), 0.0);
    EXPECT_EQ(VersionNumber(""), 0.0);
    EXPECT_EQ(VersionNumber("."), 0.0);
}

// Start-up stops right after the instance check and still returns the pointer to default.
TEST_F(StartupTest, ASecondInstanceEndsSilently) {
    previousInstance = true;
    EXPECT_EQ(Run(), StartupOutcome::PreviousInstanceActivated);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(log, (std::vector<std::string>{"hourglass", "previous instance?", "default"}));
}

TEST_F(StartupTest, ASmallScreenIsRefused) {
    // Each dimension must reach its minimum. Being one pixel short in either one is refused, and
    // exactly 800 x 600 passes.
    for (const QSize size : {QSize(799, 600), QSize(800, 599), QSize(640, 480)}) {
        log.clear();
        messages.shown.clear();
        screen = size;
        EXPECT_EQ(Run(), std::nullopt);
        ExpectOneError("ZORV", "ZORV requires 800 x 600 video resolution or better.");
        EXPECT_EQ(log, (std::vector<std::string>{"hourglass", "previous instance?", "screen size",
                                                 "default", "close application"}));
    }
    EXPECT_TRUE(ResolutionIsSufficient(QSize(800, 600)));
}

TEST_F(StartupTest, WithoutWordTheWordMessageEndsTheProgram) {
    // Error 429 from creating the office ends start-up before the app folder is set.
    word.createError = 429;
    EXPECT_EQ(Run(), std::nullopt);
    ExpectOneError("LibreOffice Writer Not Found", kWordMessageText);
    EXPECT_EQ(log.back(), "close application");
    EXPECT_EQ(std::count(log.begin(), log.end(), "set app folder"), 0);
}

TEST_F(StartupTest, AnOldOrUnknownWordVersionIsRefused) {
    const std::map<std::string, std::string> cases = {
        {"7.0", "7.0"}, {"", "<none>"}, {"   ", "<none>"}, {" 6.0 ", "6.0"}, {"Word", "Word"}};
    for (const auto& [version, shown] : cases) {
        log.clear();
        messages.shown.clear();
        word.version = [version = version] { return version; };
        EXPECT_EQ(Run(), std::nullopt) << version;
        ExpectOneError("LibreOffice Writer Not Found", VersionMessage(shown));
        EXPECT_EQ(log.back(), "close application") << version;
    }
}

TEST_F(StartupTest, AVersionThatCannotBeReadIsReportedThenRefused) {
    // The error is shown twice as unexpected, with the same text, before the version is taken as
    // none and refused.
    word.version = []() -> std::string { throw ZorvError(462, "The office went away"); };
    EXPECT_EQ(Run(), std::nullopt);
    ASSERT_EQ(messages.shown.size(), 3u);
    const std::string unexpected =
        "Unexpected error occurred.  Program will try to resume.  Products generated may not be "
        "correct.\r\n\r\n"
        "Error number:  462\r\nError Description:  The office went away";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages.shown[i].title, "Unexpected Error Occurred");
        EXPECT_EQ(messages.shown[i].icon, MessageIcon::Error);
        EXPECT_EQ(messages.shown[i].text, unexpected);
    }
    EXPECT_EQ(messages.shown[2].text, VersionMessage("<none>"));
}

TEST_F(StartupTest, AMissingTemplateIsReportedBeforeTheDatabase) {
    files.clear();  // both missing: only the template is told
    // Version 11.0 makes the missing template the old "Report.dot", and the template is checked
    // before the database.
    word.version = [] { return std::string("11.0"); };
    EXPECT_EQ(Run(), std::nullopt);
    ExpectOneError("Vocarra® Aptivane Scoring Program:  Expected File Was Not Found",
                   "The template 'Report.dot' was not found in folder '/opt/Vocarra/ZORV'.  Check "
                   "to see that the "
                   "file exists there.  If you renamed it, please rename it back to 'Report.dot'.  "
                   "If you do not "
                   "know where this file is, please reinstall the application.");
    EXPECT_EQ(log.back(), "close application");
    EXPECT_EQ(std::count(log.begin(), log.end(), "splash"), 0);
}

TEST_F(StartupTest, AMissingDatabaseIsReportedInLowerCase) {
    // The message quotes the lower-case path that was looked for, not the OccData.mdb name used
    // for opening.
    files.erase("/opt/vocarra/zorv/occdata.mdb");
    EXPECT_EQ(Run(), std::nullopt);
    ExpectOneError(
        "File Not Found",
        "Database file /opt/vocarra/zorv/occdata.mdb was not found.  Application cannot continue.  "
        "Please restart the application.");
    EXPECT_EQ(log.back(), "close application");
}

TEST_F(StartupTest, AtTheRootFolderTheFilesAreStillAddressedRight) {
    // With an empty folder the names are still joined with "/", giving "/Report.dotm" rather than
    // a relative name.
    appFolder = "";
    files = {"/Report.dotm", "/occdata.mdb"};
    EXPECT_EQ(Run(), StartupOutcome::Running);
    EXPECT_EQ(state.occupationsDatabasePath, "/OccData.mdb");
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(StartupTest, AnUnexpectedErrorIsShownAndStartUpGoesOn) {
    // Error 3001 from opening the database is not fatal. It is shown once, the main window is
    // still made, and the pointer is reset last.
    databaseError = 3001;
    EXPECT_EQ(Run(), StartupOutcome::Running);
    ExpectOneError(
        "Unexpected Error Occurred",
        "Unexpected error occurred.  Program will try to resume.  Products generated may not be "
        "correct.\r\n\r\nError number:  3001\r\nError Description:  The database engine is not "
        "pleased");
    EXPECT_EQ(log.back(), "default");
    EXPECT_EQ(std::count(log.begin(), log.end(), "main window"), 1);
}

TEST_F(StartupTest, Error91AnywhereIsTakenForAMissingWord) {
    // Number 91 is treated as a missing office even when it comes from the main window step.
    mainWindowError = 91;
    EXPECT_EQ(Run(), std::nullopt);
    ExpectOneError("LibreOffice Writer Not Found", kWordMessageText);
    EXPECT_EQ(log.back(), "close application");
}

TEST_F(StartupTest, WhenTheClosingRoutineComesBackStartUpGoesOn) {
    // A refused screen with a closing routine that returns lets start-up go on to the main window,
    // after one message.
    closeEnds = false;
    screen = QSize(640, 480);
    EXPECT_EQ(Run(), StartupOutcome::Running);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "main window"), 1);

    // Word missing and the routine back: start-up stops there.
    log.clear();
    messages.shown.clear();
    screen = QSize(1024, 768);
    word.createError = 429;
    // A missing office with a returning routine yields Stopped instead, and the app folder is
    // never set.
    EXPECT_EQ(Run(), StartupOutcome::Stopped);
    EXPECT_EQ(std::count(log.begin(), log.end(), "set app folder"), 0);
}

// Uses a real SingleInstance whose name is a path inside a temporary folder, so runs do not share
// it.
TEST(StartupSingleInstance, ASecondStartBringsTheFirstForwardAndEndsSilently) {
    const testing::TempDir dir;
    const QString name = QString::fromStdString((dir.path() / "zorv-desktop").string());
    SingleInstance first(name);
    // Nothing else holds the name yet, so the first instance finds no one to activate.
    ASSERT_FALSE(first.ActivatePreviousInstance());
    int activations = 0;
    first.SetActivation([&] { ++activations; });

    // The second start runs beside the first's event loop, as another
    // process would.
    std::vector<std::string> log;
    testing::RecordingMessageBoxes messages;
    testing::RecordingPointer pointer;
    ScriptedWordFactory word(log);
    // The second start runs on its own thread, while the first instance's activation handling
    // needs this thread's events.
    auto second = std::async(std::launch::async, [&] {
        SingleInstance instance(name);
        StartupDependencies dependencies{
            messages,
            pointer,
            [&](bool) { log.push_back("close application"); },
            word,
            [&] { return instance.ActivatePreviousInstance(); },
            [&] { return QSize(1024, 768); },
            [&] { return std::string("/opt/zorv"); },
            [](const std::string&) { return std::optional<std::string>(); },
            [&](const std::string&) { log.push_back("database"); },
            [&] { log.push_back("splash"); },
            [&] { log.push_back("notice"); },
            [&] { log.push_back("main window"); },
            [](const std::string&) {},
        };
        StartupState state;
        return Main(dependencies, state);
    });
    // qWaitFor keeps processing this thread's events while waiting, so the activation can reach
    // the first instance; the wait gives up after 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000));
    EXPECT_EQ(second.get(), StartupOutcome::PreviousInstanceActivated);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(messages.shown.empty());
    // The pointer is not wired to the log here, so an empty log shows that no step after the
    // instance check ran.
    EXPECT_TRUE(log.empty());  // neither the word processor nor the database was touched
}

}  // namespace
}  // namespace zorv::desktop
