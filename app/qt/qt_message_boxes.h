// Message boxes shown as real dialogs (Qt Widgets).
#pragma once

#include <QPointer>
#include <QWidget>

#include "base/message_box.h"

namespace zorv {

class QtMessageBoxes : public MessageBoxes {
  public:
    // Boxes are owned by the active window when there is one, else by `parent`.
    explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}

    // Shows `message` modally; a box without a title of its own carries the
    // application's title.
    MessageAnswer Show(const Message& message) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace zorv
