// A status panel's label: it shows its whole text when it fits, and
// otherwise the text cut at the end with an ellipsis, the whole text then
// being its tooltip (unless the panel has a tooltip of its own).  Its text()
// stays the whole text; it never asks for more width than a few characters,
// so a long text cannot push the panels beside it out of the window.
#pragma once

#include <QLabel>

namespace zorv::ui {

class ElidingLabel : public QLabel {
  public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as it is drawn: whole, or cut with an ellipsis.
    QString ShownText() const;
    bool Elided() const { return ShownText() != text(); }
    // The tooltip shown on hovering: the panel's own, else the whole text
    // when it is cut, else none.
    QString ShownToolTip() const;

    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace zorv::ui
