/*
 * Shows examinee rows, held as Windows-1252 texts with a highlight flag per row, in a table model
 * behind a table view. The widget's setters pass to the model, which widens a pending changed-row
 * range in NoteChanged and posts one queued AnnounceChanges that emits a single dataChanged for
 * it; Redraw and Sort flush the range at once. A delegate paints highlighted rows as selected and
 * frames the current row while the view has focus. Clicks, Space and header clicks leave the
 * widget as its RowClicked and HeaderClicked signals.
 */
#include "ui/examinee_list_widget.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "examinee/codepage.h"
#include "examinee/selection_tools.h"

namespace zorv::ui {

namespace {

constexpr int kColumnCount = 4;
// The hidden column; the visible ones are 0 to 2, so the delegate closes the current-row frame at
// column 2.
constexpr int kUniqueIdColumn = 3;

// Rows stay stored as Windows-1252 bytes and are converted to UTF-8 each time the view asks for
// text.
QString FromWindows1252(std::string_view text) {
    const std::string utf8 = Windows1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Paints a highlighted row as the style paints a selected one; the view's own
// selection is switched off, since highlights are the list's data.  The mark
// is the model's check state for assistive technology only: no check box is
// drawn beside the "x".  While the list has the focus, the current row (the
// one Space marks) is framed across all its columns.
class HighlightDelegate : public QStyledItemDelegate {
  public:
    explicit HighlightDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QModelIndex current = view_->currentIndex();
        // The cell is drawn as usual first; the frame is added only to cells of the current row,
        // and only while the view holds the focus.
        if (!view_->hasFocus() || !current.isValid() || current.row() != index.row()) {
            return;
        }
        painter->save();
        QPen pen(option.palette.color(QPalette::Active, QPalette::Highlight));
        pen.setWidth(2);
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        // Inset by a pixel at the top, right and bottom so the two-pixel dotted lines stay within
        // the cell.
        const QRect r = option.rect.adjusted(0, 1, -1, -1);
        // Every cell draws the top and bottom edges, the first column adds the left edge and the
        // last visible column the right, so the cells together form one rectangle across the row.
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0) {
            painter->drawLine(r.topLeft(), r.bottomLeft());
        }
        if (index.column() == kUniqueIdColumn - 1) {
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->restore();
    }

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Selected state comes from the model's highlight; focus and check indicator are cleared
        // so neither a focus rectangle nor a check box is drawn.
        option->state.setFlag(QStyle::State_Selected,
                              index.data(ExamineeListModel::kHighlightRole).toBool());
        option->state.setFlag(QStyle::State_HasFocus, false);
        option->features.setFlag(QStyleOptionViewItem::HasCheckIndicator, false);
    }

  private:
    QAbstractItemView* view_;
};

}  // namespace

ExamineeListModel::ExamineeListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ExamineeListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ExamineeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ExamineeListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give no data.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The tooltip repeats the column's part of the row text, so a cut cell can be read
            // whole.
            return FromWindows1252(
                ListRowColumn(rows_[row], static_cast<std::size_t>(index.column())));
        case kHighlightRole:
            // highlighted_ is kept as long as rows_ by ReplaceRows and Sort, so a valid row
            // indexes it too.
            return highlighted_[row] != 0;
        case Qt::FontRole:
            // A marked row stands out from the others in bold, whether
            // highlighted or not.
            if (IsMarked(rows_[row])) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::CheckStateRole:
            if (index.column() == 0) {
                // Only column 0 carries the check state, matching the checkable flag that flags()
                // sets there.
                return IsMarked(rows_[row]) ? Qt::Checked : Qt::Unchecked;
            }
            return {};
        default:
            return {};
    }
}

Qt::ItemFlags ExamineeListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;  // read by assistive technology
    }
    return flags;
}

bool ExamineeListModel::setData(const QModelIndex&, const QVariant&, int) {
    return false;  // marks change only through the list's own commands
}

