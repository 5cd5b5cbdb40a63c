#include "ui/key_preview.h"

#include <QApplication>

namespace zorv::ui {

KeyPreview::KeyPreview(QWidget* window, std::function<bool(QWidget& target, QKeyEvent&)> handler)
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
    // A key that a control ignores travels on to its parents and passes here
    // again; handlers swallow every key they act on, so none acts twice.
    return handler_(*target, static_cast<QKeyEvent&>(*event));
}

}  // namespace zorv::ui
