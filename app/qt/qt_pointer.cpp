/*
 * Sets and clears Qt's application-wide override cursor for the hourglass. Both steps are skipped
 * when the running application has no GUI, for example a core application or none at all.
 */
#include "app/qt/qt_pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace zorv {
namespace {

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void QtPointer::ShowHourglass() {
    if (!HasGuiApplication()) {
        return;
    }
    // Changing the top cursor instead of pushing another keeps the override stack one deep, so one
    // restore undoes any number of hourglasses.
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // Let the change be seen at once.
    QCoreApplication::processEvents();
}

void QtPointer::RestorePointer() {
    if (!HasGuiApplication()) {
        return;
    }
    // Pops every level, including ones pushed elsewhere, so the default pointer is always back
    // afterwards.
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
    QCoreApplication::processEvents();
}

}  // namespace zorv
