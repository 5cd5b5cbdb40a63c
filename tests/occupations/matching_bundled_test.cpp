// Matching generated examinees against the bundled OccData.mdb, loaded as the
// program loads it, checked against a ranking worked out another way: a
// stable sort of every zone's occupations and a merge of the main list with
// the six-ability candidates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/close_application.h"
#include "occupations/jet/jet_database.h"
#include "occupations/matching.h"
#include "occupations/occupations_database.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

// One occupation's correlation and distance with the examinee, and its 1-based row in the table.
struct Entry {
    double correlation;
    double distance;
    std::size_t row;
};

// Zone `zone`'s occupations ranked over the abilities in `used`.
std::vector<Entry> Ranked(const OccupationTable& table, int zone, const AbilityScores& abilities,
                          const std::vector<std::size_t>& used) {
    // Builds the examinee's vector and each occupation's vector over the same abilities, in the
    // order given by `used`.
    std::vector<double> examinee;
    for (const auto n : used) {
        examinee.push_back(abilities[n]);
    }
    std::vector<Entry> entries;
    for (std::size_t row = 1; row <= static_cast<std::size_t>(table.OccupationCount()); ++row) {
        if (table.JobZone(row) != zone) {
            continue;
        }
        std::vector<double> occupation;
        for (const auto n : used) {
            // std::get throws if an estimate cell does not hold a double, so a text estimate stops
            // the test instead of being converted.
            occupation.push_back(std::get<double>(table.Cell(row, kFirstEstimateColumn + int(n))));
        }
        entries.push_back(
            {ProfileCorrelation(examinee, occupation), ProfileDistance(examinee, occupation), row});
    }
    // Sorts by higher correlation first and, on a tie, smaller distance first. Being stable, it
    // keeps table order for entries equal in both keys.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.correlation > b.correlation ||
               (a.correlation == b.correlation && a.distance < b.distance);
    });
    return entries;
}

struct Expected {
    std::size_t row;
    bool topUp;
    double correlation;
};

std::vector<Expected> ExpectedZone(const OccupationTable& table, int zone,
                                   const AbilityScores& abilities) {
    std::vector<std::size_t> present;
    for (std::size_t n = 0; n < abilities.size(); ++n) {
        if (abilities[n] != MissingScore) {
            present.push_back(n);
        }
    }
    // The count of present abilities picks the cut-offs that apply.
    const int used = static_cast<int>(present.size());
    const auto full = Ranked(table, zone, abilities, present);
    std::vector<Entry> main;
    for (const auto& entry : full) {
        const auto k = main.size() + 1;
        // Ranks 1–10 take any positive correlation, and ranks 11–25 only those at or above the
        // strong cut-off. Because the list is sorted, the first failure ends it: with six
        // abilities (cut-off 0.608), an eleventh entry at 0.6079 stops the list at ten.
        if (!(entry.correlation > 0 &&
              (k <= 10 || (k <= 25 && entry.correlation >= StrongCutoff(used))))) {
            break;
        }
        main.push_back(entry);
    }
    std::vector<Entry> candidates;
    // Top-up applies only when more than six abilities are present and the main list has fewer
    // than ten entries.
    if (used > 6 && main.size() < 10) {
        std::set<std::string> listed;
        for (const auto& entry : main) {
            listed.insert(FieldText(table.Cell(entry.row, kCodeColumn)));
        }
        for (const auto& entry : Ranked(table, zone, abilities, {0, 1, 2, 3, 4, 5})) {
            // The rank the candidate would take in the merged list. Zone 1 also admits a
            // correlation of exactly 0.
            const auto next = main.size() + candidates.size() + 1;
            const bool floor = zone == 1 ? entry.correlation >= 0 : entry.correlation > 0;
            if (!floor || !(next <= 10 || (next <= 25 && entry.correlation >= StrongCutoff(6)))) {
                break;
            }
            // Matching is by code, not by row. A skipped entry takes no rank, but the floor and
            // rank checks above run first, so a listed entry that fails them still ends the walk.
            if (listed.count(FieldText(table.Cell(entry.row, kCodeColumn))) == 0) {
                candidates.push_back(entry);
            }
        }
    }
    // Merge: a main-list entry stays ahead of a candidate only when it
    // outranks it.
    std::vector<Expected> merged;
    std::size_t m = 0;
    for (const auto& candidate : candidates) {
        // The loop advances past a main-list entry only when it strictly outranks the candidate.
        // When the two are equal in both keys, the candidate goes first.
        while (m < main.size() && (main[m].correlation > candidate.correlation ||
                                   (main[m].correlation == candidate.correlation &&
                                    main[m].distance < candidate.distance))) {
            merged.push_back({main[m].row, false, main[m].correlation});
            ++m;
        }
        merged.push_back({candidate.row, true, candidate.correlation});
    }
    for (; m < main.size(); ++m) {
        merged.push_back({main[m].row, false, main[m].correlation});
    }
    return merged;
}

