// The Jet reader on files our writer makes: values back exactly as written,
// the file's lock, and files it must refuse.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "occupations/jet/jet_database.h"
#include "occupations/jet/jet_text.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tools/jet_writer.h"
#include "tools/table_text.h"

namespace zorv {
namespace {

using testing::TempDir;

// Runs the action and returns the number of the ZorvError it throws, or 0 when it returns
// normally. Exceptions of any other type are not caught and reach the test itself.
long ErrorNumberOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ZorvError& e) {
        return e.number();
    }
    return 0;
}

// The compressed form starts with the bytes FF FE. Inside it, a zero byte switches between
// one-byte and two-byte characters, as the fourth case shows: "ab", a zero, two UTF-16LE
// characters, another zero, then "cd" again. A lone surrogate and an odd trailing byte each become
// U+FFFD rather than an error.
TEST(JetText, Jet4TextIsUtf16OrItsCompressedForm) {
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-16LE", std::string("z\0y\0", 4), "zy"},
        {"empty", "", ""},
        {"compressed",
         "\xFF\xFE"
         "Caf\xE9",
         "Caf\u00E9"},
        {"compressed, then two-byte characters, then one-byte again",
         std::string("\xFF\xFE"
                     "ab\0\x1F\x04\x40\x04\0cd",
                     12),
         "ab\u041F\u0440cd"},
        {"surrogate pair", std::string("\x3D\xD8\x00\xDE", 4), "\U0001F600"},
        {"lone surrogate",
         std::string("\x3D\xD8"
                     "a\0",
                     4),
         "\uFFFDa"},
        {"odd byte at the end", std::string("a\0b", 3), "a\uFFFD"},
    };
    // Each case's name goes into the failure message, so a mismatch names the case that produced
    // it.
    for (const auto& c : cases) {
        EXPECT_EQ(jet::Jet4TextToUtf8(c.bytes), c.text) << c.name;
    }
    // Jet 3 text is one byte per character. The expected result maps 0x80 to the euro sign and
    // passes 0x81 through as U+0081.
    EXPECT_EQ(jet::Jet3TextToUtf8("Mu\xF1oz \x80 \x81"), "Mu\u00F1oz \u20AC \u0081");
}

// Builds seven rows that pair each edge-case double with a text, then an eighth row with a null
// number, null words and "last". The doubles cover a sum that has no exact binary form, negative
// zero, a tiny normal value, the smallest subnormal, the largest finite value, a negative fraction
// and infinity.
tools::JetTableSpec MixedTable() {
    const double doubles[] = {0.1 + 0.2,
                              -0.0,
                              1e-300,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::max(),
                              -94.43,
                              std::numeric_limits<double>::infinity()};
    const std::string texts[] = {"",
                                 "plain",
                                 "Jos\u00E9 M\u00FCller",
                                 "\u041C\u0438\u0440 and \u6F22\u5B57",
                                 "emoji \U0001F600",
                                 std::string(255, 'x'),
                                 "tab\tCR\rLF\n\\"};
    tools::JetTableSpec table{"Mixed",
                              {{"Number", tools::JetColumnKind::Double},
                               {"Words", tools::JetColumnKind::Text},
                               {"Maybe", tools::JetColumnKind::Text}},
                              {}};
    // The bound of 7 must match the length of both arrays above.
    for (std::size_t i = 0; i < 7; ++i) {
        std::vector<FieldValue> row;
        row.emplace_back(std::in_place_type<double>, doubles[i]);
        row.emplace_back(texts[i]);
        // Even rows get Null in "Maybe" and odd rows the zero-length text, so rows 0 and 1 hold
        // one of each kind; the read-back test checks those two rows at the end.
        if (i % 2 == 0) {
            row.emplace_back(std::monostate{});
        } else {
            row.emplace_back(std::string());
        }
        table.rows.push_back(std::move(row));
    }
    table.rows.push_back({std::monostate{}, std::monostate{}, std::string("last")});
    return table;
}

// Doubles compared by their bits: -0.0 stays -0.0.
bool SameValue(const FieldValue& a, const FieldValue& b) {
    // Plain == treats -0.0 and 0.0 as equal, so a reader that dropped the sign would still pass;
    // comparing bit patterns catches that. Values that are not both doubles fall back to
    // FieldValue equality.
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        return std::bit_cast<std::uint64_t>(std::get<double>(a)) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    }
    return a == b;
}

