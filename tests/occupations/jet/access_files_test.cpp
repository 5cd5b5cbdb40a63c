// The reader against database files that Microsoft Access itself wrote, each
// compared with the expected contents kept beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "occupations/jet/jet_database.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/jet_value_text.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = ZORV_ACCESS_FIXTURES;

// Whether the Access-made files are there.  Without them the tests are
// skipped, except under CI, where they must be there.
bool FixturesPresent() {
    return fs::is_directory(kFixtures);
}

bool RequiredByCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

#define REQUIRE_ACCESS_FILES()                                                \
    do {                                                                      \
        if (!FixturesPresent()) {                                             \
            if (RequiredByCi()) {                                             \
                FAIL() << "The Access-made files are missing: " << kFixtures; \
            }                                                                 \
            GTEST_SKIP() << "No Access-made files at " << kFixtures;          \
        }                                                                     \
    } while (false)

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> TableLines(jet::JetTable& table) {
    std::vector<std::string> lines;
    for (std::size_t r = 0; r < table.RecordCount(); ++r) {
        table.ReadRecord(r);
        std::string line;
        for (std::size_t c = 0; c < table.Columns().size(); ++c) {
            line += (c > 0 ? "\t" : "") + testing::JetValueText(table.RawValue(c));
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(AccessFiles, EveryTableReadsAsItsExpectedContents) {
    REQUIRE_ACCESS_FILES();
    testing::TempDir dir;
    std::map<std::string, int> versions;
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(kFixtures)) {
        const std::string name = entry.path().filename().string();
        const auto split = name.find(".mdb.");
        if (entry.path().extension() != ".tsv" || split == std::string::npos) {
            continue;
        }
        const std::string file = name.substr(0, split + 4);
        const std::string tableName = name.substr(split + 5, name.size() - split - 5 - 4);
        SCOPED_TRACE(file + " " + tableName);
        // A copy of our own: opening takes the file's lock.
        const auto copy = dir.path() / (tableName + "-" + file);
        fs::copy_file(kFixtures / file, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);

        auto database = jet::JetEngine().OpenJetDatabase(copy.string(), true);
        versions[file] = database->JetVersion();
        auto table = database->OpenJetTable(tableName);
        EXPECT_EQ(TableLines(*table), Lines(entry.path()));
        ++compared;
    }
    EXPECT_EQ(compared, 7);
    EXPECT_EQ(versions["testV1997.mdb"], 3);
    EXPECT_EQ(versions["overflowTestV2000.mdb"], 4);
    EXPECT_EQ(versions["testUnicodeCompV2003.mdb"], 4);
}

// Columns of each kind Jet 3 stores, as they come out for the program's own
// tables: numbers as doubles (a Boolean as -1), texts as UTF-8.
TEST(AccessFiles, ValuesBecomeTextsAndNumbers) {
    REQUIRE_ACCESS_FILES();
    auto database = jet::OpenJetImage(testing::ReadBytes(kFixtures / "testV1997.mdb"));
    auto table = database->OpenJetTable("TABLE1");  // found without regard to case
    ASSERT_EQ(table->RecordCount(), 2u);
    table->ReadRecord(1);
    const auto field = [&](const char* name) { return table->Value(*table->FindField(name)); };
    EXPECT_EQ(field("a"), FieldValue(std::string("abcdefg")));
    EXPECT_EQ(field("C"), FieldValue(2.0));
    EXPECT_EQ(field("d"), FieldValue(222.0));
    EXPECT_EQ(field("E"), FieldValue(333333333.0));
    EXPECT_EQ(field("F"), FieldValue(444.555));
    EXPECT_EQ(field("H"), FieldValue(3.5));
    EXPECT_EQ(field("I"), FieldValue(-1.0));
    EXPECT_FALSE(table->FindField("J"));
}

// Long values (here the catalog's OLE objects) are not read: the program's
// table holds texts and numbers.
TEST(AccessFiles, LongValuesAreATypeMismatch) {
    REQUIRE_ACCESS_FILES();
    auto database = jet::OpenJetImage(testing::ReadBytes(kFixtures / "delTestV2000.mdb"));
    auto catalog = database->OpenJetTable("MSysObjects");
    const auto properties = catalog->FindField("LvProp");
    ASSERT_TRUE(properties);
    int refused = 0;
    for (std::size_t r = 0; r < catalog->RecordCount(); ++r) {
        catalog->ReadRecord(r);
        try {
            EXPECT_TRUE(IsNull(catalog->Value(*properties)));
        } catch (const ZorvError& e) {
            EXPECT_EQ(e.number(), errors::kTypeMismatch);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace zorv
