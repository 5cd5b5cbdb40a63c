// One examinee's report in LibreOffice, from starting the office to quitting
// it, with the report saved as .doc: the time of each step, averaged over the
// iterations (counters in seconds).
//
// Each iteration also measures the reference, the floor of an office per
// examinee: a fresh office (from the same seed profile) that loads a report
// saved before, stores it as Word 97 and quits.  Report and reference take
// turns, so both see the same machine; `per_reference` is their ratio.
//   report_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "reports/office/libreoffice_word.h"
#include "tests/support/temp_dir.h"
#include "tools/sample_report.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Start, load `report`, store it as Word 97 under `name`, quit.
double Reference(const zorv::LibreOfficeOptions& options, const std::string& report,
                 const std::string& name) {
    const auto start = Clock::now();
    zorv::LibreOfficeWord word(options);
    word.AddDocument(report);
    word.SaveAs(name);
    word.CloseActiveDocument();
    word.Quit();
    return Seconds(start, Clock::now());
}

void OneExamineeReport(benchmark::State& state, const char* templateName) {
    zorv::testing::TempDir temp;
    auto options = zorv::LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "profiles";
    const auto examinee = zorv::tools::MakeSampleExaminee();
    const std::string templatePath = std::string(ZORV_PROGRAM_DIR) + "/" + templateName;
    double start = 0, create = 0, fill = 0, save = 0, quit = 0, reference = 0;
    int saved = 0;
    // The seed profile is made once, before anything is timed.
    {
        zorv::LibreOfficeWord word(options);
        word.Quit();
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        zorv::LibreOfficeWord word(options);
        const auto t1 = Clock::now();
        word.AddDocument(templatePath);
        const auto t2 = Clock::now();
        zorv::NoProgress progress;
        zorv::tools::FillReport(word, progress, examinee, temp.path().string());
        const auto t3 = Clock::now();
        const auto name = "report-" + std::to_string(++saved) + ".doc";
        word.SaveAs(name);
        const auto t4 = Clock::now();
        word.CloseActiveDocument();
        word.Quit();
        const auto t5 = Clock::now();
        start += Seconds(t0, t1);
        create += Seconds(t1, t2);
        fill += Seconds(t2, t3);
        save += Seconds(t3, t4);
        quit += Seconds(t4, t5);
        const auto report = temp.path() / name;
        if (!std::filesystem::exists(report)) {
            state.SkipWithError("the report was not saved");
            break;
        }
        reference +=
            Reference(options, report.string(),
                      (temp.path() / ("reference-" + std::to_string(saved) + ".doc")).string());
    }
    const auto average = benchmark::Counter::kAvgIterations;
    state.counters["start_s"] = benchmark::Counter(start, average);
    state.counters["create_s"] = benchmark::Counter(create, average);
    state.counters["fill_s"] = benchmark::Counter(fill, average);
    state.counters["save_s"] = benchmark::Counter(save, average);
    state.counters["quit_s"] = benchmark::Counter(quit, average);
    state.counters["report_s"] = benchmark::Counter(start + create + fill + save + quit, average);
    state.counters["reference_s"] = benchmark::Counter(reference, average);
    state.counters["per_reference"] =
        reference > 0 ? (start + create + fill + save + quit) / reference : 0;
}

BENCHMARK_CAPTURE(OneExamineeReport, dotm, "Report.dotm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();
BENCHMARK_CAPTURE(OneExamineeReport, dot, "Report.dot")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
