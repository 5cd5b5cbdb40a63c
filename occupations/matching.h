// Matching one examinee's ability profile against the occupations of each
// job zone: the occupations whose estimates correlate best with the
// examinee's ability scores, ranked and marked with their strength, at most
// 25 per zone.  When psychomotor abilities are present too, a zone with few
// matches is topped up with occupations that match on the six paper-and-pencil
// abilities alone.
#pragma once

#include <span>

#include "base/progress.h"
#include "occupations/occupation_match.h"
#include "occupations/occupation_table.h"
#include "occupations/sort_by_score.h"
#include "scoring/score_arrays.h"

namespace zorv {

// Abilities 1 to 6, measured by the test parts; the top-up matches on these.
inline constexpr int kPaperAndPencilAbilityCount = kTestPartCount;
// Every occupation with a positive correlation is listed up to this rank;
// beyond it only those that reach the strong cut-off, up to rank 25.
inline constexpr int kListedWhenPositive = 10;

// What matching adds to each progress bar: when it starts, spread over the
// occupations, after sorting, and after each job zone's list; or in all when
// a test part was omitted and nothing is matched.  20 in all when matching
// runs.
inline constexpr double kMatchingStartProgress = 8;
inline constexpr double kMatchingOccupationsProgress = 5;
inline constexpr double kMatchingSortedProgress = 2;
inline constexpr double kMatchingZoneProgress = 1;
inline constexpr double kNotMatchedProgress = 1;

// The correlation an occupation must reach (be greater than or equal to) to
// be a strong ("+") or a very strong ("++") match, by the number of abilities
// the correlation used, 6 to 9.  Other numbers throw
// ZorvError(errors::kSubscriptOutOfRange).
double StrongCutoff(int abilitiesUsed);
double VeryStrongCutoff(int abilitiesUsed);

// One job zone's working list, sorted: positions 1 to `count` of each array
// (position 0 is not used) hold an occupation's correlation, its distance and
// its row in the occupation table.  With a `sorter`, positions are sorted only
// as far as they are read.
struct ZoneList {
    std::span<const double> correlations;
    std::span<const double> distances;
    std::span<const double> rows;
    int count = 0;
    PartialSortByScore* sorter = nullptr;
};

using ZoneRanks = std::span<OccupationMatch, kMaxMatchesPerZone>;

// Writes the zone's main list into `ranks` from rank 1 and returns the number
// written: the occupations of `full` in order while their correlation is
// above 0 and they are within the first 10, or within the first 25 and reach
// the strong cut-off for `abilitiesUsed`.
int WalkMainList(const ZoneList& full, int abilitiesUsed, const OccupationTable& table,
                 ZoneRanks ranks);

// Tops up the zone's `mainCount` ranks with occupations of `six` (the list on
// the six paper-and-pencil abilities) whose code is not in the main list:
// each enters at its rank among the main list's occupations, marked as a
// top-up, while its correlation satisfies the zone's floor (zone 1: 0 or
// more; zones 2 to 5: above 0) and the list is within 10, or within 25 and
// the correlation reaches the six-ability strong cut-off.  Returns the zone's
// new count.
int TopUpZone(int zone, const ZoneList& full, int mainCount, const ZoneList& six,
              const OccupationTable& table, ZoneRanks ranks);

// Matches one examinee.  `counts` is set to 0 first; when every test part was
// answered, each zone's ranked occupations are written to ranks 1 to its
// count of `matches`, and ranks beyond a zone's count are not this
// examinee's.  When a part was omitted nothing is matched.  Abilities 1 to 6
// must be present when every part was answered.  Moves both progress bars by
// the amounts above, yielding to events after every occupation and every
// step; it never looks at the cancel request.  Keeps no state between
// calls.  An estimate that is not a number throws
// ZorvError(errors::kTypeMismatch); whatever fails, every zone's count is 0
// afterwards, so an earlier examinee's occupations can never be read as
// this examinee's.
void MatchOccupations(const AbilityScores& abilityScores, const PartOmittedFlags& partOmitted,
                      const OccupationTable& table, ScoringProgress& progress,
                      OccupationMatches& matches, MatchCounts& counts);

}  // namespace zorv
