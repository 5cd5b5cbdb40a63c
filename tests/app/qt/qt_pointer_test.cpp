/*
 * Tests QtPointer under an offscreen Qt application. A second ShowHourglass followed by one
 * RestorePointer leaves no override cursor, and zero-delay timers queued before each call have
 * fired when that call returns.
 */
#include "app/qt/qt_pointer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

namespace zorv {
namespace {

class QtPointerTest : public ::testing::Test {
  protected:
    // One application is built on the first call and shared by every test in the process. The
    // platform variable is set before it is built, so no display is needed.
    static QGuiApplication& App() {
        static int argc = 1;
        static char name[] = "qt_pointer_test";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static QGuiApplication app(argc, argv);
        return app;
    }
};

// With no override cursor set, the shape counts as the ordinary arrow.
Qt::CursorShape Shape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

TEST_F(QtPointerTest, HourglassUntilRestoredOnce) {
    App();
    QtPointer pointer;
    pointer.ShowHourglass();
    EXPECT_EQ(Shape(), Qt::WaitCursor);
    pointer.ShowHourglass();
    pointer.RestorePointer();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Pending events run inside both calls.
TEST_F(QtPointerTest, LetsPendingEventsRun) {
    App();
    QtPointer pointer;
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    pointer.ShowHourglass();
    EXPECT_EQ(ran, 1);
    QTimer::singleShot(0, [&] { ++ran; });
    pointer.RestorePointer();
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace zorv
