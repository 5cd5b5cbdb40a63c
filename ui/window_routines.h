// General window and system routines.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "base/message_box.h"

namespace zorv::ui {

// Keeps `form` above every window that is not itself kept on top, without
// moving or resizing it.
void MakeTopmost(QWidget& form);

// Centres `form` on the screen when `formName`, trimmed, is empty.  Otherwise
// centres it on the first open top-level window whose object name, trimmed
// and without regard to case, equals the trimmed name; when no such window is
// open the form stays where it is.
void CenterForm(QWidget& form, const QString& formName);

// Centres `form` on `other`.
void CenterFormOnForm(QWidget& form, const QWidget& other);

// Closes `form` (its closing handlers run) and sets the reference to nothing.
void UnloadForm(QWidget*& form);

inline constexpr char kSystemInformationUnavailable[] =
    "System information is not available on this computer.";

// The system-information programs looked for on PATH, in this order.
QStringList SystemInformationPrograms();

// Starts the first of `programs` found on `searchPath` (a PATH-style list of
// folders), as a program of its own with no arguments and no shell.  When
// none is found or it cannot be started, shows "System information is not
// available on this computer." with an OK button, no icon and the
// application's title.
void ShowSystemInformation(MessageBoxes& messageBoxes,
                           const QStringList& programs = SystemInformationPrograms(),
                           const QString& searchPath = QString::fromLocal8Bit(qgetenv("PATH")));

}  // namespace zorv::ui
