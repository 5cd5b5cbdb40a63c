// The common file dialog and the folder chooser, always through this
// interface so that tests can read what is asked and answer it; the desktop
// program hands the windows the real dialogs (QtFileDialogs, in app/qt).
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace zorv::ui {

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // Shows a modal dialog owned by `owner` for choosing one existing file in
    // an existing folder.  `filter` holds pairs of description and pattern
    // with "|" between all of them ("Text (*.txt)|*.txt|All Files (*.*)|*.*");
    // the first pair is selected.  Returns the chosen file's full path, or
    // nothing when the user cancelled.
    virtual std::optional<QString> ChooseFileToOpen(QWidget& owner, const QString& title,
                                                    const QString& filter,
                                                    const QString& initialFolder) = 0;

    // Shows a modal folder chooser owned by `owner` that opens in
    // `initialFolder`.  Returns the chosen folder's full path, or nothing
    // when the user cancelled.
    virtual std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                                const QString& initialFolder) = 0;

    // Shows a modal dialog owned by `owner` for naming a file to save,
    // opening with `initialPath` (its folder and the name proposed); `filter`
    // as above.  Choosing a file that exists is confirmed in the dialog
    // itself.  Returns the chosen path, or nothing when the user cancelled.
    virtual std::optional<QString> ChooseFileToSave(QWidget& owner, const QString& title,
                                                    const QString& filter,
                                                    const QString& initialPath) = 0;
};

}  // namespace zorv::ui
