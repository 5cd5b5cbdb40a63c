// The Jet writer's files read back by mdbtools' own programs, the tables kept
// as text, and the bundled occupations database.
#include "tools/jet_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "occupations/jet/jet_database.h"
#include "occupations/occupations_database.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tools/table_text.h"

namespace zorv {
namespace {

using testing::TempDir;

// A status of -1 means popen failed or the command did not exit normally.
struct Output {
    int status = -1;
    std::string text;
};

// Runs `command` through the shell and collects its standard output.
Output RunCommand(const std::string& command) {
    Output output;
    // LC_ALL=C fixes the locale, so the tools' output does not vary with the machine's settings.
    FILE* pipe = ::popen(("LC_ALL=C " + command).c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on error.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.text.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // pclose gives a wait status. A command killed by a signal reports -1, not an exit code.
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// Wraps the text in single quotes so the shell passes it as one argument, spaces included, with no
// expansion.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A table with what the writer must get right: Nulls and zero-length texts,
// texts stored compressed and as UTF-16, escapes, doubles of every size, and
// enough rows for several pages.
tools::JetTableSpec SampleTable() {
    // Row 2 has a Null double and a zero-length text. Rows 2 and 3 carry non-ASCII titles. Row 4
    // has escaped tab, backslash and newline. 0.30000000000000004 and 1e-300 test exact doubles,
    // and the last row has Nulls in text and double columns.
    const std::string text =
        "Jobzone:double\tTAXOCode:text\tTAXOTitle:text\tARest:double\n"
        "1\t11-1011.00\tChief Executives\t120.5\n"
        "\\N\t\tJos\u00E9 M\u00FCller\t-94.43\n"
        "3\t\\N\t\u041C\u0438\u0440 \u6F22\u5B57\t0.30000000000000004\n"
        "4\ta\\tb\\\\c\\nd\tx\t1e-300\n"
        "5\t\u00E9\t\\N\t\\N\n";
    auto table = tools::ParseTableText(text, "TAXO Occupations");
    // Adds 2000 rows, making 2005 in all. Job zones cycle 1 to 5, and i / 7.0 gives fractions that
    // do not end.
    for (int i = 0; i < 2000; ++i) {
        table.rows.push_back({static_cast<double>(i % 5 + 1), "99-" + std::to_string(i),
                              "Occupation number " + std::to_string(i), 100.0 + i / 7.0});
    }
    return table;
}

// The line mdb-export gives for `row`: Null and the zero-length text both as
// \N (mdbtools cannot tell them apart), doubles with 16 significant digits.
std::string ExportLine(const std::vector<FieldValue>& row) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
        line += c > 0 ? "\t" : "";
        if (const auto* number = std::get_if<double>(&row[c])) {
            char text[64];
            // %.16g matches that export. 120.5 stays "120.5", but 0.30000000000000004 comes out as
            // "0.3".
            std::snprintf(text, sizeof text, "%.16g", *number);
            line += text;
        } else if (const auto* words = std::get_if<std::string>(&row[c]);
                   words && !words->empty()) {
            for (const char ch : *words) {
                // Tab, newline and backslash are written as escapes; everything else is copied
                // byte for byte.
                line += ch == '\t'   ? "\\t"
                        : ch == '\n' ? "\\n"
                        : ch == '\\' ? "\\\\"
                                     : std::string(1, ch);
            }
        } else {
            line += "\\N";
        }
    }
    return line + "\n";
}

TEST(JetWriter, MdbToolsReadItsFilesBack) {
    TempDir dir;
    const auto table = SampleTable();
    const auto path = (dir.path() / "sample.mdb").string();
    testing::WriteBytes(path, tools::WriteJet4Database(table));

    const auto count = RunCommand("mdb-count " + Quoted(path) + " 'TAXO Occupations'");
    EXPECT_EQ(count.status, 0);
    EXPECT_EQ(count.text, std::to_string(table.rows.size()) + "\n");

    const auto exported =
        RunCommand("mdb-export -H -d '\t' -Q -e -0 '\\N' " + Quoted(path) + " 'TAXO Occupations'");
    EXPECT_EQ(exported.status, 0);
    std::string expected;
    for (const auto& row : table.rows) {
        expected += ExportLine(row);
    }
    EXPECT_EQ(exported.text, expected);

    // Standard error is dropped, and only the table's CREATE statement is looked for in the
    // output.
    const auto schema = RunCommand("mdb-schema " + Quoted(path) + " 2>/dev/null");
    EXPECT_EQ(schema.status, 0);
    EXPECT_NE(schema.text.find("CREATE TABLE [TAXO Occupations]\n (\n"
                               "\t[Jobzone]\t\t\tDouble, \n"
                               "\t[TAXOCode]\t\t\tText (255), \n"
                               "\t[TAXOTitle]\t\t\tText (255), \n"
                               "\t[ARest]\t\t\tDouble\n);"),
              std::string::npos)
        << schema.text;

    // Only the written table is expected here, although the file also holds MSysObjects, as
    // DatabaseWithoutATable shows.
    const auto tables = RunCommand("mdb-tables -1 " + Quoted(path));
    EXPECT_EQ(tables.text, "TAXO Occupations\n");
}

// Our own reader tells Null from the zero-length text where mdbtools cannot.
TEST(JetWriter, OurReaderGetsBackTheWritersInput) {
    const auto table = SampleTable();
    // Read straight from the bytes in memory. Value comparisons are on the variant, so a Null read
    // back as "" fails.
    auto read = jet::OpenJetImage(tools::WriteJet4Database(table))->OpenJetTable(table.name);
    ASSERT_EQ(read->RecordCount(), table.rows.size());
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        read->ReadRecord(r);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            ASSERT_EQ(read->Value(c), table.rows[r][c]) << "row " << r << " column " << c;
        }
    }
}

