// What the splash and special-notices windows share: shown modally during
// start-up, each goes on only through its continue button; leaving it in any
// other way (a key that produces a character, the close box, the window
// menu) ends the program.
#pragma once

#include <QDialog>
#include <functional>

#include "base/pointer.h"

namespace zorv::ui {

// Ends the program (the closing routine); `databaseFlag` asks for the
// occupations database to be closed first.  It returns only when something
// went wrong inside it.
using CloseApplicationCall = std::function<void(bool databaseFlag)>;

class KeyPreview;

class StartupWindow : public QDialog {
  public:
    // True: unloading the window ends the program.
    bool EndOnUnload() const { return endOnUnload_; }

  protected:
    StartupWindow(Pointer& pointer, CloseApplicationCall closeApplication, QWidget* parent);

    // The continue button: the window unloads and start-up goes on.
    void Continue();
    // A key that produces a character, wherever the focus is: the window
    // unloads and the program ends.
    bool PreviewKey(QWidget& target, QKeyEvent& event);

    // Unloading, whatever its cause: the hourglass, then the end of the
    // program unless the continue button was used.
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

    // True when Enter aimed at `target` presses a button rather than
    // producing a character.
    virtual bool EnterPressesButton(const QWidget& target) const = 0;

    // The closing routine, for errors that end the program.
    void CloseApplication(bool databaseFlag) { closeApplication_(databaseFlag); }

    Pointer& pointer_;
    bool endOnUnload_ = true;

  private:
    void Unloading();

    CloseApplicationCall closeApplication_;
    bool unloading_ = false;
};

}  // namespace zorv::ui
