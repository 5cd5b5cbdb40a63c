#include "occupations/matching.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "occupations/sort_by_score.h"
#include "scoring/statistics.h"

namespace zorv {
namespace {

// Cut-offs for 6, 7, 8 and 9 abilities.
constexpr int kFewestAbilitiesUsed = kPaperAndPencilAbilityCount;
constexpr std::array<double, 4> kStrongCutoffs = {0.608, 0.55, 0.506, 0.475};
constexpr std::array<double, 4> kVeryStrongCutoffs = {0.729, 0.669, 0.621, 0.582};

double Cutoff(const std::array<double, 4>& cutoffs, int abilitiesUsed) {
    const int index = abilitiesUsed - kFewestAbilitiesUsed;
    if (index < 0 || index >= static_cast<int>(cutoffs.size())) {
        throw ZorvError(errors::kSubscriptOutOfRange,
                        StandardErrorText(errors::kSubscriptOutOfRange));
    }
    return cutoffs[static_cast<std::size_t>(index)];
}

[[noreturn]] void ThrowNotANumber() {
    throw ZorvError(errors::kTypeMismatch, StandardErrorText(errors::kTypeMismatch));
}

// A progress bar's value as a whole number, an exact half going to the even
// number.
double WholeValue(double value) {
    double rounded = std::round(value);
    if (std::fabs(rounded - value) == 0.5) {
        rounded = 2.0 * std::round(value / 2.0);
    }
    return rounded;
}

// Adds `amount` to each bar's value and yields.
void AdvanceBoth(ScoringProgress& progress, double amount) {
    progress.SetValue(ProgressBar::Examinee, progress.Value(ProgressBar::Examinee) + amount);
    progress.SetValue(ProgressBar::Overall, progress.Value(ProgressBar::Overall) + amount);
    progress.YieldToEvents();
}

// `target` = the cell's text form, reusing target's storage.
void AssignText(std::string& target, const FieldValue& cell) {
    if (const auto* text = std::get_if<std::string>(&cell)) {
        target.assign(*text);
    } else {
        target = FieldText(cell);
    }
}

bool SameText(const FieldValue& a, const FieldValue& b) {
    const auto* textA = std::get_if<std::string>(&a);
    const auto* textB = std::get_if<std::string>(&b);
    if (textA != nullptr && textB != nullptr) {
        return *textA == *textB;
    }
    return FieldText(a) == FieldText(b);
}

// The walks read little beyond rank 25 unless codes repeat: sort that far
// at the first read, and the whole list if more is ever read.
constexpr int kSortedAtFirstRead = kMaxMatchesPerZone + 1;

std::size_t Sorted(const ZoneList& list, int position) {
    if (list.sorter != nullptr) {
        list.sorter->SortThrough(position <= kSortedAtFirstRead ? kSortedAtFirstRead : list.count);
    }
    return static_cast<std::size_t>(position);
}

std::size_t RowAt(const ZoneList& list, int position) {
    return static_cast<std::size_t>(list.rows[Sorted(list, position)]);
}

double CorrelationAt(const ZoneList& list, int position) {
    return list.correlations[Sorted(list, position)];
}

double DistanceAt(const ZoneList& list, int position) {
    return list.distances[Sorted(list, position)];
}

void SetMatch(OccupationMatch& match, const OccupationTable& table, std::size_t row, bool topUp,
              double correlation, int abilitiesUsed) {
    AssignText(match.code, table.Cell(row, kCodeColumn));
    AssignText(match.title, table.Cell(row, kTitleColumn));
    match.row = static_cast<std::int32_t>(row);
    match.topUp = topUp;
    match.strong = correlation >= StrongCutoff(abilitiesUsed);
    match.veryStrong = correlation >= VeryStrongCutoff(abilitiesUsed);
}

// The working lists of all five zones in one block: zone z's list takes
// count(z) + 1 entries of each array from start(z), the first of them unused,
// so that its positions run from 1.  Every used entry is written before it is
// read, so the block is not cleared first.
class WorkingList {
  public:
    explicit WorkingList(const JobZoneCounts& zoneCounts) : zoneCounts_(zoneCounts) {
        for (std::size_t z = 0; z < zoneCounts.size(); ++z) {
            start_[z] = size_;
            size_ += static_cast<std::size_t>(zoneCounts[z]) + 1;
        }
        values_ = std::make_unique_for_overwrite<double[]>(3 * size_);
        for (int z = 1; z <= kJobZoneCount; ++z) {
            Store(Start(z), 0, 0, 0);
        }
    }