QVariant ExamineeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumnCount) {
        // The range check keeps the index within kListHeaders' four entries.
        return QString::fromLatin1(kListHeaders[section]);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// row must lie in 0 to RowCount() - 1; the change is only recorded here and reaches the view at
// the next announcement.
void ExamineeListModel::SetRowText(int row, std::string text) {
    rows_[static_cast<std::size_t>(row)] = std::move(text);
    NoteChanged(row);
}

void ExamineeListModel::SetHighlight(int row, bool highlighted) {
    auto& flag = highlighted_[static_cast<std::size_t>(row)];
    // Only a real change is recorded, so setting the same highlight again costs no repaint.
    if ((flag != 0) != highlighted) {
        flag = highlighted ? 1 : 0;
        NoteChanged(row);
    }
}

void ExamineeListModel::ReplaceRows(std::vector<std::string> rows) {
    // Highlights are cleared and the pending range dropped, since its row numbers mean nothing
    // after a reset; a queued announcement still to run then finds no range and returns.
    beginResetModel();
    rows_ = std::move(rows);
    highlighted_.assign(rows_.size(), 0);
    firstChanged_ = lastChanged_ = -1;
    endResetModel();
}

void ExamineeListModel::Sort(const std::string& keys) {
    // Pending changes are announced under their old row numbers before the sort renumbers the
    // rows.
    AnnounceChanges();
    const auto order = SortOrder(rows_, keys);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<std::string> rows;
    std::vector<unsigned char> highlighted;
    std::vector<int> newRow(order.size());
    rows.reserve(order.size());
    highlighted.reserve(order.size());
    // order[i] is the old row placed at position i, and newRow is its inverse: order {2, 0, 1}
    // gives newRow {1, 2, 0}.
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
        // Each persistent index keeps its column and takes its row's new number, so the view's
        // current index follows its examinee.
        after.append(this->index(newRow[static_cast<std::size_t>(index.row())], index.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ExamineeListModel::NoteChanged(int row) {
    // Widens the range to cover row; changes at rows 7 then 3 give the range 3 to 7, and the rows
    // between are repainted too.
    if (firstChanged_ < 0 || row < firstChanged_) {
        firstChanged_ = row;
    }
    if (row > lastChanged_) {
        lastChanged_ = row;
    }
    // One queued announcement per batch; the flag is cleared inside it, so a change after it has
    // run posts a new one.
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
    // Nothing pending, or Redraw or Sort already announced it before the queued call ran.
    if (firstChanged_ < 0) {
        return;
    }
    const QModelIndex first = index(firstChanged_, 0);
    const QModelIndex last = index(lastChanged_, kColumnCount - 1);
    // The range is cleared before emitting, so changes made by receivers of dataChanged start a
    // new range.
    firstChanged_ = lastChanged_ = -1;
    emit dataChanged(first, last);
}

ExamineeListWidget::ExamineeListWidget(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    setItemDelegate(new HighlightDelegate(this));
    // The view's own selection is off; highlights are drawn by the delegate from the model's
    // highlight role.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves the focus out of the list instead of between cells.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);

    // Rows of one fixed height, so that a long list is laid out at once.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // One row height from the font plus padding, so no row is measured.
    rows->setDefaultSectionSize(fontMetrics().height() + 4);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kUniqueIdColumn; ++column) {
        header->resizeSection(column, kListColumnWidths[column]);
    }
    // Only the three visible columns get widths; with the fourth hidden, Name takes the remaining
    // width.
    header->setStretchLastSection(true);
    header->setSortIndicatorShown(true);
    // Section -1: no indicator until a Sort sets one.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    setColumnHidden(kUniqueIdColumn, true);

    // The current row's frame spans its columns: redrawn whole as the
    // current row or the focus changes.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, viewport(),
            qOverload<>(&QWidget::update));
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
    if (highlighted) {
        // The examinee being worked on is in view.
        scrollTo(model_.index(row, 1), QAbstractItemView::EnsureVisible);
    }
}

std::int32_t ExamineeListWidget::CurrentRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ExamineeListWidget::SetViewPosition(std::int32_t row) {
    // Rows outside the list are ignored.
    if (row >= 0 && row < RowCount()) {
        scrollTo(model_.index(row, 1), QAbstractItemView::PositionAtTop);
    }
}

void ExamineeListWidget::Redraw() {
    // Flushes pending row changes now instead of waiting for the queued announcement, then
    // repaints the whole viewport.
    model_.AnnounceChanges();
    viewport()->update();
}

void ExamineeListWidget::SetSortKeys(const std::string& keys) {
    // Only stored; the rows are reordered at the next Sort.
    sortKeys_ = keys;
}

void ExamineeListWidget::Sort() {
    model_.Sort(sortKeys_);
    // The header shows the column and direction of the first sort key
    // ("1a": the second column, ascending); the list shows its first row.
    if (sortKeys_.size() >= 2 && sortKeys_[0] >= '0' && sortKeys_[0] <= '2') {
        // Keys whose first character is not 0 to 2 leave the indicator as it was.
        horizontalHeader()->setSortIndicator(
            sortKeys_[0] - '0', sortKeys_[1] == 'd' ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    scrollToTop();
}

void ExamineeListWidget::ReplaceRows(std::vector<std::string> rows) {
    model_.ReplaceRows(std::move(rows));
    // New rows are in no known order, so the header's indicator is cleared.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    scrollToTop();
}

void ExamineeListWidget::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // The whole viewport is repainted so the current-row frame appears or vanishes with the focus.
    viewport()->update();
}

void ExamineeListWidget::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ExamineeListWidget::keyPressEvent(QKeyEvent* event) {
    // Space without modifiers on a valid current row acts as a click on it; otherwise the key goes
    // to the table view.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        currentIndex().isValid()) {
        emit RowClicked();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace zorv::ui
