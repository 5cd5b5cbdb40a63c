// The cancel-scoring window on the real main window: its layout and texts,
// its place, the confirmation with No as the default, the cancel flag, and
// how the scoring run shows, hides and unloads it.
#include "ui/cancel_scoring.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/qt/qt_message_boxes.h"
#include "tests/support/main_window_fixture.h"

namespace zorv::ui {
namespace {

void ExpectCancelQuestion(const Message& message) {
    EXPECT_EQ(message.icon, MessageIcon::Question);
    EXPECT_EQ(message.title, "Cancel Scoring");
    EXPECT_EQ(message.text,
              "Do you want to cancel the scoring of this examinee and the remaining examinees?");
    EXPECT_EQ(message.buttons, MessageButtons::YesNo);
    EXPECT_EQ(message.defaultAnswer, MessageAnswer::No);
}

class CancelScoringTest : public testing::MainWindowFixture {
  protected:
    CancelScoringTest() { window.show(); }

    CancelScoringHost& Host() { return window.CancelScoringWindow(); }
    CancelFlag& Flag() { return window.CancelRequestFlag(); }

    // Shows the window as the run does and returns it.
    CancelScoring& Shown() {
        Host().Show();
        EXPECT_NE(Host().Window(), nullptr);
        return *Host().Window();
    }
};

TEST_F(CancelScoringTest, IsLaidOutWithItsTextsAndCentredOverTheMainWindow) {
    window.move(40, 30);
    CancelScoring& cancel = Shown();
    EXPECT_TRUE(cancel.isVisible());
    EXPECT_FALSE(cancel.isModal());
    EXPECT_EQ(cancel.windowTitle(), QStringLiteral("Scoring Examinees"));
    EXPECT_EQ(cancel.size(), QSize(212, 147));
    EXPECT_EQ(cancel.minimumSize(), cancel.maximumSize());
    const Qt::WindowFlags flags = cancel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    for (const Qt::WindowType absent :
         {Qt::WindowCloseButtonHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
          Qt::WindowMaximizeButtonHint}) {
        EXPECT_FALSE(flags.testFlag(absent)) << absent;
    }
    // Owned by the main window for the window system, but no child of it.
    EXPECT_EQ(cancel.parentWidget(), nullptr);
    ASSERT_NE(cancel.windowHandle(), nullptr);
    EXPECT_EQ(cancel.windowHandle()->transientParent(), window.windowHandle());
    EXPECT_EQ(cancel.frameGeometry().center(), window.frameGeometry().center());

    QPushButton& button = cancel.cancelScoringButton();
    EXPECT_EQ(button.text(), QStringLiteral("&Cancel Scoring"));
    EXPECT_EQ(button.toolTip(),
              QStringLiteral("Cancels the Scoring of Current and Remaining Examinees"));
    EXPECT_EQ(button.geometry(), QRect(10, 8, 193, 77));
    EXPECT_TRUE(button.isDefault());
    EXPECT_TRUE(button.font().bold());
    EXPECT_DOUBLE_EQ(button.font().pointSizeF(), 9.6);
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));