TEST(JetReader, ReadsBackExactlyWhatTheWriterWrote) {
    const auto table = MixedTable();
    auto database = jet::OpenJetImage(tools::WriteJet4Database(table));
    EXPECT_EQ(database->JetVersion(), 4);
    // The written image holds the catalog and the one table, listed in this order.
    EXPECT_EQ(database->TableNames(), (std::vector<std::string>{"MSysObjects", "Mixed"}));
    // The lowercase "mixed" and the uppercase "WORDS" check that lookups ignore case. FindField
    // gives the column index, which is 1 for the second column.
    auto read = database->OpenJetTable("mixed");
    ASSERT_EQ(read->RecordCount(), table.rows.size());
    EXPECT_EQ(read->FindField("WORDS"), 1u);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        read->ReadRecord(r);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            EXPECT_TRUE(SameValue(read->Value(c), table.rows[r][c])) << "row " << r << " col " << c;
        }
    }
    // Null and the zero-length text stay apart.
    read->ReadRecord(0);
    // RawValue keeps Jet's own kind of value, which Value alone cannot show, so Null and an empty
    // Text can be told apart here.
    EXPECT_EQ(read->RawValue(2).kind, jet::JetValue::Kind::Null);
    read->ReadRecord(1);
    EXPECT_EQ(read->RawValue(2).kind, jet::JetValue::Kind::Text);
    EXPECT_EQ(read->RawValue(2).text, "");
}

// A table of many pages, whose usage map needs a bitmap page of its own.
TEST(JetReader, LargeTablesComeInTheirOrder) {
    tools::JetTableSpec table{
        "Big", {{"N", tools::JetColumnKind::Double}, {"T", tools::JetColumnKind::Text}}, {}};
    // Each row carries about 110 bytes of text, so 40000 rows spread over many pages.
    for (int i = 0; i < 40000; ++i) {
        table.rows.push_back(
            {static_cast<double>(i), "row " + std::to_string(i) + std::string(100, '.')});
    }
    const auto image = tools::WriteJet4Database(table);
    // The size check makes sure the table really spans more than 600 pages of 4096 bytes. Without
    // it, a denser writer could make the test pass without covering that case.
    ASSERT_GT(image.size(), 600u * 4096u);
    auto read = jet::OpenJetImage(image)->OpenJetTable("Big");
    ASSERT_EQ(read->RecordCount(), 40000u);
    // A step of 997 reads rows 0, 997, … up to 39880: 41 records spread across the whole table.
    for (std::size_t r = 0; r < 40000; r += 997) {
        read->ReadRecord(r);
        EXPECT_EQ(read->Value(0), FieldValue(static_cast<double>(r)));
        EXPECT_EQ(read->Value(1), FieldValue("row " + std::to_string(r) + std::string(100, '.')));
    }
}

TEST(JetReader, ExclusiveOpeningHoldsTheFileUntilClosed) {
    TempDir dir;
    const auto path = testing::CopyOccupationsFixture(dir, "three-records");
    jet::JetEngine engine;
    // While this exclusive handle is open, both an exclusive and a shared second opening must be
    // refused.
    auto first = engine.OpenJetDatabase(path, true);
    EXPECT_EQ(ErrorNumberOf([&] { engine.OpenJetDatabase(path, true); }),
              errors::kOpenedExclusivelyElsewhere);
    EXPECT_EQ(ErrorNumberOf([&] { engine.OpenJetDatabase(path, false); }),
              errors::kOpenedExclusivelyElsewhere);
    // The table is opened before Close, to show that closing also cuts off a table handle opened
    // earlier.
    auto table = first->OpenJetTable("TAXO Occupations");
    first->Close();
    // Nothing can be read through a closed database.
    EXPECT_EQ(ErrorNumberOf([&] { table->ReadRecord(0); }), errors::kObjectNotSet);
    EXPECT_EQ(ErrorNumberOf([&] { first->OpenTable("TAXO Occupations"); }), errors::kObjectNotSet);
    // Close releases the lock, so a fresh exclusive opening succeeds and sees all three records.
    auto second = engine.OpenJetDatabase(path, true);
    EXPECT_EQ(second->OpenJetTable("TAXO Occupations")->RecordCount(), 3u);
}

