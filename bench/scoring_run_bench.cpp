// A whole scoring run of 20 examinees with saving, on LibreOffice and the
// bundled OccData.mdb, as "Create Score Reports" runs it: the seconds per
// examinee, and where they go, with and without the next examinee's office
// started while a report is saved (ahead:1 and ahead:0).  Every
// word-processor operation is timed on its way through; what is left is the
// run's own work (scoring, conversion, matching, the window).  Counters are
// seconds per examinee.
//
// After the run, in the same process, the reference: the floor of an office
// per examinee, a fresh office (from the same seed profile) that loads one of
// the saved reports, stores it as Word 97 and quits (`reference_s`, the mean
// of five; `per_reference` is seconds per examinee over it).
//
// PdfExtras: what a PDF beside each report (--pdf) and one PDF of the run
// (--combine, with --output save) add per report, beside the reference run
// of plain saving, the three runs taking turns on the same examinees in the
// same process.  `pdf_extra_s` and `combine_extra_s` are the differences of
// whole runs per report; `export_s` (the office's PDF export) and `join_s`
// (joining and writing the one PDF) are the operations themselves, timed on
// their way through, per report.
//
// Jobs: seconds per report of a saving run of 12 examinees made one at a
// time (`jobs1_s`, the reference) and with 2 and 4 jobs side by side
// (`jobs2_s`, `jobs4_s`, and each as a share of the reference), the three
// taking turns in one process, with the machine's `cores`.
//   scoring_run_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/close_application.h"
#include "bench/bundled_table.h"
#include "examinee/memory_examinee_list.h"
#include "reports/office/libreoffice_word.h"
#include "reports/parallel_scoring_run.h"
#include "reports/pdf/qpdf_joiner.h"
#include "reports/report_contract.h"
#include "reports/scoring_run.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kExaminees = 20;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Where the time of the word processor goes.
struct Accounts {
    std::map<std::string, Clock::duration> spent;

    template <class Operation>
    auto Time(const std::string& account, Operation&& operation) {
        const auto start = Clock::now();
        struct Add {
            Accounts& accounts;
            const std::string& account;
            Clock::time_point start;
            ~Add() { accounts.spent[account] += Clock::now() - start; }
        } add{*this, account, start};
        return operation();
    }
};

// The filler's own calls, the template's macros and the output, each in
// its account.
class TimedWord : public zorv::WordApplication {
  public:
    TimedWord(std::unique_ptr<zorv::WordApplication> word, Accounts& accounts)
        : word_(std::move(word)), accounts_(accounts) {}
    ~TimedWord() override {
        accounts_.Time("quit", [&] {
            word_.reset();
            return 0;
        });
    }