    QLabel& note = cancel.noteLabel();
    EXPECT_EQ(note.text(),
              QStringLiteral("Note:  It may take a few seconds after the button is clicked "
                             "before scoring stops."));
    EXPECT_EQ(note.geometry(), QRect(8, 96, 197, 45));
    EXPECT_EQ(note.alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(note.wordWrap());
    EXPECT_EQ(note.frameShape(), QFrame::Box);
    EXPECT_FALSE(note.autoFillBackground());
    EXPECT_EQ(note.palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(note.font().bold());
    EXPECT_DOUBLE_EQ(note.font().pointSizeF(), 7.8);
}

TEST_F(CancelScoringTest, NoOrEnterInTheQuestionLeavesTheRunGoingOn) {
    CancelScoring& cancel = Shown();
    // Enter in the window presses its button; the question's default is No.
    QTest::keyClick(&cancel, Qt::Key_Return);
    ASSERT_EQ(messages.shown.size(), 1u);
    ExpectCancelQuestion(messages.shown[0]);

    messages.answers.push_back(MessageAnswer::No);
    cancel.cancelScoringButton().click();
    ASSERT_EQ(messages.shown.size(), 2u);
    ExpectCancelQuestion(messages.shown[1]);

    EXPECT_FALSE(Flag().IsRequested());
    EXPECT_EQ(Host().Window(), &cancel);
    EXPECT_TRUE(cancel.isVisible());
}

TEST_F(CancelScoringTest, YesDuringTheRunsYieldSetsTheFlagUnloadsAndShowsTheMainWindow) {
    Flag().Reset();
    CancelScoring& cancel = Shown();
    window.hide();
    messages.answers.push_back(MessageAnswer::Yes);
    // The click waits among the window events that the run lets through.
    QMetaObject::invokeMethod(&cancel.cancelScoringButton(), &QPushButton::click,
                              Qt::QueuedConnection);
    EXPECT_FALSE(Flag().IsRequested());
    QCoreApplication::processEvents();

    ASSERT_EQ(messages.shown.size(), 1u);
    ExpectCancelQuestion(messages.shown[0]);
    EXPECT_TRUE(Flag().IsRequested());
    EXPECT_EQ(Host().Window(), nullptr);
    EXPECT_TRUE(window.isVisible());

    // The run unloads it at its end; the next run's Show loads a new one and
    // clears nothing by itself.
    Host().Unload();
    Host().Show();
    ASSERT_NE(Host().Window(), nullptr);
    EXPECT_TRUE(Host().Window()->isVisible());
    EXPECT_TRUE(Flag().IsRequested());
    Flag().Reset();
    EXPECT_FALSE(Flag().IsRequested());
}

TEST_F(CancelScoringTest, CannotBeClosedOtherThanByItsButton) {
    CancelScoring& cancel = Shown();
    EXPECT_FALSE(cancel.close());
    QTest::keyClick(&cancel, Qt::Key_Escape);
    QTest::keyClick(&cancel.cancelScoringButton(), Qt::Key_Escape);
    EXPECT_TRUE(cancel.isVisible());
    EXPECT_EQ(Host().Window(), &cancel);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(Flag().IsRequested());
}

TEST_F(CancelScoringTest, StaysUsableWhileTheMainWindowIsDisabled) {
    window.setEnabled(false);
    CancelScoring& cancel = Shown();
    EXPECT_TRUE(cancel.isEnabled());
    EXPECT_TRUE(cancel.cancelScoringButton().isEnabled());
    messages.answers.push_back(MessageAnswer::Yes);
    QTest::mouseClick(&cancel.cancelScoringButton(), Qt::LeftButton);
    EXPECT_TRUE(Flag().IsRequested());
    EXPECT_EQ(Host().Window(), nullptr);
}

TEST_F(CancelScoringTest, TheRunShowsHidesAndUnloadsIt) {
    // Nothing is loaded until the run first shows it.
    EXPECT_EQ(Host().Window(), nullptr);
    Host().Hide();
    Host().Unload();
    EXPECT_EQ(Host().Window(), nullptr);

    CancelScoring& first = Shown();
    // Hidden while a report is viewed, then shown again for the next
    // examinee: the same window, where the user left it.
    first.move(first.pos() + QPoint(25, 15));
    const QPoint moved = first.pos();
    Host().Hide();
    EXPECT_FALSE(first.isVisible());
    EXPECT_EQ(&Shown(), &first);
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.pos(), moved);

    // Unloaded at the end of the run; the next run loads it anew, centred.
    Host().Unload();
    EXPECT_EQ(Host().Window(), nullptr);
    CancelScoring& second = Shown();
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(second.frameGeometry().center(), window.frameGeometry().center());
    Host().Unload();
    Host().Unload();
    EXPECT_EQ(Host().Window(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
}

// The question as a real message box: Enter answers No, so the run goes on;
// clicking Yes cancels.
TEST_F(CancelScoringTest, TheRealQuestionAnswersNoToEnter) {
    QtMessageBoxes realBoxes;
    CancelFlag flag;
    CancelScoringHost host(window, realBoxes, flag, QString::fromLatin1(ZORV_PROGRAM_DIR));
    host.Show();
    ASSERT_NE(host.Window(), nullptr);

    QString title;
    QString text;
    QString defaultButton;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        defaultButton = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    host.Window()->cancelScoringButton().click();
    EXPECT_EQ(title, QStringLiteral("Cancel Scoring"));
    EXPECT_EQ(text, QStringLiteral("Do you want to cancel the scoring of this examinee and the "
                                   "remaining examinees?"));
    EXPECT_EQ(defaultButton.remove(QLatin1Char('&')), QStringLiteral("No"));
    EXPECT_FALSE(flag.IsRequested());
    ASSERT_NE(host.Window(), nullptr);

    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(QMessageBox::Yes)->click();
    });
    host.Window()->cancelScoringButton().click();
    EXPECT_TRUE(flag.IsRequested());
    EXPECT_EQ(host.Window(), nullptr);
}

}  // namespace
}  // namespace zorv::ui
