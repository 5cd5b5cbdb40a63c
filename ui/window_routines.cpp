/*
 * Implements helpers that place, raise and close top-level widgets, plus a launcher for a
 * system-information program that falls back to a message box. CenterForm turns a name into the
 * screen or another window and hands the latter to CenterFormOnForm.
 */
#include "ui/window_routines.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "ui/program_texts.h"

namespace zorv::ui {

void MakeTopmost(QWidget& form) {
    const bool wasVisible = form.isVisible();
    const QPoint place = form.pos();
    form.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Changing a window's flags hides it; put it back where it was.
    form.move(place);
    if (wasVisible) {
        form.show();
    }
}

void CenterForm(QWidget& form, const QString& formName) {
    const QString name = formName.trimmed().toUpper();
    // An empty name centres on the screen the form is on, else the primary screen; with neither,
    // the form stays put.
    if (name.isEmpty()) {
        const QScreen* screen =
            form.screen() != nullptr ? form.screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return;
        }
        const QRect area = screen->geometry();
        const QSize size = form.frameGeometry().size();
        // Example: a 1920x1080 screen at 0,0 and a 400x300 frame give 960-200=760 and 540-150=390.
        form.move(area.left() + area.width() / 2 - size.width() / 2,
                  area.top() + area.height() / 2 - size.height() / 2);
        return;
    }
    // Only the first match counts, and the form itself is skipped so it is never centred on
    // itself.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &form && other->objectName().trimmed().toUpper() == name) {
            CenterFormOnForm(form, *other);
            return;
        }
    }
}

void CenterFormOnForm(QWidget& form, const QWidget& other) {
    const QRect place = other.frameGeometry();
    const QSize size = form.frameGeometry().size();
    form.move(place.left() + place.width() / 2 - size.width() / 2,
              place.top() + place.height() / 2 - size.height() / 2);
}

void UnloadForm(QWidget*& form) {
    if (form != nullptr) {
        form->close();
        // Clearing the caller's pointer marks the form as unloaded; a null pointer is ignored.
        form = nullptr;
    }
}

QStringList SystemInformationPrograms() {
    return {QStringLiteral("hardinfo"),
            QStringLiteral("gnome-system-monitor"),
            QStringLiteral("ksysguard"),
            QStringLiteral("plasma-systemmonitor"),
            QStringLiteral("mate-system-monitor"),
            QStringLiteral("xfce4-taskmanager")};
}

void ShowSystemInformation(MessageBoxes& messageBoxes, const QStringList& programs,
                           const QString& searchPath) {
    // Empty entries are dropped; when no folder remains, no program is tried and the message
    // follows.
    const QStringList folders = searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // findExecutable searches the system's PATH when given no folders.
    for (const QString& program : folders.isEmpty() ? QStringList() : programs) {
        const QString path = QStandardPaths::findExecutable(program, folders);
        // A program that is found but fails to start does not end the search; the next one is
        // tried.
        if (!path.isEmpty() && QProcess::startDetached(path, {})) {
            return;
        }
    }
    Message message;
    message.icon = MessageIcon::None;
    message.title = kApplicationTitle;
    message.text = kSystemInformationUnavailable;
    message.buttons = MessageButtons::Ok;
    messageBoxes.Show(message);
}

}  // namespace zorv::ui
