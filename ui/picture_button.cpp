/*
 * Draws a push button whose picture sits centred above its word-wrapped caption. The style paints
 * only the bare bevel; the picture, the caption and the focus frame are then painted by hand. The
 * "&" mnemonic in the caption becomes the button's shortcut.
 */
#include "ui/picture_button.h"

#include <QKeySequence>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace zorv::ui {

PictureButton::PictureButton(const QString& caption, const QIcon& picture, QWidget* parent)
    : QPushButton(caption, parent), picture_(picture) {
    // The caption is painted by hand below, so the button keeps its text
    // (for tests and accessibility) but the style does not draw it.
    setShortcut(QKeySequence::mnemonic(caption));
}

// A fixed 120 by 64 pixels, whatever the caption.
QSize PictureButton::sizeHint() const {
    return {120, 64};
}

void PictureButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared from the option so the style draws the bevel alone.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect area = rect().adjusted(4, 4, -4, -4);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextWordWrap;
    const int textHeight = fontMetrics().boundingRect(area, flags, text()).height();
    // The picture gets the height the caption leaves, minus a 4-pixel gap, and is capped at 40 and
    // at the area's width. For example, at 120 by 64 the area is 112 by 56; a 16-pixel caption
    // leaves a 36-pixel picture at x 42, and top stays 4.
    const int pictureSide =
        std::max(0, std::min({area.width(), area.height() - textHeight - 4, 40}));
    const int top = area.top() + std::max(0, (area.height() - pictureSide - textHeight - 4) / 2);
    const QRect pictureArea(area.left() + (area.width() - pictureSide) / 2, top, pictureSide,
                            pictureSide);
    // A disabled button draws its picture in the icon's disabled mode.
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    picture_.paint(&painter, pictureArea, Qt::AlignCenter, mode);

    const QRect textArea(area.left(), pictureArea.bottom() + 2, area.width(),
                         area.bottom() - pictureArea.bottom() - 2);
    painter.drawItemText(textArea,
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextWordWrap,
                         palette(), isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

}  // namespace zorv::ui
