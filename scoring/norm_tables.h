// The norm tables: per ability (and test form for the six test parts),
// constant 16-bit entries indexed by a whole raw score over a fixed range,
// never falling.  The build makes them from scoring/data/norm-tables.txt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zorv {

// One id per table, in the order of the generated data.  <ability><form> for
// the six test parts; MC for both forms; the first and second input of MD
// and FD, whose entries add up to the ability score.
enum class NormTableId {
    AR1,
    AR2,
    CO1,
    CO2,
    VA1,
    VA2,
    SA1,
    SA2,
    CP1,
    CP2,
    FP1,
    FP2,
    MC,
    MDFirst,
    MDSecond,
    FDFirst,
    FDSecond,
};
inline constexpr std::size_t kNormTableCount = 17;

struct NormTable {
    std::string_view name;  // as in the data file: "AR.1", "MC", "MD.first", ...
    int firstIndex;
    std::span<const std::int16_t> entries;  // entries[0] belongs to firstIndex

    constexpr int lastIndex() const { return firstIndex + static_cast<int>(entries.size()) - 1; }

    // The entry of `index`; firstIndex <= index <= lastIndex.
    constexpr std::int16_t at(int index) const {
        return entries[static_cast<std::size_t>(index - firstIndex)];
    }
};

namespace generated {
extern const NormTable kNormTables[kNormTableCount];
}  // namespace generated

inline const NormTable& GetNormTable(NormTableId id) {
    return generated::kNormTables[static_cast<std::size_t>(id)];
}

}  // namespace zorv
