// One examinee's way through the core: raw scoring of its record, conversion
// into ability scores and percentiles, and matching against the occupation
// table.  The command line and the scoring run both go through these three
// steps, each with its own handling of what happens between them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/progress.h"
#include "occupations/occupation_match.h"
#include "occupations/occupation_table.h"
#include "scoring/score_arrays.h"

namespace zorv {

// One ranked occupation, kept small (a file's results may hold many
// thousands): its row in the occupation table and its marks.
struct RankedOccupation {
    std::int32_t row = 0;
    bool topUp = false;
    bool strong = false;
    bool veryStrong = false;
};

using ReportPercentiles = std::array<std::int16_t, kAbilityCount>;

// What the three steps give for one examinee.
struct ExamineeResult {
    // Raw scoring: the record's form, its raw scores as scored, the number
    // right of parts 4 to 6 and which parts were left blank.
    std::string testForm;
    RawScores rawScores{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags partOmitted{};
    // Conversion of a copy of rawScores: the raw values as conversion rounded
    // and clamped them (what the report shows), the ability scores and the
    // percentiles the report shows.
    RawScores convertedRawScores{};
    AbilityScores abilityScores{};
    ReportPercentiles percentiles{};
    // Matching: the number of occupations per job zone, and the occupations
    // of zones 1 to 5 one zone after the other, each zone's in rank order.
    MatchCounts matchCounts{};
    std::vector<RankedOccupation> matches;
};

// Raw scoring of `record` (an examinee file's line, Windows-1252): a new
// result with the raw scoring part set.  Raw scores that scoring does not
// write stay MissingScore.
ExamineeResult ScoringStep(std::string_view record);

// Converts the result's raw scores: sets convertedRawScores, abilityScores
// and percentiles.
void ConversionStep(ExamineeResult& result);

// Matches the result's ability scores against `table` (see
// MatchOccupations): sets matchCounts and matches.  `ranks` is the working
// space matching writes into; afterwards its ranks up to each zone's count
// hold this examinee's occupations with their codes and titles, for the
// report.  Moves both progress bars as matching does.  A failure leaves every
// zone empty and reaches the caller as the ZorvError matching raised.
void MatchingStep(ExamineeResult& result, const OccupationTable& table, ScoringProgress& progress,
                  OccupationMatches& ranks);

}  // namespace zorv
