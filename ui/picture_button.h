// A push button that shows its picture above its caption, as the program's
// graphical buttons do.  The caption's "&" marks its access key.
#pragma once

#include <QIcon>
#include <QPushButton>

namespace zorv::ui {

class PictureButton : public QPushButton {
  public:
    PictureButton(const QString& caption, const QIcon& picture, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QIcon picture_;
};

}  // namespace zorv::ui
