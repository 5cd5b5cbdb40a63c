// The splash and special-notices windows: going on through the continue
// button, and ending the program every other way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextDocument>
#include <filesystem>

#include "tests/support/find_file_stand_in.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pointer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_fits.h"
#include "ui/notice.h"
#include "ui/splash_screen.h"

namespace zorv::ui {
namespace {

// Records the closing routine's calls; the program goes on, as it does when
// the routine fails inside.
struct RecordingClose {
    // One entry per call, holding the flag the closing routine was given; the tests compare the
    // whole vector, so an extra or a missing call fails them.
    std::vector<bool> calls;
    // The returned callable captures this, so each RecordingClose must outlive every window that
    // was handed its callable.
    CloseApplicationCall Call() {
        return [this](bool databaseFlag) { calls.push_back(databaseFlag); };
    }
};

// Builds one splash window per test on the program folder, shown and active, with the pointer
// record emptied so that each test sees only the changes its own actions cause.
class SplashScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        splash = std::make_unique<SplashScreen>(pointer, close.Call(),
                                                QString::fromLatin1(ZORV_PROGRAM_DIR));
        splash->show();
        // ASSERT ends the test at once if the window never reaches the screen, since the key and
        // mouse clicks below need it there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splash.get()));
        splash->activateWindow();
        // Drops the "default" change the window makes when shown, which
        // RestoresThePointerWhenShown checks, so later tests expect "hourglass" alone.
        pointer.changes.clear();
    }

    // The window is given pointer and a callable that points into close; members are destroyed in
    // reverse order, so splash goes before both.
    testing::RecordingPointer pointer;
    RecordingClose close;
    std::unique_ptr<SplashScreen> splash;
};

