/*
 * Keeps the examinee list in two parallel vectors, row texts and highlights, together with the
 * current row, the view position, the sort keys and a redraw count.
 */
#include "examinee/memory_examinee_list.h"

#include "examinee/selection_tools.h"

namespace zorv {

MemoryExamineeList::MemoryExamineeList(std::vector<std::string> rows)
    : rows_(std::move(rows)), highlighted_(rows_.size(), false) {}

std::int32_t MemoryExamineeList::RowCount() const {
    return static_cast<std::int32_t>(rows_.size());
}

const std::string& MemoryExamineeList::RowText(std::int32_t row) const {
    // at() throws std::out_of_range for a row outside the list. A negative row becomes a huge
    // index and throws too.
    return rows_.at(static_cast<std::size_t>(row));
}

void MemoryExamineeList::SetRowText(std::int32_t row, std::string text) {
    rows_.at(static_cast<std::size_t>(row)) = std::move(text);
}

void MemoryExamineeList::SetHighlight(std::int32_t row, bool highlighted) {
    highlighted_.at(static_cast<std::size_t>(row)) = highlighted;
}

void MemoryExamineeList::Sort() {
    SortRows(rows_, sortKeys_);
}

void MemoryExamineeList::AddRow(std::string text) {
    rows_.push_back(std::move(text));
    highlighted_.push_back(false);
}

bool MemoryExamineeList::Highlighted(std::int32_t row) const {
    return highlighted_.at(static_cast<std::size_t>(row));
}

void MemoryExamineeList::ReplaceRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    highlighted_.assign(rows_.size(), false);
    // The view position, sort keys and redraw count are kept.
    currentRow_ = -1;
}

}  // namespace zorv
