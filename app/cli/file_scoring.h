// Scoring every examinee of an examinee file without a window: the loading
// passes (validation, repeated IDs, UniqueIDs), then raw scoring and
// conversion of each accepted record.  The command line's `score` works on this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/message_box.h"
#include "examinee/loading.h"
#include "examinee/scan_sheet.h"
#include "scoring/score_arrays.h"

namespace zorv::cli {

struct RecordResult {
    std::size_t line = 0;  // counted from 1
    bool accepted = false;
    // Rejected records: the check that failed and the message it gives.
    ValidationCheck check = ValidationCheck::None;
    std::string message;
    // Accepted records.
    std::string uniqueId;
    CFCScanSheet sheet;
    std::string testForm;
    RawScores rawScores{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags partOmitted{};
    // Conversion of a copy of rawScores: the raw values as conversion rounded
    // and clamped them, the ability scores and the percentiles the report shows.
    RawScores convertedRawScores{};
    AbilityScores abilityScores{};
    std::array<std::int16_t, kAbilityCount> percentiles{};
};

struct FileResults {
    std::vector<RecordResult> records;  // one per line, in file order
    std::vector<DuplicateId> duplicates;
};

// Validation messages and the messages on repeated IDs go to `messages`,
// in the order loading shows them.
FileResults ScoreFileRecords(const std::vector<std::string>& lines, MessageBoxes& messages);

}  // namespace zorv::cli
