/*
 * Shows a Message as a modal QMessageBox and maps the button pressed back to a MessageAnswer. Two
 * helpers translate the program's icon and answer values to Qt's. The buttons choice also decides
 * which button Escape presses. The box is parented to the active window when there is one, else to
 * the widget given at construction.
 */
#include "app/qt/qt_message_boxes.h"

#include <QApplication>
#include <QMessageBox>

#include "ui/program_texts.h"

namespace zorv {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Information:
            return QMessageBox::Information;
        // None breaks out to NoIcon below, as would any value outside the enum.
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQtButton(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Ok:
            return QMessageBox::Ok;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Yes:
            return QMessageBox::Yes;
        case MessageAnswer::No:
            return QMessageBox::No;
    }
    // An answer outside the enum makes Ok the default button.
    return QMessageBox::Ok;
}

}  // namespace

MessageAnswer QtMessageBoxes::Show(const Message& message) {
    QWidget* owner = QApplication::activeWindow();
    if (owner == nullptr) {
        // parent_ is a QPointer, so it is null once that widget has been destroyed, and the box
        // then has no owner.
        owner = parent_;
    }
    QMessageBox box(owner);
    box.setIcon(ToQtIcon(message.icon));
    box.setWindowTitle(
        QString::fromUtf8(message.title.empty() ? ui::kApplicationTitle : message.title.c_str()));
    // Texts break their lines with CR LF; the box wants "\n".
    box.setText(QString::fromUtf8(message.text.c_str())
                    .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Plain text keeps characters such as "<" in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (message.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    box.setDefaultButton(ToQtButton(message.defaultAnswer));
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        // Ok, or any other result, is read as No in a Yes/No box, so that box only ever answers
        // with one of its own two buttons.
        default:
            return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

}  // namespace zorv
