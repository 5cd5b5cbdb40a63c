// The main window with 100,000 examinees (one ID twice): the Open command from
// the chosen file to a painted list, and Select All, Invert Selection and a
// sort by the "Name" header on all of them, each until the list has painted.
// Run on the offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tools/examinee_generator.h"
#include "ui/main_window.h"

namespace {

constexpr std::size_t kExaminees = 100000;

class SilentMessageBoxes : public zorv::MessageBoxes {
  public:
    zorv::MessageAnswer Show(const zorv::Message&) override { return zorv::MessageAnswer::Ok; }
};

const std::string& ExamineeFile() {
    static const std::string path = [] {
        auto records = zorv::tools::GenerateValidRecords(kExaminees, 7);
        // The last examinee has the first one's ID: one duplicate message.
        zorv::tools::PutField(records.back(), zorv::record::kId,
                              records.front().substr(zorv::record::kId.start - 1, 9));
        const auto file = std::filesystem::temp_directory_path() / "zorv-bench-list-100000.dat";
        std::ofstream out(file, std::ios::binary);
        out << zorv::tools::JoinLines(records);
        return file.string();
    }();
    return path;
}

// A shown main window and what it needs.
struct Window {
    Window()
        : window(messages, help, zorv::ui::MainWindow::Calls{[](bool) {}},
                 zorv::ui::MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                 zorv::ui::MainWindow::ScoringParts{words, occupations, "Report.dotm"},
                 QStringLiteral(".")) {
        ExamineeFile();  // written before any timing
        window.show();
        Paint();
    }

    void Open() {
        fileDialogs.answers.push_back(QString::fromStdString(ExamineeFile()));
        window.RunOpenCommand();
        Paint();
    }

    // Lets the window take its pending events and paint the list.
    void Paint() {
        QCoreApplication::processEvents();
        window.examineeList().viewport()->repaint();
    }

    SilentMessageBoxes messages;
    zorv::ui::HelpViewer help{[](const std::string&) { return std::nullopt; }};
    zorv::testing::MemorySettingsStore settings;
    zorv::testing::ScriptedFileDialogs fileDialogs;
    std::vector<std::string> wordLog;
    zorv::testing::RecordingWordFactory words{wordLog};
    zorv::OccupationTable occupations;
    zorv::ui::MainWindow window;
};

void OpenAndList(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.Open();
    }
    if (w.window.examineeList().RowCount() != static_cast<int>(kExaminees)) {
        state.SkipWithError("not every examinee was listed");
    }
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kExaminees), benchmark::Counter::kIsRate);
}
BENCHMARK(OpenAndList)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state) {
    Window w;
    w.Open();
    for (auto _ : state) {
        w.window.SelectAllButton().click();
        w.Paint();
        state.PauseTiming();
        w.window.ClearAllButton().click();
        w.Paint();
        state.ResumeTiming();
    }
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);

void InvertSelection(benchmark::State& state) {
    Window w;
    w.Open();
    for (auto _ : state) {
        w.window.InvertSelectionButton().click();
        w.Paint();
    }
}
BENCHMARK(InvertSelection)->Unit(benchmark::kMillisecond);

// Each click on the "Name" header reverses the order of the last one.
void SortByNameHeader(benchmark::State& state) {
    Window w;
    w.Open();
    auto& list = w.window.examineeList();
    for (auto _ : state) {
        emit list.HeaderClicked(2);
        w.Paint();
    }
}
BENCHMARK(SortByNameHeader)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove(ExamineeFile());
    return 0;
}
