/*
 * Exercises the window helpers against real Qt widgets: centring a form on the screen or on a
 * named window, centring one form on another, unloading a form through a pointer that is then
 * cleared, keeping a window on top, and starting a system-information viewer. The viewer tests
 * record message boxes instead of showing them, and they pass a temporary folder as the search
 * path, so they depend only on files they write themselves.
 */
#include "ui/window_routines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <filesystem>

#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace zorv::ui {
namespace {

// A name of blanks counts as empty, so the form is centred on the primary screen. For example, a
// 200 x 100 form on a 1920 x 1080 screen must land with its top left at (860, 490).
TEST(CenterForm, AnEmptyNameCentresOnTheScreen) {
    QWidget form;
    form.resize(200, 100);
    CenterForm(form, QStringLiteral("   "));
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(), QPoint(area.width() / 2 - 100, area.height() / 2 - 50));
}

// The name is matched ignoring case and a trailing blank. A name that matches no window leaves the
// form where it was.
TEST(CenterForm, ANameCentresOnThatWindowWhateverItsCase) {
    QWidget main;
    main.setObjectName(QStringLiteral("MainWindow"));
    main.setGeometry(100, 200, 600, 400);
    main.show();
    QWidget form;
    form.resize(200, 100);
    form.move(7, 9);
    CenterForm(form, QStringLiteral("mainwindow "));
    // Frame geometries are compared, so the check holds whatever decorations the window manager
    // adds around main.
    EXPECT_EQ(form.frameGeometry().center(), main.frameGeometry().center());

    QWidget other;
    other.resize(50, 50);
    other.move(7, 9);
    CenterForm(other, QStringLiteral("NotLoaded"));
    EXPECT_EQ(other.pos(), QPoint(7, 9));
}

TEST(CenterFormOnForm, PutsTheCentresTogether) {
    QWidget other;
    other.setGeometry(40, 60, 300, 200);
    QWidget form;
    form.resize(100, 50);
    CenterFormOnForm(form, other);
    // The centre of other is (40 + 150, 60 + 100) = (190, 160), so the 100 x 50 form must start at
    // (140, 135).
    EXPECT_EQ(form.pos(), QPoint(40 + 150 - 50, 60 + 100 - 25));
}

TEST(UnloadForm, ClosesTheFormAndForgetsIt) {
    QWidget form;
    form.show();
    QWidget* reference = &form;
    UnloadForm(reference);
    EXPECT_EQ(reference, nullptr);
    EXPECT_FALSE(form.isVisible());
    // The pointer is null by now, so this second call must do nothing; the test fails only if it
    // crashes.
    UnloadForm(reference);  // nothing left to unload
}

// Changing window flags in Qt hides a shown widget, so the test checks that the window is visible
// again and has kept its place and size.
TEST(MakeTopmost, KeepsTheWindowOnTopWhereItWas) {
    QWidget form;
    form.setGeometry(30, 40, 200, 100);
    form.show();
    const QPoint place = form.pos();
    MakeTopmost(form);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.pos(), place);
    EXPECT_EQ(form.size(), QSize(200, 100));
}

TEST(ShowSystemInformation, WithoutAViewerSaysSoOnce) {
    testing::TempDir emptyFolder;
    testing::RecordingMessageBoxes messages;
    ShowSystemInformation(messages, SystemInformationPrograms(),
                          QString::fromStdString(emptyFolder.path().string()));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "System information is not available on this computer.");
    EXPECT_EQ(messages.shown[0].title, "Vocarra® Aptivane Scoring Program");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);

    // An empty PATH is no PATH: the system's own is not searched.
    messages.shown.clear();
    // sh is found on the system's own path, so one message here shows that an empty search path
    // does not fall back to it.
    ShowSystemInformation(messages, {QStringLiteral("sh")}, QString());
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST(ShowSystemInformation, StartsTheFirstViewerFoundWithoutAShell) {
    testing::TempDir folder;
    const auto marker = folder.path() / "started";
    // The second viewer of the list is the one there; its name has a blank
    // and a quote, which a shell would have split.
    const std::string viewer =
        folder.Write("viewer 'two'", "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/started\"\n");
    // Setting the permissions to owner_all makes the script executable, which it must be to be
    // found and started.
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    testing::RecordingMessageBoxes messages;
    ShowSystemInformation(
        messages, {QStringLiteral("viewer-one"), QStringLiteral("viewer 'two'")},
        QStringLiteral("/nonexistent:") + QString::fromStdString(folder.path().string()));
    // Finding a viewer shows no message at all.
    EXPECT_TRUE(messages.shown.empty());
    // The viewer starts asynchronously, so the test waits up to ten seconds for the marker. The
    // shell may create the marker before echo has written into it, hence the extra 100 ms wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 10000));
    QTest::qWait(100);
    QFile started(QString::fromStdString(marker.string()));
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // The script writes $#, its argument count, so "0" shows that the viewer was started with no
    // arguments.
    EXPECT_EQ(started.readAll().trimmed(), QByteArray("0"));  // no arguments
}

}  // namespace
}  // namespace zorv::ui
