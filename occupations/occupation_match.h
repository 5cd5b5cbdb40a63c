// What matching hands the report for one examinee: up to 25 ranked
// occupations per job zone, each with its strength of match.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zorv {

inline constexpr int kJobZoneCount = 5;
inline constexpr int kMaxMatchesPerZone = 25;

// One ranked occupation.  The title is kept as stored, apart from its
// markers, so a title that itself holds "+" or "*" is never misread.
struct OccupationMatch {
    std::string code;         // TAXOCode
    std::string title;        // TAXOTitle as stored
    std::int32_t row = 0;     // the occupation's row in the occupation table, from 1
    bool topUp = false;       // entered the list on the six paper-and-pencil abilities alone
    bool strong = false;      // correlation reached the strong cut-off
    bool veryStrong = false;  // correlation reached the very-strong cut-off

    // The title followed by its markers: "*" for a top-up, then "+" for a
    // strong and a second "+" for a very strong match.
    std::string MarkedTitle() const;
    // "Very Strong", "Strong" or "Good".
    const char* StrengthWords() const;
    // " +" for a top-up (the report footnotes it), else empty.
    const char* FootnoteMark() const;
};

// Zone z (1..5) is entry z-1; rank r (1..25) is entry r-1.  Only the ranks up
// to the zone's count hold this examinee's occupations.
using OccupationMatches =
    std::array<std::array<OccupationMatch, kMaxMatchesPerZone>, kJobZoneCount>;

// The number of filled ranks of each zone, 0 to 25.
using MatchCounts = std::array<std::int16_t, kJobZoneCount>;

}  // namespace zorv
