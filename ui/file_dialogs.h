// The common file dialog and the folder chooser, always through this
// interface so that tests can read what is asked and answer it.
#pragma once

#include <QString>
#include <QStringList>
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
};

// The dialogs shown for real.
class QtFileDialogs final : public FileDialogs {
  public:
    std::optional<QString> ChooseFileToOpen(QWidget& owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialFolder) override;
    std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                        const QString& initialFolder) override;
};

// The name filters of a dialog for a filter of description and pattern pairs:
// one entry per pair, the description with the pair's patterns in brackets.
// The pattern "*.*" means every file, with or without an extension, so it
// becomes "*": "All Files (*.*)|*.*" gives "All Files (*)".
QStringList NameFilters(const QString& filter);

}  // namespace zorv::ui
