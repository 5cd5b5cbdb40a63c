// Lets a window see every key before its controls do: key presses aimed at
// the window or any control inside it go to `handler` first, with the
// control they are aimed at; it returns true to swallow the key.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace zorv::ui {

class KeyPreview : public QObject {
  public:
    KeyPreview(QWidget* window, std::function<bool(QWidget& target, QKeyEvent&)> handler);
    ~KeyPreview() override;

    // True for a key that produces a character, as a key press in the window
    // reports it: a printable character, Escape, Backspace or a Ctrl+letter.
    // Tab moves the focus and Alt combinations are access keys; neither counts.
    static bool ProducesCharacter(const QKeyEvent& event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<bool(QWidget& target, QKeyEvent&)> handler_;
};

}  // namespace zorv::ui