TEST(MatchOccupations, BundledTableAgreesWithAnIndependentRanking) {
    testing::TempDir dir;
    const auto path = dir.path() / "OccData.mdb";
    // The bundled file is copied into the temporary directory, so only the copy is opened.
    std::filesystem::copy_file(std::filesystem::path(ZORV_PROGRAM_DIR) / "OccData.mdb", path);
    jet::JetEngine engine;
    testing::RecordingMessageBoxes boxes;
    // The end-program callback fails the test if loading ever takes that path.
    OccupationsDatabase database(engine, boxes, [](bool) { ADD_FAILURE() << "program ended"; });
    ASSERT_TRUE(RunDatabaseSteps(database, EngineSettings{}, path.string()));
    const auto& table = database.Table();
    // Fixing the per-zone counts ties the test to the expected contents of the bundled table.
    ASSERT_EQ(table.ZoneCounts(), (JobZoneCounts{154, 221, 280, 225, 131}));

    int topUps = 0;
    int examinees = 0;
    OccupationMatches matches;
    MatchCounts counts{};
    NoProgress progress;
    for (const auto& record : tools::GenerateValidRecords(300, 11)) {
        std::string form;
        RawScores raw{};
        raw.fill(MissingScore);
        UncorrectedScores uncorrected{};
        PartOmittedFlags omitted{};
        ScoreExaminee(record, form, raw, uncorrected, omitted);
        AbilityScores abilities{};
        ConvertRawScores(form, raw, abilities);
        // Examinees with an omitted part are skipped, because ExpectedZone has no rule for them.
        if (std::any_of(omitted.begin(), omitted.end(), [](bool o) { return o; })) {
            continue;
        }
        ++examinees;
        MatchOccupations(abilities, omitted, table, progress, matches, counts);
        int used = 0;
        for (const double a : abilities) {
            used += a != MissingScore ? 1 : 0;
        }
        for (int z = 1; z <= kJobZoneCount; ++z) {
            SCOPED_TRACE("examinee " + std::to_string(examinees) + " zone " + std::to_string(z));
            const auto expected = ExpectedZone(table, z, abilities);
            const auto& zone = matches[static_cast<std::size_t>(z - 1)];
            // The count for each zone must agree before ranks are compared; the ASSERT ends the
            // whole test at the first disagreement.
            ASSERT_EQ(counts[static_cast<std::size_t>(z - 1)], static_cast<int>(expected.size()));
            for (std::size_t r = 0; r < expected.size(); ++r) {
                const auto& match = zone[r];
                const auto& want = expected[r];
                // Strength marks for a topped-up entry use the cut-offs for six abilities;
                // main-list entries use the examinee's own count.
                const int cutoffs = want.topUp ? 6 : used;
                ASSERT_EQ(static_cast<std::size_t>(match.row), want.row) << "rank " << r + 1;
                EXPECT_EQ(match.topUp, want.topUp);
                EXPECT_EQ(match.code, FieldText(table.Cell(want.row, kCodeColumn)));
                EXPECT_EQ(match.title, FieldText(table.Cell(want.row, kTitleColumn)));
                EXPECT_EQ(match.strong, want.correlation >= StrongCutoff(cutoffs));
                EXPECT_EQ(match.veryStrong, want.correlation >= VeryStrongCutoff(cutoffs));
                topUps += match.topUp ? 1 : 0;
            }
        }
    }
    // These checks ensure that enough examinees were compared and that the merge with candidates
    // was actually exercised.
    EXPECT_GT(examinees, 200);
    EXPECT_GT(topUps, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace zorv