    std::string Version() override { return word_->Version(); }
    void SetVisible(bool visible) override {
        accounts_.Time("other", [&] { word_->SetVisible(visible); });
    }
    void AddDocument(const std::string& path) override {
        accounts_.Time("create", [&] { word_->AddDocument(path); });
    }
    int DocumentCount() override {
        return accounts_.Time("quit", [&] { return word_->DocumentCount(); });
    }
    void CloseDocument(int index) override {
        accounts_.Time("quit", [&] { word_->CloseDocument(index); });
    }
    void SetNormalTemplateSaved() override {
        accounts_.Time("quit", [&] { word_->SetNormalTemplateSaved(); });
    }
    void Quit() override {
        accounts_.Time("quit", [&] { word_->Quit(); });
    }
    void Run(const std::string& name) override {
        const bool percentile = name.rfind(zorv::report::kPercentilePrefix, 0) == 0;
        const std::string account = percentile               ? "fill"
                                    : name == "UpdateFields" ? "update_fields"
                                                             : "macros";
        accounts_.Time(account, [&] { word_->Run(name); });
    }
    void AddTextProperty(const std::string& name) override {
        accounts_.Time("macros", [&] { word_->AddTextProperty(name); });
    }
    void SetProperty(const std::string& name, const std::string& value) override {
        accounts_.Time("macros", [&] { word_->SetProperty(name, value); });
    }
    void SetVariable(const std::string& name, std::int16_t value) override {
        accounts_.Time("fill", [&] { word_->SetVariable(name, value); });
    }
    void GoToBookmark(const std::string& name) override {
        accounts_.Time("fill", [&] { word_->GoToBookmark(name); });
    }
    void TypeText(const std::string& text) override {
        accounts_.Time("fill", [&] { word_->TypeText(text); });
    }
    void HomeKeyLine() override {
        accounts_.Time("fill", [&] { word_->HomeKeyLine(); });
    }
    void EndKeyLineExtend() override {
        accounts_.Time("fill", [&] { word_->EndKeyLineExtend(); });
    }
    void SaveAs(const std::string& name) override {
        accounts_.Time("save", [&] { word_->SaveAs(name); });
    }
    void ExportPdf(const std::string& path) override {
        accounts_.Time("pdf", [&] { word_->ExportPdf(path); });
    }
    std::vector<zorv::BookmarkPlace> Bookmarks() override {
        return accounts_.Time("create", [&] { return word_->Bookmarks(); });
    }
    void SetTitle(const std::string& title) override {
        accounts_.Time("fill", [&] { word_->SetTitle(title); });
    }
    void PrintOut(const std::string& printer) override {
        accounts_.Time("other", [&] { word_->PrintOut(printer); });
    }
    void CloseActiveDocument() override {
        accounts_.Time("quit", [&] { word_->CloseActiveDocument(); });
    }
    void EnableFirstMenu() override { word_->EnableFirstMenu(); }
    void Activate() override { word_->Activate(); }
    void Maximize() override { word_->Maximize(); }

  private:
    std::unique_ptr<zorv::WordApplication> word_;
    Accounts& accounts_;
};

// With `ahead`, the next office starts while a report is saved, and "start"
// is only the wait for it; without, every office starts when it is needed.
class TimedFactory : public zorv::WordFactory {
  public:
    TimedFactory(zorv::LibreOfficeOptions options, Accounts& accounts, bool ahead)
        : factory_(std::move(options)), accounts_(accounts), ahead_(ahead) {}
    std::unique_ptr<zorv::WordApplication> Create() override {
        auto word = accounts_.Time("start", [&] { return factory_.Create(); });
        return std::make_unique<TimedWord>(std::move(word), accounts_);
    }
    void StartAhead() override {
        if (ahead_) {
            factory_.StartAhead();
        }
    }
    void DropAhead() override { factory_.DropAhead(); }

  private:
    zorv::LibreOfficeWordFactory factory_;
    Accounts& accounts_;
    bool ahead_;
};

class TimedJoiner : public zorv::PdfJoiner {
  public:
    explicit TimedJoiner(Accounts& accounts) : accounts_(accounts) {}
    void Join(const std::vector<zorv::PdfPart>& parts, const std::string& target) override {
        accounts_.Time("join", [&] { joiner_.Join(parts, target); });
    }

  private:
    zorv::QpdfJoiner joiner_;
    Accounts& accounts_;
};

// Every record of `records` as an accepted examinee.
zorv::ExamineeCollection AllAccepted(const std::vector<std::string>& records) {
    std::vector<std::size_t> accepted(records.size());
    for (std::size_t i = 0; i < accepted.size(); ++i) {
        accepted[i] = i;
    }
    return zorv::BuildExamineeCollection(records, accepted);
}

class SilentMessageBoxes : public zorv::MessageBoxes {
  public:
    int shown = 0;
    zorv::MessageAnswer Show(const zorv::Message&) override {
        ++shown;
        return zorv::MessageAnswer::Ok;
    }
};

