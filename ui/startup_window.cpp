/*
 * Implements the shared start-up window. The key preview made in the constructor sends keystrokes
 * to PreviewKey, and every way of leaving reaches Unloading through done or closeEvent, which ends
 * the program unless Continue cleared endOnUnload_ first.
 */
#include "ui/startup_window.h"

#include <QCloseEvent>

#include "ui/key_preview.h"
#include "ui/window_routines.h"

namespace zorv::ui {

StartupWindow::StartupWindow(Pointer& pointer, CloseApplicationCall closeApplication,
                             QWidget* parent)
    : QDialog(parent), pointer_(pointer), closeApplication_(std::move(closeApplication)) {
    new KeyPreview(this,
                   [this](QWidget& target, QKeyEvent& event) { return PreviewKey(target, event); });
}

void StartupWindow::Continue() {
    endOnUnload_ = false;
    // UnloadForm nulls the pointer it is given, so it gets a local copy rather than this.
    QWidget* self = this;
    UnloadForm(self);
}

bool StartupWindow::PreviewKey(QWidget& target, QKeyEvent& event) {
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
        EnterPressesButton(target)) {
        return false;
    }
    if (!KeyPreview::ProducesCharacter(event)) {
        return false;
    }
    endOnUnload_ = true;
    QWidget* self = this;
    UnloadForm(self);
    return true;
}

void StartupWindow::Unloading() {
    // Runs once, however many of done and closeEvent reach it.
    if (unloading_) {
        return;
    }
    unloading_ = true;
    pointer_.ShowHourglass();
    if (endOnUnload_) {
        closeApplication_(false);
    }
}

void StartupWindow::done(int result) {
    Unloading();
    QDialog::done(result);
}

void StartupWindow::closeEvent(QCloseEvent* event) {
    Unloading();
    QDialog::closeEvent(event);
    event->accept();
}

}  // namespace zorv::ui
