// The ways the user marks examinees for scoring in the examinee list: Select
// All, Clear All, Invert Selection, Find, Select, a click on a row and a click
// on a column header.  Every change of the marks enables or disables the
// "Create Score Reports" button, so a run can only start while a row is marked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "examinee/examinee_list.h"

namespace zorv {

// The mouse button number of the left button, the one that sorts by a header.
inline constexpr int kLeftMouseButton = 1;

class SelectionTools {
  public:
    // `enableScoreButton` sets the enabled state of "Create Score Reports".
    SelectionTools(ExamineeList& list, std::function<void(bool)> enableScoreButton);

    void SelectAll();
    void ClearAll();
    void InvertSelection();
    // Highlights the next row, from FindPosition on, whose whole text contains
    // `findText` (UTF-8) without regard to case; after the last match nothing
    // is highlighted and the next search starts from the first row.  An empty
    // text does nothing.
    void Find(std::string_view findText);
    // Marks and highlights every row that contains `findText` (UTF-8); an
    // empty text does nothing.
    void Select(std::string_view findText);
    // Flips the mark of the list's current row.
    void RowClicked();
    // A mouse press on the list: sorts by the clicked column header when it
    // was the left button (kLeftMouseButton) on a header.
    void HeaderClicked(bool onHeader, int button, int column);

    std::int32_t FindPosition() const { return findPosition_; }
    std::int32_t LastSortColumn() const { return lastSortColumn_; }

    // Enables the button when a row is marked, else disables it.
    void ApplyScoreButtonRule();

  private:
    ExamineeList& list_;
    std::function<void(bool)> enableScoreButton_;
    std::int32_t findPosition_ = 0;
    std::int32_t lastSortColumn_ = 0;
};

// The sort keys after a click on header `column`, given the current sort
// keys and the column of the previous click; empty when the sort keys stay
// as they are.
std::string NextSortKeys(const std::string& current, std::int32_t column,
                         std::int32_t lastSortColumn);

// The order of `rows` under sort keys, as indexes into `rows`:
// each term compares one column (ListRowColumn; without regard to case, then
// exactly), ascending or descending; rows equal in every term keep their
// order.  Sort keys without a well-formed first term keep the order.
std::vector<std::size_t> SortOrder(const std::vector<std::string>& rows,
                                   const std::string& sortKeys);

// Sorts row texts by sort keys (see SortOrder).
void SortRows(std::vector<std::string>& rows, const std::string& sortKeys);

}  // namespace zorv
