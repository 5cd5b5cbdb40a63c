// The message a scoring run ends with: what it made (reports saved and where,
// printed or viewed) and the examinees it did not finish, which stay marked;
// with "Open Folder" (when the run saved reports) and "OK".
#pragma once

#include <QMessageBox>
#include <string>

#include "reports/scoring_run.h"

namespace zorv::ui {

inline constexpr char kRunSummaryTitle[] = "Score Reports";
inline constexpr char kOpenFolderButton[] = "Open Folder";
inline constexpr char kStayMarkedText[] =
    "They stay marked in the list, so that you can run them again.";

// The dialog's text (UTF-8): the run's summary lines, and when examinees were
// not finished, that they stay marked.
std::string RunSummaryText(const RunSummary& summary);

class RunSummaryDialog : public QMessageBox {
  public:
    RunSummaryDialog(const RunSummary& summary, QWidget* owner);
    // The "Open Folder" button, or nullptr when the run saves nothing.
    QAbstractButton* OpenFolderButton() const { return openFolder_; }

  private:
    QAbstractButton* openFolder_ = nullptr;
};

// Shows the dialog modally over `owner`; true when the user chose "Open
// Folder".
bool ShowRunSummaryDialog(QWidget& owner, const RunSummary& summary);

}  // namespace zorv::ui
