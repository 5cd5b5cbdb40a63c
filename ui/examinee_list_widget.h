// The main window's examinee list: a multi-column list whose rows are single
// texts with ":" between the columns.  It shows the columns "Selected",
// "Identification #" and "Name" and hides "UniqueID", highlights rows
// independently of their marks, reports a click on a row (or Space on the
// current row) and a click on a column header, and sorts by a sort
// keys.  Rows live as texts in a model, so a list of many thousand
// examinees loads and redraws at once.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <string>
#include <vector>

#include "examinee/examinee_list.h"

namespace zorv::ui {

// Column headers and widths (pixels); the fourth column is hidden.
inline constexpr const char* kListHeaders[] = {"Selected", "Identification #", "Name", "UniqueID"};
inline constexpr int kListColumnWidths[] = {65, 95, 100, 0};

// The rows as Windows-1252 texts and a highlight per row.  Changes to single
// rows are gathered and announced to the view once the program returns to
// its event loop or asks for a redraw, so that marking every row of a long
// list costs one repaint.
class ExamineeListModel : public QAbstractTableModel {
  public:
    // The data role that tells whether a row is highlighted (a bool).
    static constexpr int kHighlightRole = Qt::UserRole + 1;

    explicit ExamineeListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const std::string& RowText(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    void SetRowText(int row, std::string text);
    bool Highlighted(int row) const { return highlighted_[static_cast<std::size_t>(row)] != 0; }
    void SetHighlight(int row, bool highlighted);
    void ReplaceRows(std::vector<std::string> rows);
    // Sorts the rows by `keys`; each highlight moves with its row.
    void Sort(const std::string& keys);
    // Announces the gathered changes now.
    void AnnounceChanges();

  private:
    void NoteChanged(int row);

    std::vector<std::string> rows_;
    std::vector<unsigned char> highlighted_;
    int firstChanged_ = -1;
    int lastChanged_ = -1;
    bool announcementPosted_ = false;
};

class ExamineeListWidget : public QTableView, public ExamineeList {
    Q_OBJECT

  public:
    explicit ExamineeListWidget(QWidget* parent = nullptr);

    std::int32_t RowCount() const override;
    const std::string& RowText(std::int32_t row) const override;
    void SetRowText(std::int32_t row, std::string text) override;
    void SetHighlight(std::int32_t row, bool highlighted) override;
    std::int32_t CurrentRow() const override;
    void SetViewPosition(std::int32_t row) override;
    void Redraw() override;
    std::string SortKeys() const override { return sortKeys_; }
    void SetSortKeys(const std::string& keys) override;
    void Sort() override;
    void ReplaceRows(std::vector<std::string> rows) override;

    bool Highlighted(std::int32_t row) const { return model_.Highlighted(row); }
    ExamineeListModel& Model() { return model_; }

  signals:
    // The user clicked a row (it is now the current row) or pressed Space on
    // the current row.
    void RowClicked();
    // The user clicked the header of `column` (0 for the first) with the
    // left mouse button.
    void HeaderClicked(int column);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ExamineeListModel model_;
    std::string sortKeys_;
};

}  // namespace zorv::ui