TEST(JetWriter, DatabaseWithoutATable) {
    // With no table given, the database holds only its system table.
    auto database = jet::OpenJetImage(tools::WriteJet4Database(std::nullopt));
    EXPECT_EQ(database->TableNames(), std::vector<std::string>{"MSysObjects"});
}

TEST(JetWriter, RefusesWhatItCannotWrite) {
    auto table = tools::ParseTableText("A:text\tB:double\nx\t1\n", "T");
    // Each row is valid except for the one thing its name says. 256 characters is one more than
    // the Text (255) the schema shows.
    const std::vector<std::pair<const char*, std::vector<FieldValue>>> cases = {
        {"text too long", {std::string(256, 'x'), 1.0}},
        {"not UTF-8", {std::string("\xC3\x28"), 1.0}},
        {"text in a double column", {std::string("x"), std::string("1")}},
        {"number in a text column", {2.0, 1.0}},
        {"too few cells", {std::string("x")}},
    };
    for (const auto& [name, row] : cases) {
        // A fresh copy for each case, so each throw comes from one bad row alone. The last check
        // shows the base table writes without error.
        auto bad = table;
        bad.rows.push_back(row);
        EXPECT_THROW(tools::WriteJet4Database(bad), std::invalid_argument) << name;
    }
    EXPECT_NO_THROW(tools::WriteJet4Database(table));
}

TEST(TableText, ParsesAndFormatsEveryKindOfCell) {
    // "\N" is Null in both kinds of column, while an empty field in a text column is a zero-length
    // text. Formatting the parsed table must give back the same text byte for byte.
    const std::string text =
        "Name:text\tValue:double\n"
        "\\N\t\\N\n"
        "\t-0.25\n"
        "a\\\\b\\tc\\rd\\ne\t1e-300\n";
    const auto table = tools::ParseTableText(text, "T");
    ASSERT_EQ(table.rows.size(), 3u);
    EXPECT_TRUE(IsNull(table.rows[0][0]));
    EXPECT_EQ(table.rows[1][0], FieldValue(std::string()));
    EXPECT_EQ(table.rows[2][0], FieldValue(std::string("a\\b\tc\rd\ne")));
    EXPECT_EQ(table.rows[2][1], FieldValue(1e-300));
    EXPECT_EQ(tools::FormatTableText(table), text);

    // One text column: an empty line is a zero-length text.
    EXPECT_EQ(tools::ParseTableText("A:text\n\nx\n", "T").rows.size(), 2u);
}

TEST(TableText, NamesTheLineThatIsWrong) {
    // Errors name their line counted from 1. An empty line is refused in a double column, unlike
    // in a text column.
    const std::pair<const char*, const char*> cases[] = {
        {"", "line 1: the line naming the columns is missing"},
        {"A:texts\n", "line 1: a column needs the kind text or double: 'A:texts'"},
        {"A:double\n1\nx\n", "line 3: 'x' is not a number"},
        {"A:double\n\n", "line 2: '' is not a number"},
        {"A:text\tB:text\nx\n", "line 2: 1 fields for 2 columns"},
        {"A:text\na\\qb\n", "line 2: unknown escape \\q"},
    };
    for (const auto& [text, message] : cases) {
        try {
            tools::ParseTableText(text, "T");
            // Reached only when the parser accepted bad input.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// data/occupations.tsv is what its generator makes, and the build made the
// program's OccData.mdb from it.
TEST(BundledOccupations, DatabaseIsBuiltFromTheSampleTable) {
    TempDir dir;
    const auto generated = dir.path() / "occupations.tsv";
    // The generator writes into the temporary folder, and its output must equal the data file kept
    // in the source tree.
    ASSERT_EQ(
        RunCommand(Quoted(ZORV_MAKE_OCCUPATIONS_TABLE) + " " + Quoted(generated.string())).status,
        0);
    const std::string source =
        ReadText(std::filesystem::path(ZORV_SOURCE_DIR) / "data/occupations.tsv");
    EXPECT_EQ(ReadText(generated), source);

    const auto table = tools::ParseTableText(source, kOccupationsTableName);
    // The occupations table should have between 950 and 1050 rows.
    EXPECT_GE(table.rows.size(), 950u);
    EXPECT_LE(table.rows.size(), 1050u);
    auto read = jet::OpenJetImage(testing::ReadBytes(std::filesystem::path(ZORV_PROGRAM_DIR) /
                                                     kOccupationsDatabaseFileName))
                    ->OpenJetTable(kOccupationsTableName);
    ASSERT_EQ(read->RecordCount(), table.rows.size());
    // Each named field must sit at the position the list gives it.
    for (std::size_t c = 0; c < kOccupationFieldNames.size(); ++c) {
        EXPECT_EQ(read->FindField(kOccupationFieldNames[c]), c);
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        read->ReadRecord(r);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            ASSERT_EQ(read->Value(c), table.rows[r][c]) << "row " << r << " column " << c;
        }
    }
    // The workgroup file beside it is a database of its own.
    EXPECT_NO_THROW(jet::OpenJetImage(
        testing::ReadBytes(std::filesystem::path(ZORV_PROGRAM_DIR) / "aSystem.mdw")));
}

}  // namespace
}  // namespace zorv