void WholeRunWithSaving(benchmark::State& state) {
    const auto& table = zorv::bench::BundledOccupationTable();
    const auto records = zorv::tools::GenerateValidRecords(kExaminees, 2024);
    const auto examinees = AllAccepted(records);
    zorv::testing::TempDir temp;
    auto options = zorv::LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "profiles";

    Accounts accounts;
    Clock::duration total{};
    int runs = 0;
    // The seed profile is made once, before anything is timed.
    zorv::LibreOfficeWordFactory(options).Create()->Quit();
    for (auto _ : state) {
        // A run nobody watches: the list, the bars and the folder.
        const auto folder = (temp.path() / ("run-" + std::to_string(++runs))).string();
        fs::create_directories(folder);
        zorv::MemoryExamineeList list;
        for (const auto& entry : examinees.entries()) {
            list.AddRow("x" + zorv::ExamineeListRow(entry.sheet, entry.uniqueId));
        }
        zorv::SilentRunProgress progress;
        const zorv::FixedReportChoice choice(zorv::ReportOutput::Save, folder);
        SilentMessageBoxes messages;
        TimedFactory factory(options, accounts, state.range(0) != 0);
        const zorv::ScoringRunSetup setup{examinees, table, "/bench/exams.dat", ZORV_PROGRAM_DIR,
                                          "Report.dotm"};
        const auto start = Clock::now();
        const auto result = zorv::ScoringRun({progress, list, choice}, messages, factory, setup);
        total += Clock::now() - start;
        if (!result.EveryExamineeFinished() || messages.shown != 0) {
            state.SkipWithError("a report was not finished");
        }
    }
    const double examineesRun = static_cast<double>(runs) * kExaminees;
    Clock::duration office{};
    for (const auto& [account, spent] : accounts.spent) {
        state.counters[account + "_s"] = Seconds(spent) / examineesRun;
        office += spent;
    }
    state.counters["run_s"] = Seconds(total - office) / examineesRun;
    state.counters["per_examinee_s"] = Seconds(total) / examineesRun;

    std::string saved;
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
        if (entry.path().extension() == ".doc") {
            saved = entry.path().string();
            break;
        }
    }
    if (saved.empty()) {
        state.SkipWithError("no report was saved");
        return;
    }
    constexpr int kReferences = 5;
    Clock::duration reference{};
    for (int i = 0; i < kReferences; ++i) {
        const auto start = Clock::now();
        zorv::LibreOfficeWord word(options);
        word.AddDocument(saved);
        word.SaveAs((temp.path() / ("reference-" + std::to_string(i) + ".doc")).string());
        word.CloseActiveDocument();
        word.Quit();
        reference += Clock::now() - start;
    }
    const double referenceSeconds = Seconds(reference) / kReferences;
    state.counters["reference_s"] = referenceSeconds;
    state.counters["per_reference"] = Seconds(total) / examineesRun / referenceSeconds;
}

// The reports a PdfExtras run makes: fewer than a whole run's, for three runs
// a round.
constexpr int kPdfExaminees = 10;

void PdfExtras(benchmark::State& state) {
    const auto& table = zorv::bench::BundledOccupationTable();
    const auto records = zorv::tools::GenerateValidRecords(kPdfExaminees, 2025);
    const auto examinees = AllAccepted(records);
    zorv::testing::TempDir temp;
    auto options = zorv::LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "profiles";
    zorv::LibreOfficeWordFactory(options).Create()->Quit();

    enum Kind { kReference, kPdf, kCombine };
    Clock::duration spent[3] = {};
    Accounts accounts;
    int rounds = 0;
    for (auto _ : state) {
        ++rounds;
        for (const Kind kind : {kReference, kPdf, kCombine}) {
            const auto folder =
                temp.path() / ("run-" + std::to_string(rounds) + "-" + std::to_string(kind));
            fs::create_directories(folder);
            zorv::MemoryExamineeList list;
            for (const auto& entry : examinees.entries()) {
                list.AddRow("x" + zorv::ExamineeListRow(entry.sheet, entry.uniqueId));
            }
            zorv::SilentRunProgress progress;
            const zorv::FixedReportChoice choice(zorv::ReportOutput::Save, folder.string(),
                                                 kind == kPdf);
            SilentMessageBoxes messages;
            TimedFactory factory(options, accounts, true);
            TimedJoiner joiner(accounts);
            zorv::ScoringRunSetup setup{examinees, table, "/bench/exams.dat", ZORV_PROGRAM_DIR,
                                        "Report.dotm"};
            if (kind == kCombine) {
                setup.combinedPdf =
                    zorv::CombinedPdfRequest{&joiner, (folder / "all.pdf").string(), false};
            }
            const auto start = Clock::now();
            const auto result =
                zorv::ScoringRun({progress, list, choice}, messages, factory, setup);
            spent[kind] += Clock::now() - start;
            if (!result.EveryExamineeFinished() || messages.shown != 0 ||
                (kind == kCombine && !result.combinedPdf->written)) {
                state.SkipWithError("a report was not finished");
            }
        }
    }
    const double reports = static_cast<double>(rounds) * kPdfExaminees;
    state.counters["reference_s"] = Seconds(spent[kReference]) / reports;
    state.counters["pdf_extra_s"] = Seconds(spent[kPdf] - spent[kReference]) / reports;
    state.counters["combine_extra_s"] = Seconds(spent[kCombine] - spent[kReference]) / reports;
    // Each export: --pdf's reports and --combine's, one per report each.
    state.counters["export_s"] = Seconds(accounts.spent["pdf"]) / (2 * reports);
    state.counters["join_s"] = Seconds(accounts.spent["join"]) / reports;
    state.counters["save_s"] = Seconds(accounts.spent["save"]) / (3 * reports);
}

