// The hidden window that owns the Open command's file dialog while the
// command runs: loaded for the command, centred over the main window so that
// the dialog appears there, never shown, and unloaded when the command ends.
#pragma once

#include <QWidget>

namespace zorv::ui {

inline constexpr char kCommonDialogWindowCaption[] = "Open File";

class CommonDialogWindow : public QWidget {
  public:
    // Loads the window as a window of its own belonging to `mainWindow` and
    // centres it over `mainWindow`.
    explicit CommonDialogWindow(QWidget& mainWindow);
};

}  // namespace zorv::ui
