#include "reports/parallel_scoring_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "base/error.h"
#include "examinee/record_layout.h"
#include "examinee/scan_sheet.h"
#include "reports/scoring_run_texts.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pdf_joiner.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::RecordingMessageBoxes;
using testing::RecordingPdfJoiner;
using testing::RecordingRunWindow;
using testing::RecordingWord;
using testing::RecordingWordFactory;
using testing::TempDir;

OccupationTable OneOccupationPerZone() {
    std::vector<OccupationRow> rows;
    for (int zone = 1; zone <= 5; ++zone) {
        OccupationRow row;
        row[kJobZoneColumn - 1] = static_cast<double>(zone);
        row[kCodeColumn - 1] = std::to_string(100 + zone);
        row[kTitleColumn - 1] = "Occupation " + std::to_string(zone);
        for (int a = 0; a < kAbilityCount; ++a) {
            row[static_cast<std::size_t>(kFirstEstimateColumn - 1 + a)] = 95.0 + a;
        }
        rows.push_back(row);
    }
    return OccupationTable(std::move(rows));
}

// Seven examinees; the second ID comes three times, so their reports are
// "ID", "ID - 1" and "ID - 2" in list order.
std::vector<std::string> Records() {
    auto records = tools::GenerateValidRecords(7, 11);
    const std::string repeated = CFCScanSheet(records[1]).ID();
    tools::PutField(records[3], record::kId, repeated);
    tools::PutField(records[5], record::kId, repeated);
    return records;
}

std::string IdOf(const std::string& record) {
    std::string id = CFCScanSheet(record).ID();
    id.erase(0, id.find_first_not_of(' '));
    return id;
}

// What a run made, in a form that runs side by side and one at a time share.
struct Outcome {
    std::vector<std::vector<std::string>> files;  // per examinee, names in the folder
    std::vector<bool> putOut;
    std::vector<bool> reached;
    std::vector<bool> marks;
    std::vector<std::string> statuses;
    std::vector<std::string> messages;
    std::vector<std::string> combinedTitles;
    bool stoppedByFailure = false;
    std::set<std::string> folder;  // the files left in the report folder
};

// One run: one at a time with `jobs` 1, side by side above.  Each job's
// office writes the files its saves and exports name, after a pause that
// varies by examinee so that the jobs finish out of list order.
struct Harness {
    std::vector<std::string> records = Records();
    std::vector<std::string> log;
    RecordingRunWindow window{log};
    RecordingMessageBoxes messages;
    TempDir reportFolder;
    ExamineeCollection examinees;
    OccupationTable occupations = OneOccupationPerZone();
    std::optional<RecordingPdfJoiner> joiner;
    bool alsoPdf = false;

    // Runs on the office's calls (any job's thread), with the title of the
    // instance's report, which names its examinee's ID.
    std::function<void(const std::string& title, const std::string& call)> onCall;

    std::mutex mutex;
    std::map<const RecordingWord*, std::string> titles;
    std::deque<std::vector<std::string>> logs;
    std::deque<std::unique_ptr<RecordingWordFactory>> factories;

    Harness() {
        std::vector<std::size_t> accepted(records.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            accepted[i] = i;
        }
        examinees = BuildExamineeCollection(records, accepted);
        for (const auto& entry : examinees.entries()) {
            window.list.AddRow("x" + ExamineeListRow(entry.sheet, entry.uniqueId));
        }
        window.reportFolder = reportFolder.path().string();
        window.output = ReportOutput::Save;
    }

