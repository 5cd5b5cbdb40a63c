/*
 * Shows Qt's file dialogs modally to open a file, choose a folder or save a file. Each returns the
 * first selected path, or nothing when the user cancels. A filter string of descriptions and
 * patterns, separated by "|", is turned into Qt name filters by NameFilters. SetNameFilters
 * installs those filters on the dialog and selects the first one. Each dialog is parented to the
 * given widget and lives only for the call.
 */
#include "app/qt/qt_file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace zorv {

QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Removes one trailing bracketed group and the spaces around it from the description, so the
    // patterns it already names are not shown twice once the real patterns are appended.
    static const QRegularExpression patternInBrackets(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(patternInBrackets);
        // SkipEmptyParts drops the empty piece that a trailing ";" leaves, so no blank pattern
        // reaches the brackets.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

namespace {

// The dialog's name filters from `filter`, the first one selected.
void SetNameFilters(QFileDialog& dialog, const QString& filter) {
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) {
        dialog.selectNameFilter(filters.front());
    }
}

}  // namespace

std::optional<QString> QtFileDialogs::ChooseFileToOpen(QWidget& owner, const QString& title,
                                                       const QString& filter,
                                                       const QString& initialFolder) {
    QFileDialog dialog(&owner, title, initialFolder);
    dialog.setObjectName(QStringLiteral("OpenFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    SetNameFilters(dialog, filter);
    // A dialog that was accepted but yields no path is treated the same as a cancelled one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtFileDialogs::ChooseFolder(QWidget& owner, const QString& title,
                                                   const QString& initialFolder) {
    QFileDialog dialog(&owner, title, initialFolder);
    dialog.setObjectName(QStringLiteral("FolderDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // ShowDirsOnly hides plain files, so only folders can be picked.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

std::optional<QString> QtFileDialogs::ChooseFileToSave(QWidget& owner, const QString& title,
                                                       const QString& filter,
                                                       const QString& initialPath) {
    QFileDialog dialog(&owner, title, initialPath);
    dialog.setObjectName(QStringLiteral("SaveFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    SetNameFilters(dialog, filter);
    // Preselects the initial path, so its name appears ready to accept or edit.
    dialog.selectFile(initialPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front();
}

}  // namespace zorv
