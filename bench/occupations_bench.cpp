// Loading the occupation table through the database steps: the bundled
// OccData.mdb (about 1,000 occupations) and a table of 30,000 made by the Jet
// writer.  Reports occupations loaded per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/close_application.h"
#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"
#include "tools/jet_writer.h"

namespace {

namespace fs = std::filesystem;

// Answers Ok to every message, so a load never stops to wait on a user.
class SilentMessageBoxes : public zorv::MessageBoxes {
  public:
    zorv::MessageAnswer Show(const zorv::Message&) override { return zorv::MessageAnswer::Ok; }
};

// A copy of our own in the temporary folder: opening takes the file's lock.
std::string CopyOf(const fs::path& source, const std::string& name) {
    const auto target = fs::temp_directory_path() / name;
    // overwrite_existing lets each run replace the copy an earlier run left.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target.string();
}

// Copied once per process, on first use, so every iteration loads the same copy.
const std::string& BundledDatabase() {
    static const std::string path =
        CopyOf(fs::path(ZORV_PROGRAM_DIR) / "OccData.mdb", "zorv-bench-OccData.mdb");
    return path;
}

const std::string& LargeDatabase() {
    static const std::string path = [] {
        zorv::tools::JetTableSpec table;
        table.name = zorv::kOccupationsTableName;
        // One column per occupation field name, in order: the second and third are Text, all
        // others Double.
        for (std::size_t k = 0; k < zorv::kOccupationFieldNames.size(); ++k) {
            table.columns.push_back({zorv::kOccupationFieldNames[k],
                                     (k == 1 || k == 2) ? zorv::tools::JetColumnKind::Text
                                                        : zorv::tools::JetColumnKind::Double});
        }
        // 30,000 rows in that column order: a number from 1 to 5, a code such as "99-1000.00" for
        // r = 0, a name, and nine Double values.
        for (int r = 0; r < 30000; ++r) {
            std::vector<zorv::FieldValue> row;
            row.emplace_back(std::in_place_type<double>, r % 5 + 1);
            row.emplace_back("99-" + std::to_string(1000 + r) + ".00");
            row.emplace_back("Made-up Occupation Number " + std::to_string(r));
            for (int a = 0; a < 9; ++a) {
                // The integer remainder comes first, then the division by 10.0, so values run from
                // 80.0 to 119.9; for example, r = 0 and a = 1 give 13 % 400 = 13, so 81.3.
                row.emplace_back(std::in_place_type<double>, 80.0 + (r * 7 + a * 13) % 400 / 10.0);
            }
            table.rows.push_back(std::move(row));
        }
        const auto bytes = zorv::tools::WriteJet4Database(table);
        const auto file = fs::temp_directory_path() / "zorv-bench-30000.mdb";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }();
    return path;
}

void Load(benchmark::State& state, const std::string& path) {
    SilentMessageBoxes messages;
    zorv::NoPointer pointer;
    zorv::jet::JetEngine engine;
    std::size_t occupations = 0;
    for (auto _ : state) {
        // The database and the closer each need the other, so the callback reaches the closer
        // through this pointer, which is set before RunDatabaseSteps can call it.
        zorv::ApplicationCloser* closer = nullptr;
        zorv::OccupationsDatabase database(engine, messages,
                                           [&](bool flag) { closer->CloseApplication(flag); });
        zorv::ApplicationCloser close(
            pointer, messages, [&] { database.CloseDatabase(); }, zorv::ThrowingEnding());
        closer = &close;
        // A failed load marks the benchmark as errored and leaves the loop, so the counter covers
        // only tables that loaded.
        if (!zorv::RunDatabaseSteps(database, zorv::EngineSettings{}, path)) {
            state.SkipWithError("the table did not load");
            break;
        }
        // Counts occupations over every iteration; the rate counter turns the total into
        // occupations per second.
        occupations += static_cast<std::size_t>(database.Table().OccupationCount());
    }
    state.counters["occupations/s"] =
        benchmark::Counter(static_cast<double>(occupations), benchmark::Counter::kIsRate);
}

void LoadBundledTable(benchmark::State& state) {
    Load(state, BundledDatabase());
}
BENCHMARK(LoadBundledTable)->Unit(benchmark::kMillisecond);

void Load30000Occupations(benchmark::State& state) {
    Load(state, LargeDatabase());
}
BENCHMARK(Load30000Occupations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
