#include "ui/examinee_list_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "examinee/codepage.h"
#include "examinee/selection_tools.h"

namespace zorv::ui {

namespace {

constexpr int kColumnCount = 4;
constexpr int kUniqueIdColumn = 3;

QString FromWindows1252(std::string_view text) {
    const std::string utf8 = Windows1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Paints a highlighted row as the style paints a selected one; the view's own
// selection is switched off, since highlights are the list's data.
class HighlightDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state.setFlag(QStyle::State_Selected,
                              index.data(ExamineeListModel::kHighlightRole).toBool());
    }
};

}  // namespace

ExamineeListModel::ExamineeListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ExamineeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ExamineeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ExamineeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return FromWindows1252(
                ListRowColumn(rows_[row], static_cast<std::size_t>(index.column())));
        case kHighlightRole:
            return highlighted_[row] != 0;
        default:
            return {};
    }
}

QVariant ExamineeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumnCount) {
        return QString::fromLatin1(kListHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ExamineeListModel::SetRowText(int row, std::string text) {
    rows_[static_cast<std::size_t>(row)] = std::move(text);
    NoteChanged(row);
}

void ExamineeListModel::SetHighlight(int row, bool highlighted) {
    auto& flag = highlighted_[static_cast<std::size_t>(row)];
    if ((flag != 0) != highlighted) {
        flag = highlighted ? 1 : 0;
        NoteChanged(row);
    }
}

void ExamineeListModel::ReplaceRows(std::vector<std::string> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    highlighted_.assign(rows_.size(), 0);
    firstChanged_ = lastChanged_ = -1;
    endResetModel();
}

void ExamineeListModel::Sort(const std::string& keys) {
    AnnounceChanges();
    const auto order = SortOrder(rows_, keys);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::string> rows;
    std::vector<unsigned char> highlighted;
    std::vector<int> newRow(order.size());
    rows.reserve(order.size());
    highlighted.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rows.push_back(std::move(rows_[order[i]]));
        highlighted.push_back(highlighted_[order[i]]);
        newRow[order[i]] = static_cast<int>(i);
    }
    rows_ = std::move(rows);
    highlighted_ = std::move(highlighted);
    // The view's current row moves with its examinee.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after.append(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ExamineeListModel::NoteChanged(int row) {
    if (firstChanged_ < 0 || row < firstChanged_) {
        firstChanged_ = row;
    }
    if (row > lastChanged_) {
        lastChanged_ = row;
    }
    if (!announcementPosted_) {
        announcementPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                announcementPosted_ = false;
                AnnounceChanges();
            },
            Qt::QueuedConnection);
    }
}

void ExamineeListModel::AnnounceChanges() {
    if (firstChanged_ < 0) {
        return;
    }
    const QModelIndex first = index(firstChanged_, 0);
    const QModelIndex last = index(lastChanged_, kColumnCount - 1);
    firstChanged_ = lastChanged_ = -1;
    emit dataChanged(first, last);
}

ExamineeListWidget::ExamineeListWidget(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    setItemDelegate(new HighlightDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);

    // Rows of one fixed height, so that a long list is laid out at once.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kUniqueIdColumn; ++column) {
        header->resizeSection(column, kListColumnWidths[column]);
    }
    header->setStretchLastSection(true);
    setColumnHidden(kUniqueIdColumn, true);

    connect(this, &QAbstractItemView::clicked, this, [this] { emit RowClicked(); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { emit HeaderClicked(column); });
}

std::int32_t ExamineeListWidget::RowCount() const {
    return model_.rowCount();
}

const std::string& ExamineeListWidget::RowText(std::int32_t row) const {
    return model_.RowText(row);
}

void ExamineeListWidget::SetRowText(std::int32_t row, std::string text) {
    model_.SetRowText(row, std::move(text));
}

void ExamineeListWidget::SetHighlight(std::int32_t row, bool highlighted) {
    model_.SetHighlight(row, highlighted);
}

std::int32_t ExamineeListWidget::CurrentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ExamineeListWidget::SetViewPosition(std::int32_t row) {
    if (row >= 0 && row < RowCount()) {
        scrollTo(model_.index(row, 1), QAbstractItemView::PositionAtTop);
    }
}

void ExamineeListWidget::Redraw() {
    model_.AnnounceChanges();
    viewport()->update();
}

void ExamineeListWidget::SetSortKeys(const std::string& keys) {
    sortKeys_ = keys;
}

void ExamineeListWidget::Sort() {
    model_.Sort(sortKeys_);
}

void ExamineeListWidget::ReplaceRows(std::vector<std::string> rows) {
    model_.ReplaceRows(std::move(rows));
}

void ExamineeListWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid()) {
        emit RowClicked();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace zorv::ui