// Checks the fixed layout: title, 540 by 478 size, always on top, no maximise or minimise box,
// Continue as the default button, and EndOnUnload set until the user goes on.
TEST_F(SplashScreenTest, LoadsCentredOnTopWithItsButton) {
    EXPECT_EQ(splash->windowTitle(), QString::fromUtf8("Vocarra® Aptivane Scoring Program"));
    EXPECT_EQ(splash->size(), QSize(540, 478));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(splash->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(splash->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(splash->EndOnUnload());
    EXPECT_EQ(splash->continueButton().text(), QStringLiteral("Click to Continue"));
    EXPECT_EQ(splash->continueButton().geometry(), QRect(0, 438, 540, 40));
    EXPECT_EQ(splash->continueButton().palette().color(QPalette::Button), QColor(0, 192, 192));
    EXPECT_TRUE(splash->continueButton().isDefault());
    EXPECT_FALSE(splash->pictureLabel().pixmap().isNull());
    EXPECT_EQ(splash->pictureLabel().geometry(), QRect(0, 0, 454, 351));
}

// Uses its own pointer record because the fixture's was cleared after show; construction alone
// changes nothing, and showing sets "default" exactly once.
TEST_F(SplashScreenTest, RestoresThePointerWhenShown) {
    testing::RecordingPointer fresh;
    SplashScreen another(fresh, close.Call(), QString::fromLatin1(ZORV_PROGRAM_DIR));
    EXPECT_TRUE(fresh.changes.empty());
    another.show();
    EXPECT_EQ(fresh.changes, std::vector<std::string>{"default"});
}

// Enter on the default button hides the window, clears EndOnUnload, calls no closing routine and
// turns the pointer back to "hourglass"; the second half does the same with a mouse click and an
// empty folder string.
TEST_F(SplashScreenTest, EnterOrTheButtonGoesOn) {
    QTest::keyClick(&splash->continueButton(), Qt::Key_Return);
    EXPECT_FALSE(splash->isVisible());
    // Going on gives Rejected; EndOnUnload and the close calls, not this result, are what tell it
    // apart from ending the program.
    EXPECT_EQ(splash->result(), QDialog::Rejected);
    EXPECT_FALSE(splash->EndOnUnload());
    EXPECT_TRUE(close.calls.empty());
    EXPECT_EQ(pointer.changes, std::vector<std::string>{"hourglass"});  // start-up goes on waiting

    RecordingClose otherClose;
    // A separate record, so that the fixture's close stays unused and the check below sees only
    // this window's calls.
    SplashScreen clicked(pointer, otherClose.Call(), QString());
    clicked.show();
    QTest::mouseClick(&clicked.continueButton(), Qt::LeftButton);
    EXPECT_FALSE(clicked.isVisible());
    EXPECT_TRUE(otherClose.calls.empty());
}

// Each way gets a fresh window, record and pointer, so one way's call cannot leak into the next;
// every way must hide the window, call the routine once with false and set "hourglass".
TEST_F(SplashScreenTest, AnyCharacterKeyOrTheCloseBoxEndsTheProgram) {
    const struct {
        const char* name;
        std::function<void(SplashScreen&)> leave;
    } ways[] = {
        {"Escape",
         [](SplashScreen& window) { QTest::keyClick(&window.continueButton(), Qt::Key_Escape); }},
        {"a letter",
         [](SplashScreen& window) { QTest::keyClick(&window.continueButton(), Qt::Key_Q); }},
        {"a blank", [](SplashScreen& window) { QTest::keyClick(&window, Qt::Key_Space); }},
        {"the close box", [](SplashScreen& window) { window.close(); }},
    };
    for (const auto& way : ways) {
        RecordingClose closeCalls;
        testing::RecordingPointer wayPointer;
        SplashScreen window(wayPointer, closeCalls.Call(), QString());
        window.show();
        window.activateWindow();
        // Cleared after show, so only the change caused by leaving is left to compare.
        wayPointer.changes.clear();
        way.leave(window);
        EXPECT_FALSE(window.isVisible()) << way.name;
        // The flag is false for these ways; only a notice file that cannot be opened gives true.
        EXPECT_EQ(closeCalls.calls, std::vector<bool>{false}) << way.name;
        EXPECT_EQ(wayPointer.changes, std::vector<std::string>{"hourglass"}) << way.name;
    }
}

// Shift, F5 and Left produce no character, so the window stays shown with no close call, unlike
// Space or Q in the test above.
TEST_F(SplashScreenTest, KeysThatProduceNoCharacterDoNothing) {
    QTest::keyClick(&splash->continueButton(), Qt::Key_Shift);
    QTest::keyClick(&splash->continueButton(), Qt::Key_F5);
    QTest::keyClick(&splash->continueButton(), Qt::Key_Left);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(close.calls.empty());
}

// Minimal rich text; the bold group checks that formatting is dropped, so toPlainText gives "User
// agreement text\n".
constexpr char kUserAgreementRtf[] = R"({\rtf1\ansi {\b User agreement} text\par})";
constexpr char kProperUseRtf[] = R"({\rtf1\ansi Proper use text\par})";

// Each test gets a fresh temporary folder for the notice files, and Make builds the window on it.
class NoticeTest : public ::testing::Test {
  protected:
    QString Folder() const { return QString::fromStdString(folder.path().string()); }

    // findFile defaults to a case-ignoring lookup, so "PROPER USE.RTF" still matches; a test can
    // pass its own lookup to reach paths the default would not return.
    std::unique_ptr<Notice> Make(FindFile findFile = testing::FindFileIgnoringCase) {
        auto notice = std::make_unique<Notice>(pointer, close.Call(), messages, std::move(findFile),
                                               Folder());
        notice->show();
        QApplication::setActiveWindow(notice.get());
        // Waits up to 2000 ms for activation because the keyboard tests need an active window; a
        // timeout is recorded as a failure but the window is still returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return notice->isActiveWindow(); }, 2000));
        return notice;
    }

    testing::TempDir folder;
    testing::RecordingPointer pointer;
    testing::RecordingMessageBoxes messages;
    RecordingClose close;
};

// The captions fit their buttons at the desktop's usual font sizes.
TEST_F(NoticeTest, TextsFitAtTenAndElevenPoints) {
    // Each size lives for one pass of the loop, and a fresh window is built under it so that its
    // layout uses that font; ClippedTexts must report no caption as cut off.
    for (const double points : {10.0, 11.0}) {
        SCOPED_TRACE(points);
        const testing::ApplicationFontSize size(points);
        const auto notice = Make();
        EXPECT_EQ(testing::ClippedTexts(*notice), std::vector<std::string>{});
    }
}

// Start stays disabled until the second notice has been shown once; turning back to the first
// keeps it enabled, and clicking it hides the window with no close call and no message.
TEST_F(NoticeTest, StartIsUsableOnlyAfterTheSecondNoticeWasShown) {
    folder.Write("User Agreement.rtf", kUserAgreementRtf);
    folder.Write("PROPER USE.RTF", kProperUseRtf);  // found without regard to case
    auto notice = Make();
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Special Notices"));
    EXPECT_EQ(notice->size(), QSize(577, 502));
    EXPECT_EQ(
        notice->introductionLabel().text(),
        QStringLiteral(
            "    There are two special notices that must be read before using this Vocarra "
            "application.  The first of the two special notices is listed below.  To view the "
            "other special notice, click on the button below."));
    EXPECT_EQ(notice->introductionLabel().palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(notice->introductionLabel().palette().color(QPalette::Window), QColor(255, 255, 128));
    EXPECT_EQ(notice->toggleNoticesButton().text(),
              QStringLiteral("&View the Other Special Notice"));
    EXPECT_EQ(notice->continueButton().text(), QStringLiteral("&Start"));
    // Only "default" here because, unlike the splash fixture, Make never clears the pointer
    // record.
    EXPECT_EQ(pointer.changes, std::vector<std::string>{"default"});

    EXPECT_TRUE(notice->ShowingUserAgreement());
    EXPECT_EQ(notice->noticeText().toPlainText(), QStringLiteral("User agreement text\n"));
    EXPECT_FALSE(notice->continueButton().isEnabled());

    notice->toggleNoticesButton().click();
    EXPECT_FALSE(notice->ShowingUserAgreement());
    EXPECT_EQ(notice->noticeText().toPlainText(), QStringLiteral("Proper use text\n"));
    EXPECT_TRUE(notice->continueButton().isEnabled());
    EXPECT_TRUE(notice->continueButton().hasFocus());

    notice->toggleNoticesButton().click();
    EXPECT_TRUE(notice->ShowingUserAgreement());
    EXPECT_EQ(notice->noticeText().toPlainText(), QStringLiteral("User agreement text\n"));
    EXPECT_TRUE(notice->continueButton().isEnabled());

    QTest::mouseClick(&notice->continueButton(), Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(notice->EndOnUnload());
    EXPECT_TRUE(close.calls.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// Only the first notice file exists; focus is put in the notice text first, so even Enter typed
// there ends the program rather than being taken as input.
TEST_F(NoticeTest, TypingAnywhereEvenInTheNoticeEndsTheProgram) {
    folder.Write("User Agreement.rtf", kUserAgreementRtf);
    const struct {
        const char* name;
        std::function<void(Notice&)> leave;
    } ways[] = {
        {"a letter in the notice", [](Notice& n) { QTest::keyClick(&n.noticeText(), Qt::Key_A); }},
        {"Enter in the notice",
         [](Notice& n) { QTest::keyClick(&n.noticeText(), Qt::Key_Return); }},
        {"Escape on the button",
         [](Notice& n) { QTest::keyClick(&n.toggleNoticesButton(), Qt::Key_Escape); }},
        {"the close box", [](Notice& n) { n.close(); }},
    };
    for (const auto& way : ways) {
        // The fixture's record is shared by every way, so it is emptied before each window is
        // built.
        close.calls.clear();
        auto notice = Make();
        notice->noticeText().setFocus();
        way.leave(*notice);
        EXPECT_FALSE(notice->isVisible()) << way.name;
        EXPECT_EQ(close.calls, std::vector<bool>{false}) << way.name;
    }
}

// Enter on the toggle button turns the notice and keeps the window open, whereas Enter in the
// notice text ends the program.
TEST_F(NoticeTest, EnterOnTheButtonTurnsTheNotice) {
    folder.Write("User Agreement.rtf", kUserAgreementRtf);
    auto notice = Make();
    notice->toggleNoticesButton().setFocus();
    QTest::keyClick(&notice->toggleNoticesButton(), Qt::Key_Return);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(notice->ShowingUserAgreement());
    EXPECT_TRUE(close.calls.empty());
}

// With no files in the folder, each notice names its missing file and the folder; Start still
// becomes usable after the second one, and no message box appears.
TEST_F(NoticeTest, AMissingNoticeFileShowsItsMissingFileText) {
    auto notice = Make();
    // The folder is trimmed and upper-cased in the text, so a folder "/tmp/abc" shows as
    // "/TMP/ABC".
    const QString folderText = Folder().trimmed().toUpper();
    EXPECT_EQ(
        notice->noticeText().toPlainText(),
        QStringLiteral(
            "The file 'User Agreement.rtf' was not found in the Aptivane Scoring Program folder.  "
            "To view the User's Agreement in the future, please reinsert the file in the folder "
            "'") +
            folderText + QStringLiteral("'."));
    notice->toggleNoticesButton().click();
    EXPECT_EQ(
        notice->noticeText().toPlainText(),
        QStringLiteral(
            "The file 'Proper Use.rtf' was not found in the Aptivane Scoring Program folder.  To "
            "view the Proper Use notice in the future, please reinsert the file in the folder '") +
            folderText +
            QStringLiteral(
                "'.\n\nThe contents of the Proper Use document file indicates the proper uses for "
                "the information in the score reports generated by this program.  In addition, it "
                "also indicates what constitutes a misuse of the information in the reports."));
    EXPECT_TRUE(notice->continueButton().isEnabled());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(NoticeTest, ANoticeFileThatCannotBeOpenedEndsTheProgram) {
    // A folder where the file should be cannot be opened as one.
    std::filesystem::create_directory(folder.path() / "User Agreement.rtf");
    // Returns every path unchanged, so the window goes straight to opening the directory instead
    // of treating the file as missing.
    const FindFile findAnything = [](const std::string& path) {
        return std::optional<std::string>(path);
    };
    auto notice = Make(findAnything);
    // One error box, then the closing routine is called with true, the only case in these tests
    // where the flag is true.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.shown[0].title, "Error Initializing the Application");
    EXPECT_EQ(messages.shown[0].text,
              "There was an error reported while attempting to open a needed special notice file.  "
              "A common cause "
              "for this error is that the special notice file needed is currently open for "
              "editing.  If that is the "
              "case, please close the file and re-start the application.");
    EXPECT_EQ(close.calls, std::vector<bool>{true});
}

// Text that is not rich text gives no message and no close call, and the window stays on screen.
TEST_F(NoticeTest, ANoticeThatIsNoRichTextLeavesTheWindowAsFarAsItGot) {
    folder.Write("User Agreement.rtf", "plain words");
    auto notice = Make();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(close.calls.empty());
    // Loading stopped before "Start" was disabled.
    EXPECT_TRUE(notice->continueButton().isEnabled());
    EXPECT_TRUE(notice->isVisible());
}

}  // namespace
}  // namespace zorv::ui
