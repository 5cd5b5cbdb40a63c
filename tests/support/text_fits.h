// Whether a window's texts fit their controls: the buttons, options and
// one-line labels whose text, in the control's own font, needs more room
// than the control gives it, by name.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>
#include <climits>
#include <string>
#include <vector>

#include "ui/picture_button.h"

namespace zorv::testing {

// A caption as drawn: "&&" is one "&", a single "&" marks the mnemonic.
inline QString DrawnText(QString text) {
    // The escaped pair is parked as \x01 so that removing the mnemonic marks leaves it alone.
    // Example: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save &
    // Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Returns one line per control whose text does not fit, giving its object name, its text, the size
// it needs and the size it has; an empty result means everything fits.
inline std::vector<std::string> ClippedTexts(QWidget& window) {
    std::vector<std::string> clipped;
    // Skips empty texts and controls hidden within the window. The drawn text's advance plus
    // `extraWidth` is compared with the control's width, and the font's line height with its
    // height. Example: 60 px of text with a 6 px button margin needs 72 px, so a 70 px wide button
    // is listed as needing 72 and having 70.
    const auto check = [&](QWidget* control, const QString& text, int extraWidth) {
        if (text.isEmpty() || !control->isVisibleTo(&window)) {
            return;
        }
        const QFontMetrics metrics(control->font());
        const int width = metrics.horizontalAdvance(DrawnText(text)) + extraWidth;
        const int height = metrics.height();
        if (width > control->width() || height > control->height()) {
            clipped.push_back(control->objectName().toStdString() + " \"" + text.toStdString() +
                              "\" needs " + std::to_string(width) + "x" + std::to_string(height) +
                              ", has " + std::to_string(control->width()) + "x" +
                              std::to_string(control->height()));
        }
    };
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // Picture buttons are measured with word wrap inside their rectangle, inset 4 px on every
        // side. The `continue` keeps them out of the one-line check below.
        if (auto* picture = dynamic_cast<ui::PictureButton*>(button)) {
            // The caption wraps below the picture, which gives way to it.
            const QRect area = picture->rect().adjusted(4, 4, -4, -4);
            const QRect needed = QFontMetrics(picture->font())
                                     .boundingRect(area,
                                                   Qt::AlignHCenter | Qt::AlignTop |
                                                       Qt::TextShowMnemonic | Qt::TextWordWrap,
                                                   picture->text());
            if (picture->isVisibleTo(&window) &&
                (needed.width() > area.width() || needed.height() > area.height())) {
                clipped.push_back(picture->objectName().toStdString() + " \"" +
                                  picture->text().toStdString() + "\" does not fit");
            }
            continue;
        }
        // Buttons with an icon are not measured at all.
        if (!button->icon().isNull()) {
            continue;  // the style lays an icon's caption out
        }
        QStyle* style = button->style();
        int extra = 0;
        // Room taken beside the text: indicator plus spacing for radio buttons and check boxes, a
        // margin on both sides for push buttons, and nothing for any other button kind.
        if (qobject_cast<QRadioButton*>(button) != nullptr) {
            extra = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, button);
        } else if (qobject_cast<QCheckBox*>(button) != nullptr) {
            extra = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                    style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        } else if (qobject_cast<QPushButton*>(button) != nullptr) {
            extra = 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        }
        check(button, button->text(), extra);
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Labels that wrap or show a pixmap are skipped. A one-line label loses its frame and its
        // margin on both sides.
        if (!label->wordWrap() && label->pixmap().isNull()) {
            check(label, label->text(), 2 * label->frameWidth() + 2 * label->margin());
        }
    }
    return clipped;
}

// Sets the application's font to `points` while it lives.
class ApplicationFontSize {
  public:
    // Keeps the application font as it was, then changes only its point size. The destructor puts
    // the saved font back, and copying is deleted so that restore runs once.
    explicit ApplicationFontSize(double points) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFontSize() { QApplication::setFont(saved_); }
    ApplicationFontSize(const ApplicationFontSize&) = delete;
    ApplicationFontSize& operator=(const ApplicationFontSize&) = delete;

  private:
    QFont saved_;
};

}  // namespace zorv::testing