    std::unique_ptr<WordFactory> MakeFactory() {
        const std::lock_guard lock(mutex);
        auto& jobLog = logs.emplace_back();
        auto factory = std::make_unique<RecordingWordFactory>(jobLog);
        factory->onCall = [this](int, RecordingWord& word, const std::string& call) {
            std::string title;
            {
                const std::lock_guard titleLock(mutex);
                if (call.rfind("SetTitle ", 0) == 0) {
                    titles[&word] = call.substr(9);
                }
                title = titles[&word];
            }
            if (onCall) {
                onCall(title, call);
            }
            for (const std::string operation : {"SaveAs ", "ExportPdf "}) {
                if (call.rfind(operation, 0) == 0) {
                    // A later examinee's office is quicker, so that the jobs
                    // end out of list order.
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(title.empty() ? 0 : 20 - (title.back() % 5) * 4));
                    const fs::path name = call.substr(operation.size());
                    std::ofstream(name.is_absolute() ? name : reportFolder.path() / name)
                        << "report";
                }
            }
        };
        // The factory outlives the run's use of it: kept here.
        auto* handed = factory.get();
        factories.push_back(std::move(factory));
        return std::unique_ptr<WordFactory>(new Borrowed(*handed));
    }

    Outcome Run(std::size_t jobs) {
        window.alsoSavePdf = alsoPdf;
        ScoringRunSetup setup{examinees, occupations, "/data/exams.dat", "/opt/zorv",
                              "Report.dotm"};
        if (joiner) {
            setup.combinedPdf =
                CombinedPdfRequest{&*joiner, (reportFolder.path() / "all.pdf").string(), false};
        }
        const auto result = ParallelScoringRun(
            window.Roles(), messages, [this] { return MakeFactory(); }, setup, jobs);
        Outcome outcome;
        for (const auto& report : result.examinees) {
            std::vector<std::string> names;
            for (const auto& file : report.savedFiles) {
                names.push_back(fs::path(file).filename().string());
            }
            outcome.files.push_back(names);
            outcome.putOut.push_back(report.putOut);
            outcome.reached.push_back(report.reached);
        }
        for (std::int32_t row = 0; row < window.list.RowCount(); ++row) {
            outcome.marks.push_back(IsMarked(window.list.RowText(row)));
        }
        outcome.statuses = window.statuses;
        for (const auto& message : messages.shown) {
            outcome.messages.push_back(message.title + ": " + message.text);
        }
        if (joiner && !joiner->joins.empty()) {
            for (const auto& part : joiner->joins.front().parts) {
                outcome.combinedTitles.push_back(part.title);
            }
        }
        outcome.stoppedByFailure = result.stoppedByFailure;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(reportFolder.path(), ec)) {
            outcome.folder.insert(entry.path().filename().string());
        }
        return outcome;
    }

    int OfficesAlive() {
        int alive = 0;
        for (const auto& factory : factories) {
            alive += factory->alive + (factory->ahead ? 1 : 0);
        }
        return alive;
    }

  private:
    // A factory handed to the run that leaves the harness its recording one.
    class Borrowed : public WordFactory {
      public:
        explicit Borrowed(RecordingWordFactory& factory) : factory_(factory) {}
        std::unique_ptr<WordApplication> Create() override { return factory_.Create(); }
        void StartAhead() override { factory_.StartAhead(); }
        void DropAhead() override { factory_.DropAhead(); }

      private:
        RecordingWordFactory& factory_;
    };
};

// Whether the report titled so is the examinee's with the ID.
bool Holds(const std::string& title, const std::string& id) {
    return title.find(id) != std::string::npos;
}

TEST(ParallelScoringRun, SideBySideMakesWhatOneAtATimeMakes) {
    for (const bool withPdfs : {false, true}) {
        Harness single;
        single.alsoPdf = withPdfs;
        single.joiner.emplace();
        const std::string repeated = IdOf(single.records[1]);
        std::ofstream(single.reportFolder.path() / (repeated + ".doc")) << "there before";
        const auto expected = single.Run(1);
        ASSERT_EQ(expected.files.size(), 7u);
        EXPECT_EQ(expected.files[1].front(), repeated + " - 1.doc");
        EXPECT_EQ(expected.files[5].front(), repeated + " - 3.doc");

        for (const std::size_t jobs : {2u, 3u, 7u}) {
            SCOPED_TRACE("jobs " + std::to_string(jobs) + (withPdfs ? " with PDFs" : ""));
            Harness parallel;
            parallel.alsoPdf = withPdfs;
            parallel.joiner.emplace();
            std::ofstream(parallel.reportFolder.path() / (repeated + ".doc")) << "there before";
            const auto outcome = parallel.Run(jobs);
            EXPECT_EQ(outcome.files, expected.files);
            EXPECT_EQ(outcome.putOut, std::vector<bool>(7, true));
            EXPECT_EQ(outcome.marks, std::vector<bool>(7, false));
            EXPECT_EQ(outcome.statuses, expected.statuses);
            EXPECT_EQ(outcome.messages, expected.messages);
            EXPECT_EQ(outcome.combinedTitles, expected.combinedTitles);
            EXPECT_EQ(outcome.combinedTitles.size(), 7u);
            EXPECT_EQ(outcome.folder, expected.folder);
            EXPECT_EQ(parallel.factories.size(), std::min<std::size_t>(jobs, 7));
            EXPECT_EQ(parallel.OfficesAlive(), 0);
            EXPECT_EQ(parallel.window.status, "/data/exams.dat");
            EXPECT_FALSE(parallel.window.barsVisible);
        }
    }
}

