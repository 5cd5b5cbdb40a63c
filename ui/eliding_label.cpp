/*
 * Draws a label's text cut at the end with an ellipsis when it does not fit, and offers the whole
 * text as a tooltip only then. ShownText feeds painting, Elided and the tooltip, so all three
 * agree on one available width.
 */
#include "ui/eliding_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

namespace zorv::ui {

ElidingLabel::ElidingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

QString ElidingLabel::ShownText() const {
    // Margins and a positive indent are taken off both sides, as paintEvent does, and the result
    // is clamped at zero.
    const int width = contentsRect().width() - 2 * margin() - 2 * std::max(indent(), 0);
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(width, 0));
}

QString ElidingLabel::ShownToolTip() const {
    if (!toolTip().isEmpty()) {
        return toolTip();
    }
    return Elided() ? text() : QString();
}

QSize ElidingLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    // Caps the minimum width at a few characters plus frame and margins, so a layout can shrink
    // the label instead of widening the window.
    size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("Wxyz…")) +
                                             2 * frameWidth() + 2 * margin()));
    return size;
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0) {
        area.adjust(indent(), 0, -indent(), 0);
    }
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), ShownText(), foregroundRole());
}

bool ElidingLabel::event(QEvent* event) {
    // Only when the label has no tooltip of its own; returning true keeps QLabel from handling it,
    // and the ignored event with hideText removes a tooltip that no longer applies.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (Elided()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}

}  // namespace zorv::ui
