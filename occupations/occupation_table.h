// The occupations that ability profiles are matched against, loaded once at
// start and read-only afterwards: one row per occupation, twelve columns
// (job zone, code, title, then the estimates of the nine abilities in the
// order of AbilityScores), each cell as the database delivered it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "occupations/occupation_match.h"
#include "occupations/table_source.h"

namespace zorv {

inline constexpr int kOccupationColumnCount = 12;
inline constexpr int kJobZoneColumn = 1;
inline constexpr int kCodeColumn = 2;
inline constexpr int kTitleColumn = 3;
// Ability n (1..9) of AbilityScores is compared with column n + 3.
inline constexpr int kFirstEstimateColumn = 4;

// OccupationCount is a 16-bit count.
inline constexpr std::size_t kMaxOccupationCount = 32767;

// Entry z-1 counts the occupations of job zone z (1..5).
using JobZoneCounts = std::array<std::int16_t, kJobZoneCount>;

// Columns 1..12 of one occupation, column c in entry c-1.
using OccupationRow = std::array<FieldValue, kOccupationColumnCount>;

// True for the texts "1" to "5", the job zones there are.
bool IsJobZoneText(std::string_view text);

class OccupationTable {
  public:
    OccupationTable() = default;
    // A table of `rows`, in their order.  Every cell must be present and every
    // job zone's text form one of "1" to "5", at most kMaxOccupationCount
    // rows; otherwise throws ZorvError(5).
    explicit OccupationTable(std::vector<OccupationRow> rows);

    std::int16_t OccupationCount() const { return static_cast<std::int16_t>(rows_.size()); }
    const JobZoneCounts& ZoneCounts() const { return zoneCounts_; }

    // Row `row` (1..OccupationCount).
    const OccupationRow& Row(std::size_t row) const { return rows_.at(row - 1); }
    // The cell in row `row` (1..OccupationCount), column `column` (1..12).
    const FieldValue& Cell(std::size_t row, int column) const {
        return Row(row).at(static_cast<std::size_t>(column - 1));
    }
    // The job zone of row `row` as a number, 1 to 5.
    int JobZone(std::size_t row) const { return jobZones_.at(row - 1); }

  private:
    std::vector<OccupationRow> rows_;
    std::vector<std::int8_t> jobZones_;
    JobZoneCounts zoneCounts_{};
};

}  // namespace zorv