    void Store(std::size_t at, double correlation, double distance, double row) {
        values_[at] = correlation;
        values_[size_ + at] = distance;
        values_[2 * size_ + at] = row;
    }
    std::size_t Start(int zone) const { return start_[static_cast<std::size_t>(zone - 1)]; }
    int Count(int zone) const { return zoneCounts_[static_cast<std::size_t>(zone - 1)]; }

    // Sorts zone `zone`'s list by correlation, then distance, as far as it
    // is read.
    void Sort(int zone) {
        if (Count(zone) == 0) {
            return;
        }
        sorters_[static_cast<std::size_t>(zone - 1)].emplace(Span(0, zone), Span(1, zone), 1,
                                                             Count(zone), Span(2, zone));
    }

    ZoneList Zone(int zone) {
        auto& sorter = sorters_[static_cast<std::size_t>(zone - 1)];
        return {Span(0, zone), Span(1, zone), Span(2, zone), Count(zone),
                sorter ? &*sorter : nullptr};
    }

  private:
    // Array 0 holds the correlations, 1 the distances, 2 the rows.
    std::span<double> Span(std::size_t array, int zone) {
        return {values_.get() + array * size_ + Start(zone),
                static_cast<std::size_t>(Count(zone)) + 1};
    }

    JobZoneCounts zoneCounts_;
    std::array<std::size_t, kJobZoneCount> start_{};
    std::size_t size_ = 0;
    std::unique_ptr<double[]> values_;
    std::array<std::optional<PartialSortByScore>, kJobZoneCount> sorters_;
};

// The examinee's side of every comparison: the present abilities in ability
// order, and abilities 1 to 6.
struct ExamineeProfile {
    explicit ExamineeProfile(const AbilityScores& abilityScores) {
        for (std::size_t n = 0; n < abilityScores.size(); ++n) {
            if (abilityScores[n] != MissingScore) {
                present[count] = n;
                values[count] = abilityScores[n];
                ++count;
                if (n < six.size()) {
                    six[n] = abilityScores[n];
                }
            }
        }
    }
    int AbilitiesUsed() const { return static_cast<int>(count); }
    // With psychomotor abilities present, zones are topped up on abilities
    // 1 to 6.
    bool SixAbilityMode() const { return AbilitiesUsed() > kPaperAndPencilAbilityCount; }
    // Abilities 1 to 6 are present whenever every part was answered: then the
    // six-ability vector is the first six estimates as they stand, and so is
    // the full vector when all nine abilities are present.
    bool FirstSixPresent() const {
        return count >= six.size() && present[six.size() - 1] == six.size() - 1;
    }
    bool AllPresent() const { return count == kAbilityCount; }

