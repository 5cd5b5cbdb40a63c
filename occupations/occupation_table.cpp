#include "occupations/occupation_table.h"

#include <string>
#include <utility>

#include "app/core/error.h"

namespace zorv {

bool IsJobZoneText(std::string_view text) {
    return text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kJobZoneCount;
}

OccupationTable::OccupationTable(std::vector<OccupationRow> rows) : rows_(std::move(rows)) {
    if (rows_.size() > kMaxOccupationCount) {
        throw ZorvError(errors::kInvalidProcedureCall,
                        "An occupation table holds at most 32767 occupations.");
    }
    jobZones_.reserve(rows_.size());
    for (const auto& row : rows_) {
        for (const auto& cell : row) {
            if (IsNull(cell)) {
                throw ZorvError(errors::kInvalidProcedureCall,
                                "Every cell of an occupation table must hold a value.");
            }
        }
        const std::string zone = FieldText(row[kJobZoneColumn - 1]);
        if (!IsJobZoneText(zone)) {
            throw ZorvError(errors::kInvalidProcedureCall,
                            "The job zone '" + zone + "' is not one of 1 to 5.");
        }
        const int z = zone[0] - '0';
        jobZones_.push_back(static_cast<std::int8_t>(z));
        ++zoneCounts_[static_cast<std::size_t>(z - 1)];
    }
}

}  // namespace zorv