constexpr int kJobsExaminees = 12;

void Jobs(benchmark::State& state) {
    const auto& table = zorv::bench::BundledOccupationTable();
    const auto records = zorv::tools::GenerateValidRecords(kJobsExaminees, 2026);
    const auto examinees = AllAccepted(records);
    zorv::testing::TempDir temp;
    auto options = zorv::LibreOfficeOptions::FromEnvironment();
    options.profileRoot = temp.path() / "profiles";
    zorv::LibreOfficeWordFactory(options).Create()->Quit();

    const std::size_t jobCounts[] = {1, 2, 4};
    Clock::duration spent[3] = {};
    int rounds = 0;
    for (auto _ : state) {
        ++rounds;
        for (std::size_t kind = 0; kind < 3; ++kind) {
            const auto folder =
                temp.path() / ("jobs-" + std::to_string(rounds) + "-" + std::to_string(kind));
            fs::create_directories(folder);
            zorv::MemoryExamineeList list;
            for (const auto& entry : examinees.entries()) {
                list.AddRow("x" + zorv::ExamineeListRow(entry.sheet, entry.uniqueId));
            }
            zorv::SilentRunProgress progress;
            const zorv::FixedReportChoice choice(zorv::ReportOutput::Save, folder.string());
            SilentMessageBoxes messages;
            const zorv::ScoringRunSetup setup{examinees, table, "/bench/exams.dat",
                                              ZORV_PROGRAM_DIR, "Report.dotm"};
            const auto start = Clock::now();
            const auto result = zorv::ParallelScoringRun(
                {progress, list, choice}, messages,
                [&] { return std::make_unique<zorv::LibreOfficeWordFactory>(options); }, setup,
                jobCounts[kind]);
            spent[kind] += Clock::now() - start;
            if (!result.EveryExamineeFinished() || messages.shown != 0) {
                state.SkipWithError("a report was not finished");
            }
        }
    }
    const double reports = static_cast<double>(rounds) * kJobsExaminees;
    const double reference = Seconds(spent[0]) / reports;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    state.counters["jobs1_s"] = reference;
    state.counters["jobs2_s"] = Seconds(spent[1]) / reports;
    state.counters["jobs4_s"] = Seconds(spent[2]) / reports;
    state.counters["jobs2_share"] = Seconds(spent[1]) / reports / reference;
    state.counters["jobs4_share"] = Seconds(spent[2]) / reports / reference;
}

// One round of the three runs.
BENCHMARK(Jobs)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Three rounds of the three runs.
BENCHMARK(PdfExtras)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// 0: every office started when it is needed; 1: the next one started ahead.
// Repetitions alternate the two, so both see the same machine.
BENCHMARK(WholeRunWithSaving)
    ->ArgName("ahead")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
