/*
 * Builds the unshown window that owns the Open file dialog, sized 320 by 240 and centred over the
 * main window.
 */
#include "ui/common_dialog_window.h"

#include "ui/window_routines.h"

namespace zorv::ui {

CommonDialogWindow::CommonDialogWindow(QWidget& mainWindow) : QWidget(&mainWindow, Qt::Window) {
    setObjectName(QStringLiteral("CommonDialogWindow"));
    setWindowTitle(QString::fromLatin1(kCommonDialogWindowCaption));
    resize(320, 240);
    CenterFormOnForm(*this, mainWindow);
}

}  // namespace zorv::ui