TEST(ParallelScoringRun, AnOfficeGoneIsRedoneForItsOwnExamineeOnly) {
    Harness harness;
    const std::string unlucky = IdOf(harness.records[2]);
    std::atomic<int> gone{0};
    harness.onCall = [&](const std::string& word, const std::string& call) {
        if (call.rfind("SaveAs", 0) == 0 && Holds(word, unlucky) && gone++ == 0) {
            throw ZorvError(word_errors::kDisconnected, "gone");
        }
    };
    const auto outcome = harness.Run(3);
    EXPECT_EQ(gone.load(), 2);
    EXPECT_EQ(outcome.putOut, std::vector<bool>(7, true));
    EXPECT_TRUE(outcome.messages.empty());
    EXPECT_EQ(outcome.files[2], std::vector<std::string>{unlucky + ".doc"});
    EXPECT_EQ(harness.OfficesAlive(), 0);
    // Three offices for the others' first tries, one more for the redo.
    std::size_t created = 0;
    for (const auto& factory : harness.factories) {
        created += static_cast<std::size_t>(factory->created);
    }
    EXPECT_EQ(created, 8u);
}

TEST(ParallelScoringRun, AFolderGoneEndsTheRunWithOneMessage) {
    Harness harness;
    const std::string third = IdOf(harness.records[2]);
    const auto moved = harness.reportFolder.path().string() + "-moved";
    harness.onCall = [&](const std::string& word, const std::string& call) {
        if (call.rfind("SaveAs", 0) == 0 && Holds(word, third)) {
            // Moved away at once, whatever the other job is writing there.
            std::error_code ec;
            fs::rename(harness.reportFolder.path(), moved, ec);
            throw ZorvError(errors::kPathNotFound, "gone");
        }
    };
    const auto outcome = harness.Run(2);
    fs::remove_all(moved);
    EXPECT_TRUE(outcome.stoppedByFailure);
    ASSERT_EQ(outcome.messages.size(), 1u) << ::testing::PrintToString(outcome.messages);
    EXPECT_EQ(
        harness.messages.shown.front().title,
        run_texts::ReportFolderUnusableMessage(harness.reportFolder.path().string(), "").title);
    EXPECT_TRUE(outcome.putOut[0] && outcome.putOut[1]);
    EXPECT_FALSE(outcome.putOut[2]);
    // Nothing after the failed examinee is started once it failed.
    EXPECT_FALSE(outcome.reached[6]);
    EXPECT_EQ(std::count(outcome.marks.begin(), outcome.marks.end(), true),
              std::count(outcome.putOut.begin(), outcome.putOut.end(), false));
    EXPECT_EQ(harness.OfficesAlive(), 0);
}

TEST(ParallelScoringRun, CancelEndsEveryOfficeAndLeavesNoPartialFile) {
    Harness harness;
    const std::string fourth = IdOf(harness.records[3]);
    harness.onCall = [&](const std::string& word, const std::string& call) {
        // The cancel comes while the fourth examinee's report is saved.
        if (call.rfind("SaveAs", 0) == 0 && Holds(word, fourth)) {
            harness.window.cancel = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            throw ZorvError(word_errors::kDisconnected, "ended by the cancel");
        }
    };
    const auto outcome = harness.Run(3);
    EXPECT_FALSE(outcome.putOut[3]);
    EXPECT_FALSE(outcome.stoppedByFailure);
    EXPECT_TRUE(outcome.messages.empty());
    // Every file left was saved whole and is named in its examinee's
    // outcome (a report whose save was over when the cancel came stays, as
    // in a run of one at a time); no name claimed for a report in progress
    // is left behind.
    std::set<std::string> saved;
    for (std::size_t i = 0; i < outcome.files.size(); ++i) {
        saved.insert(outcome.files[i].begin(), outcome.files[i].end());
        EXPECT_EQ(outcome.marks[i], !outcome.putOut[i]) << i;
    }
    EXPECT_EQ(outcome.folder, saved);
    for (const auto& name : outcome.folder) {
        EXPECT_GT(fs::file_size(harness.reportFolder.path() / name), 0u) << name;
    }
    EXPECT_FALSE(outcome.reached[6]);
    EXPECT_EQ(harness.OfficesAlive(), 0);
}

TEST(ParallelScoringRun, OtherOutputsRunOneAtATime) {
    Harness harness;
    harness.window.output = ReportOutput::Print;
    const auto outcome = harness.Run(4);
    EXPECT_EQ(harness.factories.size(), 1u);
    EXPECT_EQ(outcome.putOut, std::vector<bool>(7, true));
}

}  // namespace
}  // namespace zorv
