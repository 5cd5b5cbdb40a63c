// The occupations that ability profiles are matched against, loaded once at
// start and read-only afterwards: one row per occupation, twelve columns
// (job zone, code, title, then the estimates of the nine abilities in the
// order of AbilityScores), each cell as the database delivered it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "occupations/occupation_match.h"
#include "occupations/table_source.h"
#include "scoring/score_arrays.h"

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

// An ability estimate as a number: a number as it stands, a text when it is a
// decimal number (blanks around it allowed).  Anything else, infinities and
// NaN included, is not a number and throws ZorvError(errors::kTypeMismatch)
// with the standard text.
double EstimateValue(const FieldValue& cell);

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
    // The nine estimates of row `row` (columns 4 to 12) as EstimateValue
    // gives them, converted once when the table is made; NaN where a cell is
    // not a number, so that whoever reads it can raise the error then.
    std::span<const double, kAbilityCount> Estimates(std::size_t row) const {
        if (row == 0 || row > jobZones_.size()) {
            throw std::out_of_range("no such occupation row");
        }
        return std::span<const double, kAbilityCount>(estimates_.data() + (row - 1) * kAbilityCount,
                                                      kAbilityCount);
    }
    // False when some estimate is not a number (NaN in Estimates).
    bool EveryEstimateIsANumber() const { return everyEstimateIsANumber_; }

  private:
    std::vector<OccupationRow> rows_;
    std::vector<std::int8_t> jobZones_;
    std::vector<double> estimates_;  // kAbilityCount a row
    bool everyEstimateIsANumber_ = true;
    JobZoneCounts zoneCounts_{};
};

}  // namespace zorv