TEST(JetReader, RefusesWhatIsNotAReadableDatabase) {
    TempDir dir;
    const auto good = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    // Patches the byte at 0x14 of a good file's header. Going by the case names, 2 is taken as a
    // later format and 0 as a Jet 3 header.
    auto withVersion = [&](unsigned char version) {
        auto bytes = good;
        bytes[0x14] = version;
        return bytes;
    };
    auto cutTo = [&](std::size_t size) {
        return std::vector<unsigned char>(good.begin(), good.begin() + size);
    };
    const auto fifo = dir.path() / "fifo.mdb";
    // Opening a named pipe for reading waits for a writer, so this case checks that the engine
    // refuses it instead of blocking.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;  // written to the file unless empty
        std::string path;
        long number;
    } cases[] = {
        {"missing file", {}, (dir.path() / "missing.mdb").string(), errors::kDatabaseFileNotFound},
        {"path through a file",
         {},
         testing::OccupationsFixture("three-records").string() + "/x",
         errors::kDatabaseFileNotFound},
        {"folder", {}, dir.path().string(), errors::kDatabaseCannotBeOpened},
        {"FIFO (does not hang)", {}, fifo.string(), errors::kDatabaseCannotBeOpened},
        {"empty file", {0}, "", errors::kUnrecognizedFormat},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "", errors::kUnrecognizedFormat},
        {"a later version (ACE)", withVersion(2), "", errors::kUnrecognizedFormat},
        {"Jet 3 header on Jet 4 pages", withVersion(0), "", errors::kDatabaseDamaged},
        {"cut inside a page", cutTo(3 * 4096 + 100), "", errors::kDatabaseDamaged},
        {"only the header page", cutTo(4096), "", errors::kDatabaseDamaged},
        {"cut before the table's data", cutTo(4 * 4096), "", errors::kDatabaseDamaged},
    };
    jet::JetEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path;
        if (path.empty()) {
            path = (dir.path() / "file.mdb").string();
            auto bytes = c.bytes;
            // An empty byte list means "write no file", so {0} stands for writing a file of zero
            // bytes.
            if (bytes == std::vector<unsigned char>{0}) {
                bytes.clear();
            }
            testing::WriteBytes(path, bytes);
        }
        EXPECT_EQ(
            ErrorNumberOf([&] {
                // The table is opened and counted as well, so faults found only when pages are
                // read also count toward the expected error number.
                engine.OpenJetDatabase(path, true)->OpenTable("TAXO Occupations")->RecordCount();
            }),
            c.number);
    }
}

// What libmdb prints of an odd file goes to the program's log; nothing
// reaches standard error.  Here the usage map of "TAXO Occupations" also
// lists the catalog's data page, which libmdb passes over with a warning.
TEST(JetReader, LibmdbWarningsGoToTheLog) {
    TempDir dir;
    auto bytes = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    // The maps are rows of page 1, each a type 0 map from page 0: the
    // catalog's marks page 4 (0x10), the table's page 5 (0x20).
    const std::vector<unsigned char> tableMap = {0, 0, 0, 0, 0, 0x20};
    const auto page1 = bytes.begin() + 4096;
    // Looks for the table's six-byte map within page 1; the assertion stops the test if the
    // fixture's layout differs.
    const auto map = std::search(page1, page1 + 4096, tableMap.begin(), tableMap.end());
    ASSERT_NE(map, page1 + 4096);
    // 0x30 keeps the table's own 0x20 bit and adds 0x10, which (per the comment above) marks page
    // 4, the catalog's page.
    map[5] = 0x30;
    const auto path = dir.path() / "odd-map.mdb";
    testing::WriteBytes(path, bytes);
    const auto log = dir.path() / "zorv.log";
    // The log path is set before any database is opened, so the warning is written to this file.
    ASSERT_EQ(::setenv("ZORV_LOG_FILE", log.c_str(), 1), 0);

    const auto errors = dir.path() / "stderr.txt";
    // Flushing first keeps earlier buffered output out of the capture file. The dup keeps the real
    // descriptor 2 so it can be restored afterwards.
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(errorFile, 0);
    ::dup2(errorFile, 2);
    std::size_t count = 0;
    {
        jet::JetEngine engine;
        auto table = engine.OpenJetDatabase(path.string(), false)->OpenJetTable("TAXO Occupations");
        count = table->RecordCount();
        table->ReadRecord(2);
    }
    // Flushes, then restores standard error and clears the variable so later tests do not log to
    // this directory.
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    ::close(errorFile);
    ::unsetenv("ZORV_LOG_FILE");

    EXPECT_EQ(count, 3u);
    // The capture file must be empty: nothing reached standard error.
    EXPECT_EQ(testing::ReadBytes(errors).size(), 0u);
    const auto logged = testing::ReadBytes(log);
    const std::string text(logged.begin(), logged.end());
    EXPECT_NE(text.find("libmdb: warning: page 4 from map doesn't match"), std::string::npos)
        << text;
}

TEST(JetReader, UnknownTableAndRecordAreRefused) {
    auto database = jet::OpenJetImage(tools::WriteJet4Database(MixedTable()));
    // An unknown table name gives kObjectNotFound, not a damaged-database error.
    EXPECT_EQ(ErrorNumberOf([&] { database->OpenTable("Missing"); }), errors::kObjectNotFound);
    auto catalog = database->OpenJetTable("MSysObjects");
    catalog->ReadRecord(0);
    // Record 0 of this image's catalog is the catalog's own entry.
    EXPECT_EQ(catalog->Value(*catalog->FindField("Name")), FieldValue(std::string("MSysObjects")));
    // This image's catalog has fewer than six records, so asking for record 5 is refused with
    // kNoCurrentRecord.
    EXPECT_EQ(ErrorNumberOf([&] { catalog->ReadRecord(5); }), errors::kNoCurrentRecord);
}

}  // namespace
}  // namespace zorv
