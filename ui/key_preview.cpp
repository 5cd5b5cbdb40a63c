#include "ui/key_preview.h"

#include <QApplication>

namespace zorv::ui {

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QKeyEvent&)> handler)
    : QObject(window), window_(window), handler_(std::move(handler)) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool KeyPreview::ProducesCharacter(const QKeyEvent& event) {
    if (event.text().isEmpty() || (event.modifiers() & Qt::AltModifier) != 0) {
        return false;
    }
    return event.key() != Qt::Key_Tab && event.key() != Qt::Key_Backtab;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) {
        return false;
    }
    auto* target = static_cast<QWidget*>(watched);
    if (target->window() != window_) {
        return false;
    }
    // A key goes first to the control with the focus and then up to the
    // parents of a control that ignored it; the window looks at it once, at
    // its first stop.
    QWidget* first = QApplication::focusWidget();
    if (first == nullptr || first->window() != window_) {
        first = window_;
    }
    if (target != first) {
        return false;
    }
    return handler_(static_cast<QKeyEvent&>(*event));
}

}  // namespace zorv::ui
