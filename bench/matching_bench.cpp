// Scoring, converting and matching examinees against the bundled OccData.mdb
// (about 1,000 occupations), with progress bars that go nowhere.  Goal: at
// least 20,000 examinees a second on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/bundled_table.h"
#include "occupations/matching.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "tools/examinee_generator.h"

namespace {

// The 2,000 examinee records, seed 42, are made on first use and shared by both benchmarks, so
// both measure the same examinees.
const std::vector<std::string>& Records() {
    static const auto records = zorv::tools::GenerateValidRecords(2000, 42);
    return records;
}

// Per examinee: raw scoring, conversion and matching, as the scoring run
// does them.
void ScoreConvertMatch(benchmark::State& state) {
    // The table is loaded before the timing loop, so its loading is not counted; this throws when
    // the table does not load.
    const auto& table = zorv::bench::BundledOccupationTable();
    const auto& records = Records();
    // NoProgress keeps the bar values that matching reads back and never reports a cancel.
    zorv::NoProgress progress;
    // These are reused by every call; only the counts of the latest call are read, right after it.
    zorv::OccupationMatches matches;
    zorv::MatchCounts counts{};
    std::size_t examinees = 0;
    for (auto _ : state) {
        long listed = 0;
        for (const auto& record : records) {
            // Made anew for each record, so no examinee's scores carry over to the next.
            std::string form;
            zorv::RawScores raw{};
            raw.fill(zorv::MissingScore);
            zorv::UncorrectedScores uncorrected{};
            zorv::PartOmittedFlags omitted{};
            zorv::AbilityScores abilities{};
            zorv::ScoreExaminee(record, form, raw, uncorrected, omitted);
            zorv::ConvertRawScores(form, raw, abilities);
            zorv::MatchOccupations(abilities, omitted, table, progress, matches, counts);
            listed += counts[0] + counts[4];
        }
        // Using the sum keeps the compiler from dropping the scoring and matching as unused work.
        benchmark::DoNotOptimize(listed);
        // The rate counter divides this total by the elapsed time: with 2,000 records per
        // iteration, ten iterations in one second read as 20,000 examinees/s.
        examinees += records.size();
    }
    state.counters["examinees/s"] =
        benchmark::Counter(static_cast<double>(examinees), benchmark::Counter::kIsRate);
}
BENCHMARK(ScoreConvertMatch)->Unit(benchmark::kMillisecond);

// Matching alone, on examinees scored and converted beforehand.
void MatchOnly(benchmark::State& state) {
    const auto& table = zorv::bench::BundledOccupationTable();
    struct Examinee {
        zorv::AbilityScores abilities{};
        zorv::PartOmittedFlags omitted{};
    };
    // Scoring and conversion happen here, outside the timed loop, so the loop below times
    // MatchOccupations alone.
    std::vector<Examinee> examinees;
    for (const auto& record : Records()) {
        Examinee examinee;
        std::string form;
        zorv::RawScores raw{};
        raw.fill(zorv::MissingScore);
        zorv::UncorrectedScores uncorrected{};
        zorv::ScoreExaminee(record, form, raw, uncorrected, examinee.omitted);
        zorv::ConvertRawScores(form, raw, examinee.abilities);
        examinees.push_back(examinee);
    }
    zorv::NoProgress progress;
    zorv::OccupationMatches matches;
    zorv::MatchCounts counts{};
    std::size_t answered = 0;
    for (const auto& examinee : examinees) {
        // none_of is true, and adds 1, only when no part is omitted; for example, 1,500 such
        // examinees out of 2,000 give 0.75 below.
        answered += std::none_of(examinee.omitted.begin(), examinee.omitted.end(),
                                 [](bool omitted) { return omitted; });
    }
    std::size_t matched = 0;
    for (auto _ : state) {
        long listed = 0;
        for (const auto& examinee : examinees) {
            zorv::MatchOccupations(examinee.abilities, examinee.omitted, table, progress, matches,
                                   counts);
            listed += counts[0] + counts[4];
        }
        benchmark::DoNotOptimize(listed);
        matched += examinees.size();
    }
    state.counters["examinees/s"] =
        benchmark::Counter(static_cast<double>(matched), benchmark::Counter::kIsRate);
    // The share of examinees who answered every part, and so are matched.
    state.counters["answered"] =
        static_cast<double>(answered) / static_cast<double>(examinees.size());
}
BENCHMARK(MatchOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
