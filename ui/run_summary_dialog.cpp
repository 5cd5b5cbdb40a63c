/*
 * Builds the end-of-run message box from a RunSummary and reports whether "Open Folder" was
 * chosen. RunSummaryText joins the summary lines and adds the closing sentence about unfinished
 * examinees. The dialog picks a warning or an information icon by that count, and adds "Open
 * Folder" only when reports were saved.
 */
#include "ui/run_summary_dialog.h"

#include <QPushButton>

namespace zorv::ui {

std::string RunSummaryText(const RunSummary& summary) {
    std::string text;
    for (const auto& line : RunSummaryLines(summary)) {
        // Lines are joined with line breaks and the full stop goes after the last one: lines "A"
        // and "B" with no unfinished examinees give "A\nB.".
        text += text.empty() ? "" : "\n";
        text += line;
    }
    if (summary.unfinished > 0) {
        text += std::string(".\n") + kStayMarkedText;
    } else if (!text.empty()) {
        text += ".";
    }
    return text;
}

RunSummaryDialog::RunSummaryDialog(const RunSummary& summary, QWidget* owner)
    : QMessageBox(summary.unfinished > 0 ? QMessageBox::Warning : QMessageBox::Information,
                  QString::fromUtf8(kRunSummaryTitle),
                  QString::fromStdString(RunSummaryText(summary)), QMessageBox::Ok, owner) {
    setObjectName(QStringLiteral("RunSummary"));
    // Plain text: a folder's name is shown as it is, never as markup.
    setTextFormat(Qt::PlainText);
    // Only runs that save reports get "Open Folder", so openFolder_ stays null for print-only or
    // view-only runs.
    if (summary.output == ReportOutput::Save || summary.output == ReportOutput::PrintSave) {
        openFolder_ = addButton(QString::fromUtf8(kOpenFolderButton), QMessageBox::ActionRole);
        openFolder_->setObjectName(QStringLiteral("cmdOpenFolder"));
    }
    // Enter and Escape both choose OK, so only a click on "Open Folder" opens the folder.
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
}

bool ShowRunSummaryDialog(QWidget& owner, const RunSummary& summary) {
    RunSummaryDialog dialog(summary, &owner);
    dialog.exec();
    // The null check keeps a run that saved nothing from matching a null clicked button.
    return dialog.OpenFolderButton() != nullptr &&
           dialog.clickedButton() == dialog.OpenFolderButton();
}

}  // namespace zorv::ui
