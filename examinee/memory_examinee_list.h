// An examinee list held in memory, for a face of the program without a
// window (the command line) and for tests: the rows, a highlight per row and
// a sort by its sort keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "examinee/examinee_list.h"

namespace zorv {

class MemoryExamineeList : public ExamineeList {
  public:
    MemoryExamineeList() = default;
    explicit MemoryExamineeList(std::vector<std::string> rows);

    std::int32_t RowCount() const override;
    const std::string& RowText(std::int32_t row) const override;
    void SetRowText(std::int32_t row, std::string text) override;
    void SetHighlight(std::int32_t row, bool highlighted) override;
    std::int32_t CurrentRow() const override { return currentRow_; }
    void SetViewPosition(std::int32_t row) override { viewPosition_ = row; }
    void Redraw() override { ++redraws_; }
    std::string SortKeys() const override { return sortKeys_; }
    void SetSortKeys(const std::string& keys) override { sortKeys_ = keys; }
    // Highlights do not move with the rows.
    void Sort() override;
    // The rows become `rows`, none highlighted.
    void ReplaceRows(std::vector<std::string> rows) override;

    // Adds a row at the end, not highlighted.
    void AddRow(std::string text);
    bool Highlighted(std::int32_t row) const;
    void SetCurrentRow(std::int32_t row) { currentRow_ = row; }
    std::int32_t ViewPosition() const { return viewPosition_; }
    int Redraws() const { return redraws_; }

  private:
    std::vector<std::string> rows_;
    std::vector<bool> highlighted_;
    std::int32_t currentRow_ = -1;
    std::int32_t viewPosition_ = 0;
    std::string sortKeys_;
    int redraws_ = 0;
};

}  // namespace zorv
