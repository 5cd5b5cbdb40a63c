// Reading, validating, scoring and converting an examinee file of 100,000
// records, made by the generator in tools/.  Goal: at least 500,000 records a
// second on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/cli/file_scoring.h"
#include "examinee/examinee_file.h"
#include "examinee/loading.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"
#include "tools/examinee_generator.h"

namespace {

class SilentMessageBoxes : public zorv::cli::FileMessages {
  public:
    zorv::MessageAnswer Show(const zorv::Message&) override { return zorv::MessageAnswer::Ok; }
    void RecordRejected(const zorv::cli::RecordResult&) override {}
    void IdRepeated(const zorv::DuplicateId&) override {}
};

const std::string& ExamineeFile() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "zorv-bench-100000.dat";
        std::ofstream out(file, std::ios::binary);
        out << zorv::tools::JoinLines(zorv::tools::GenerateValidRecords(100000, 42));
        return file.string();
    }();
    return path;
}

// The loading passes and raw scoring of every accepted record.
void ReadValidateScore(benchmark::State& state) {
    const auto& path = ExamineeFile();
    SilentMessageBoxes messages;
    std::size_t records = 0;
    for (auto _ : state) {
        std::vector<std::string> lines;
        zorv::ReadExamineeFile(path, lines);
        const auto pass = zorv::ValidateRecords(lines, messages);
        const auto collection = zorv::BuildExamineeCollection(lines, pass.accepted);
        zorv::RawScores raw{};
        zorv::UncorrectedScores uncorrected{};
        zorv::PartOmittedFlags omitted{};
        std::string form;
        double total = 0;
        for (const auto& entry : collection.entries()) {
            zorv::ScoreExaminee(entry.sheet.value(), form, raw, uncorrected, omitted);
            total += raw[0];
        }
        benchmark::DoNotOptimize(total);
        records += lines.size();
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadValidateScore)->Unit(benchmark::kMillisecond);

// What `zorv score` does before it writes its output: the same passes plus the
// duplicate count and the per-record results, conversion and percentiles
// included, here without occupations to match (matching_bench measures that).
void ScoreFileRecords(benchmark::State& state) {
    const auto& path = ExamineeFile();
    SilentMessageBoxes messages;
    std::size_t records = 0;
    for (auto _ : state) {
        std::vector<std::string> lines;
        zorv::ReadExamineeFile(path, lines);
        const auto results = zorv::cli::ScoreFileRecords(lines, messages, zorv::OccupationTable());
        benchmark::DoNotOptimize(results.records.data());
        records += lines.size();
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(ScoreFileRecords)->Unit(benchmark::kMillisecond);

// Conversion alone: the raw scores of the 100,000 examinees (scored once
// beforehand) into ability scores and the report's percentiles.
void ConvertRawScores(benchmark::State& state) {
    const auto& path = ExamineeFile();
    SilentMessageBoxes messages;
    std::vector<std::string> lines;
    zorv::ReadExamineeFile(path, lines);
    const auto scored = zorv::cli::ScoreFileRecords(lines, messages, zorv::OccupationTable());
    std::size_t conversions = 0;
    for (auto _ : state) {
        double total = 0;
        for (const auto& record : scored.records) {
            zorv::RawScores raw = record.rawScores;
            zorv::AbilityScores ability{};
            zorv::ConvertRawScores(record.testForm, raw, ability);
            for (const double score : ability) {
                total += zorv::ReportPercentile(score);
            }
        }
        benchmark::DoNotOptimize(total);
        conversions += scored.records.size();
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(conversions), benchmark::Counter::kIsRate);
}
BENCHMARK(ConvertRawScores)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
