// What the selection tools, the Open command and the scoring run need of the
// examinee list: rows of four ":"-separated columns (mark, ID, full name,
// UniqueID) in Windows-1252, a highlight per row that is independent of the
// mark, and a sort by sort keys.  The main window's list widget
// implements it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

class ExamineeList {
  public:
    virtual ~ExamineeList() = default;

    virtual std::int32_t RowCount() const = 0;
    virtual const std::string& RowText(std::int32_t row) const = 0;
    virtual void SetRowText(std::int32_t row, std::string text) = 0;
    virtual void SetHighlight(std::int32_t row, bool highlighted) = 0;
    // The row the user last clicked, or -1.
    virtual std::int32_t CurrentRow() const = 0;
    // Brings `row` into view.
    virtual void SetViewPosition(std::int32_t row) = 0;
    virtual void Redraw() = 0;
    // Terms such as "0d 1a": a column counted from 0, then "a" or "d".
    virtual std::string SortKeys() const = 0;
    virtual void SetSortKeys(const std::string& keys) = 0;
    // Sorts the rows by the current sort keys.
    virtual void Sort() = 0;
    // Replaces every row by `rows`, in their order; afterwards no row is
    // highlighted and there is no current row.  The sort keys stay.
    virtual void ReplaceRows(std::vector<std::string> rows) = 0;
};

// A row is marked for scoring when its text begins with "x".
inline bool IsMarked(const std::string& rowText) {
    return !rowText.empty() && rowText[0] == 'x';
}

// The columns of a row, counted from 0: the mark, the ID, the full name and
// the UniqueID.  The mark and the ID end at the row's first two ":", the
// UniqueID follows its last ":" and the name is everything between, so a ":"
// inside a name stays in the name and the UniqueID is always found.  A column
// the row does not have is empty.
std::string_view ListRowColumn(std::string_view row, std::size_t column);

// The key of a row's examinee in ExamineeCollection (its fourth column).
inline std::string_view ListRowUniqueID(std::string_view row) {
    return ListRowColumn(row, 3);
}

}  // namespace zorv
