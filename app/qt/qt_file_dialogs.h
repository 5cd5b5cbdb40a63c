// The common file dialog and the folder chooser shown for real (Qt Widgets).
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "ui/file_dialogs.h"

namespace zorv {

class QtFileDialogs final : public ui::FileDialogs {
  public:
    std::optional<QString> ChooseFileToOpen(QWidget& owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialFolder) override;
    std::optional<QString> ChooseFolder(QWidget& owner, const QString& title,
                                        const QString& initialFolder) override;
    std::optional<QString> ChooseFileToSave(QWidget& owner, const QString& title,
                                            const QString& filter,
                                            const QString& initialPath) override;
};

// The name filters of a dialog for a filter of description and pattern pairs:
// one entry per pair, the description with the pair's patterns in brackets.
// The pattern "*.*" means every file, with or without an extension, so it
// becomes "*": "All Files (*.*)|*.*" gives "All Files (*)".
QStringList NameFilters(const QString& filter);

}  // namespace zorv
