/*
 * Turns the rows read from the database into a checked, read-only table. The constructor refuses
 * tables that are too large, cells that are missing and bad job zones. It stores each job zone as
 * a number, counts the rows in each zone, and keeps every row's estimates side by side as doubles.
 * An estimate that is not a number becomes NaN and clears a flag, so the error is raised only when
 * something reads that estimate.
 */
#include "occupations/occupation_table.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "base/error.h"
#include "base/general_utility.h"

namespace zorv {

namespace {

[[noreturn]] void ThrowNotANumber() {
    throw ZorvError(errors::kTypeMismatch, StandardErrorText(errors::kTypeMismatch));
}

// std::from_chars does not accept a leading '+', so one '+' is dropped here. A '-' after it is
// refused, because otherwise "+-2" would be read as -2. Text left over at the end, as in "3.5x",
// fails the end test.
double TextValue(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            ThrowNotANumber();
        }
    }
    double value = 0.0;
    const auto result =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        ThrowNotANumber();
    }
    return value;
}

}  // namespace

double EstimateValue(const FieldValue& cell) {
    double value = 0.0;
    if (const auto* number = std::get_if<double>(&cell)) {
        value = *number;
    } else if (const auto* text = std::get_if<std::string>(&cell)) {
        value = TextValue(*text);
    } else {
        ThrowNotANumber();
    }
    // Infinities and NaN would make every comparison of a ranking
    // meaningless.
    if (!std::isfinite(value)) {
        ThrowNotANumber();
    }
    return value;
}

bool IsJobZoneText(std::string_view text) {
    // Exactly one digit: "3" passes, but "03" and "0" do not. A number cell holding 3 also passes,
    // because FieldText gives "3".
    return text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kJobZoneCount;
}

OccupationTable::OccupationTable(std::vector<OccupationRow> rows) : rows_(std::move(rows)) {
    // This check comes first, so the 16-bit zone counts and OccupationCount cannot overflow.
    if (rows_.size() > kMaxOccupationCount) {
        throw ZorvError(errors::kInvalidProcedureCall,
                        "An occupation table holds at most 32767 occupations.");
    }
    jobZones_.reserve(rows_.size());
    estimates_.reserve(rows_.size() * kAbilityCount);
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
        // The text is already known to be one digit, so "4" gives zone 4, which is counted in
        // zoneCounts_[3].
        const int z = zone[0] - '0';
        jobZones_.push_back(static_cast<std::int8_t>(z));
        ++zoneCounts_[static_cast<std::size_t>(z - 1)];
        for (int n = 0; n < kAbilityCount; ++n) {
            // NaN stays when EstimateValue throws, so every row adds exactly kAbilityCount entries
            // and Estimates can slice at (row - 1) * kAbilityCount.
            double estimate = std::numeric_limits<double>::quiet_NaN();
            try {
                estimate =
                    EstimateValue(row[static_cast<std::size_t>(kFirstEstimateColumn - 1 + n)]);
            } catch (const ZorvError&) {
                // Only an estimate that is read is an error.
                everyEstimateIsANumber_ = false;
            }
            estimates_.push_back(estimate);
        }
    }
}

}  // namespace zorv
