// What the selection tools and the scoring run need of the examinee list: rows
// of four ":"-separated columns (mark, ID, full name, UniqueID) in
// Windows-1252, a highlight per row that is independent of the mark, and a
// sort by a sort specification.  The main window's list widget implements it.
#pragma once

#include <cstdint>
#include <string>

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
    virtual std::string SortSpecification() const = 0;
    virtual void SetSortSpecification(const std::string& specification) = 0;
    // Sorts the rows by the current sort specification.
    virtual void Sort() = 0;
};

// A row is marked for scoring when its text begins with "x".
inline bool IsMarked(const std::string& rowText) {
    return !rowText.empty() && rowText[0] == 'x';
}

}  // namespace zorv