    std::array<std::size_t, kAbilityCount> present{};
    std::array<double, kAbilityCount> values{};
    std::array<double, kPaperAndPencilAbilityCount> six{};
    std::size_t count = 0;
};

// Compares every occupation of `table` with the examinee, in table order,
// into its job zone's working lists (`six` only in six-ability mode), moving
// both bars from their values at the start over the occupations.
void CompareOccupations(const ExamineeProfile& examinee, const OccupationTable& table,
                        ScoringProgress& progress, WorkingList& full, WorkingList& six) {
    const double examineeStart = WholeValue(progress.Value(ProgressBar::Examinee));
    const double overallStart = WholeValue(progress.Value(ProgressBar::Overall));
    // The correlation and distance of ProfileCorrelation and ProfileDistance
    // with the examinee's share computed once.
    const ProfileComparison fullComparison(
        std::span<const double>(examinee.values.data(), examinee.count));
    const ProfileComparison sixComparison(examinee.six);
    const bool sixAbilityMode = examinee.SixAbilityMode();
    const bool firstSixPresent = examinee.FirstSixPresent();
    const bool allPresent = examinee.AllPresent();
    const bool checkEstimates = !table.EveryEstimateIsANumber();

    std::array<std::size_t, kJobZoneCount> fill{};
    for (int z = 1; z <= kJobZoneCount; ++z) {
        fill[static_cast<std::size_t>(z - 1)] = full.Start(z) + 1;
    }
    std::array<double, kAbilityCount> gathered{};
    std::array<double, kPaperAndPencilAbilityCount> gatheredSix{};
    const std::size_t n = static_cast<std::size_t>(table.OccupationCount());
    const double total = static_cast<double>(n);
    for (std::size_t j = 1; j <= n; ++j) {
        const double share = static_cast<double>(j) / total * kMatchingOccupationsProgress;
        progress.SetValue(ProgressBar::Examinee, examineeStart + share);
        progress.SetValue(ProgressBar::Overall, overallStart + share);
        progress.YieldToEvents();

        // Only the estimates of present abilities are read.
        const auto estimates = table.Estimates(j);
        if (checkEstimates) {
            for (std::size_t k = 0; k < examinee.count; ++k) {
                if (std::isnan(estimates[examinee.present[k]])) {
                    ThrowNotANumber();
                }
            }
        }
        std::span<const double> occupationVector = estimates;
        if (!allPresent) {
            for (std::size_t k = 0; k < examinee.count; ++k) {
                gathered[k] = estimates[examinee.present[k]];
            }
            occupationVector = std::span<const double>(gathered.data(), examinee.count);
        }
        std::span<const double> occupationSix = estimates.first<kPaperAndPencilAbilityCount>();
        if (sixAbilityMode && !firstSixPresent) {
            for (std::size_t k = 0; k < examinee.count; ++k) {
                if (examinee.present[k] < gatheredSix.size()) {
                    gatheredSix[examinee.present[k]] = estimates[examinee.present[k]];
                }
            }
            occupationSix = gatheredSix;
        }

        const auto zone = static_cast<std::size_t>(table.JobZone(j) - 1);
        const std::size_t at = fill[zone];
        const auto fullResult = fullComparison.Compare(occupationVector);
        full.Store(at, fullResult.correlation, fullResult.distance, static_cast<double>(j));
        if (sixAbilityMode) {
            // Both working lists have the same layout.
            const auto sixResult = sixComparison.Compare(occupationSix);
            six.Store(at, sixResult.correlation, sixResult.distance, static_cast<double>(j));
        }
        ++fill[zone];
    }
}

void Match(const AbilityScores& abilityScores, const OccupationTable& table,
           ScoringProgress& progress, OccupationMatches& matches, MatchCounts& counts) {
    const double examineeBase = WholeValue(progress.Value(ProgressBar::Examinee));
    const double overallBase = WholeValue(progress.Value(ProgressBar::Overall));
    const ExamineeProfile examinee(abilityScores);
    const int abilitiesUsed = examinee.AbilitiesUsed();
    const bool sixAbilityMode = examinee.SixAbilityMode();

    progress.SetValue(ProgressBar::Examinee, examineeBase + kMatchingStartProgress);
    progress.SetValue(ProgressBar::Overall, overallBase + kMatchingStartProgress);
    progress.YieldToEvents();

    const JobZoneCounts& zoneCounts = table.ZoneCounts();
    WorkingList full(zoneCounts);
    WorkingList six(sixAbilityMode ? zoneCounts : JobZoneCounts{});
    CompareOccupations(examinee, table, progress, full, six);

    for (int z = 1; z <= kJobZoneCount; ++z) {
        full.Sort(z);
    }
    if (sixAbilityMode) {
        for (int z = 1; z <= kJobZoneCount; ++z) {
            six.Sort(z);
        }
    }
    AdvanceBoth(progress, kMatchingSortedProgress);

    for (int z = 1; z <= kJobZoneCount; ++z) {
        auto& ranks = matches[static_cast<std::size_t>(z - 1)];
        auto& count = counts[static_cast<std::size_t>(z - 1)];
        const ZoneList fullList = full.Zone(z);
        const int mainCount = WalkMainList(fullList, abilitiesUsed, table, ranks);
        count = static_cast<std::int16_t>(mainCount);
        if (sixAbilityMode && mainCount < kListedWhenPositive) {
            count = static_cast<std::int16_t>(
                TopUpZone(z, fullList, mainCount, six.Zone(z), table, ranks));
        }
        AdvanceBoth(progress, kMatchingZoneProgress);
    }
}

}  // namespace

double StrongCutoff(int abilitiesUsed) {
    return Cutoff(kStrongCutoffs, abilitiesUsed);
}

double VeryStrongCutoff(int abilitiesUsed) {
    return Cutoff(kVeryStrongCutoffs, abilitiesUsed);
}

int WalkMainList(const ZoneList& full, int abilitiesUsed, const OccupationTable& table,
                 ZoneRanks ranks) {
    const double strong = StrongCutoff(abilitiesUsed);
    int k = 1;
    while (k <= full.count && CorrelationAt(full, k) > 0.0 &&
           (k <= kListedWhenPositive ||
            (k <= kMaxMatchesPerZone && CorrelationAt(full, k) >= strong))) {
        SetMatch(ranks[static_cast<std::size_t>(k - 1)], table, RowAt(full, k), false,
                 CorrelationAt(full, k), abilitiesUsed);
        ++k;
    }
    return k - 1;
}

int TopUpZone(int zone, const ZoneList& full, int mainCount, const ZoneList& six,
              const OccupationTable& table, ZoneRanks ranks) {
    const double strong = StrongCutoff(kPaperAndPencilAbilityCount);
    // Zone 1 also takes occupations whose correlation is exactly 0.
    const auto reachesFloor = [zone](double correlation) {
        return zone == 1 ? correlation >= 0.0 : correlation > 0.0;
    };
    int nextFree = mainCount + 1;
    int ahead = 0;   // main-list entries that outrank the candidates so far
    int placed = 0;  // top-up entries placed in this zone
    for (int c = 1; c <= six.count; ++c) {
        const double correlation = CorrelationAt(six, c);
        if (!reachesFloor(correlation) ||
            !(nextFree <= kListedWhenPositive ||
              (nextFree <= kMaxMatchesPerZone && correlation >= strong))) {
            break;
        }
        const std::size_t row = RowAt(six, c);
        const FieldValue& code = table.Cell(row, kCodeColumn);
        bool inMainList = false;
        for (int k = 1; k <= mainCount && !inMainList; ++k) {
            inMainList = SameText(table.Cell(RowAt(full, k), kCodeColumn), code);
        }
        if (inMainList) {
            continue;
        }
        // The candidates come in descending order, so `ahead` never goes back.
        const double distance = DistanceAt(six, c);
        while (ahead < mainCount && (CorrelationAt(full, ahead + 1) > correlation ||
                                     (CorrelationAt(full, ahead + 1) == correlation &&
                                      DistanceAt(full, ahead + 1) < distance))) {
            ++ahead;
        }
        const int rank = ahead + 1 + placed;
        // Ranks `rank` to nextFree - 1 move down by one; the free rank's old
        // contents come round to `rank` and are overwritten.
        const auto first = ranks.begin() + (rank - 1);
        std::rotate(first, ranks.begin() + (nextFree - 1), ranks.begin() + nextFree);
        SetMatch(*first, table, row, true, correlation, kPaperAndPencilAbilityCount);
        ++nextFree;
        ++placed;
    }
    return nextFree - 1;
}

void MatchOccupations(const AbilityScores& abilityScores, const PartOmittedFlags& partOmitted,
                      const OccupationTable& table, ScoringProgress& progress,
                      OccupationMatches& matches, MatchCounts& counts) {
    counts.fill(0);
    if (std::any_of(partOmitted.begin(), partOmitted.end(), [](bool omitted) { return omitted; })) {
        AdvanceBoth(progress, kNotMatchedProgress);
        return;
    }
    try {
        Match(abilityScores, table, progress, matches, counts);
    } catch (...) {
        counts.fill(0);
        throw;
    }
}

}  // namespace zorv
