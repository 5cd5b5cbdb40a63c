/*
 * Tests the normative lookup tables in two ways. The first test reads the data file with its own
 * loose parser. It checks each compiled table from GetNormTable against a fixed list of facts, and
 * checks that the file's entries equal the compiled ones. The second test rebuilds a valid data
 * file from the compiled tables and runs the CMake generator script on it through the shell. It
 * then breaks one line at a time and expects the script to fail with a message that names the file
 * line.
 */
#include "scoring/norm_tables.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

// What the norms fix about each table: its range, its end entries and a few
// inner entries.
struct FixedFacts {
    NormTableId id;
    const char* name;
    int firstIndex;
    int lastIndex;
    int firstEntry;
    int lastEntry;
    std::vector<std::pair<int, int>> innerEntries;  // index, entry
};

// Index ranges are inclusive, so a table holds lastIndex - firstIndex + 1 entries; CO.1, for
// example, runs from -4 to 40 and holds 45.
const std::vector<FixedFacts>& Facts() {
    static const std::vector<FixedFacts> facts = {
        {NormTableId::AR1, "AR.1", 1, 18, 2, 31, {{9, 14}}},
        {NormTableId::AR2, "AR.2", 1, 18, 2, 31, {}},
        {NormTableId::CO1, "CO.1", -4, 40, 37, 114, {{0, 44}}},
        {NormTableId::CO2, "CO.2", -2, 40, 38, 114, {{0, 41}}},
        {NormTableId::VA1, "VA.1", 1, 19, 64, 134, {{13, 100}}},
        {NormTableId::VA2, "VA.2", 1, 19, 63, 131, {}},
        {NormTableId::SA1, "SA.1", 1, 20, 51, 134, {}},
        {NormTableId::SA2, "SA.2", 1, 20, 51, 135, {}},
        {NormTableId::CP1, "CP.1", -8, 90, 53, 162, {}},
        {NormTableId::CP2, "CP.2", -10, 90, 53, 162, {}},
        {NormTableId::FP1, "FP.1", -2, 42, 33, 148, {}},
        {NormTableId::FP2, "FP.2", -5, 42, 27, 148, {}},
        {NormTableId::MC, "MC", 18, 130, 0, 217, {{19, 2}, {129, 215}}},
        {NormTableId::MDFirst, "MD.first", 1, 144, -134, 119, {{77, 0}}},
        {NormTableId::MDSecond, "MD.second", 1, 144, 1, 110, {}},
        {NormTableId::FDFirst, "FD.first", 1, 50, -49, 111, {{16, 0}}},
        {NormTableId::FDSecond, "FD.second", 1, 50, 2, 102, {}},
    };
    return facts;
}

// Values are read as long so that an entry outside 16 bits still parses and the range check in the
// test can report it.
struct FileTable {
    long firstIndex = 0;
    std::vector<long> entries;
};

// The tables of the data file, by name, read without the build's checks.
std::map<std::string, FileTable> ReadDataFile(std::string& error) {
    // The path comes from ZORV_SOURCE_DIR, so the test reads the file in the source tree and not a
    // copy made by the build.
    std::ifstream file(ZORV_SOURCE_DIR "/scoring/data/norm-tables.txt");
    if (!file) {
        error = "norm-tables.txt not found";
        return {};
    }
    std::map<std::string, FileTable> tables;
    std::string line;
    while (std::getline(file, line)) {
        // Skips lines that are empty or hold only blanks, tabs or carriage returns, and lines
        // whose very first character is '#'; a '#' after leading blanks is not taken as a comment.
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        FileTable table;
        fields >> name >> table.firstIndex;
        long value = 0;
        // Extraction stops at the end of the line or at the first token that is not a whole
        // number; the eof check below tells these two apart.
        while (fields >> value) {
            table.entries.push_back(value);
        }
        // A line fails if reading stopped before its end, or if its name was already seen, since
        // emplace never replaces an existing entry; the empty map and the error text make the
        // caller's first assertion fail.
        if (!fields.eof() || !tables.emplace(name, std::move(table)).second) {
            error = "bad or repeated line: " + line;
            return {};
        }
    }
    return tables;
}

// The data file and the compiled tables agree, and both meet every fact the
// norms fix: ranges, end and inner entries, 16-bit entries, never falling.
TEST(NormTables, MeetEveryFixedFact) {
    std::string error;
    const auto fromFile = ReadDataFile(error);
    ASSERT_EQ(error, "");
    // EXPECT, not ASSERT, so the per-table checks still run when the file holds a different number
    // of tables.
    EXPECT_EQ(fromFile.size(), kNormTableCount);
    // ASSERT because the loop below walks Facts() and must cover every table.
    ASSERT_EQ(Facts().size(), kNormTableCount);

    for (const auto& fact : Facts()) {
        SCOPED_TRACE(fact.name);
        const NormTable& table = GetNormTable(fact.id);
        EXPECT_EQ(table.name, fact.name);
        EXPECT_EQ(table.firstIndex, fact.firstIndex);
        EXPECT_EQ(table.lastIndex(), fact.lastIndex);
        // Stops this table before the at() calls below if the size does not match the range.
        ASSERT_EQ(table.entries.size(),
                  static_cast<std::size_t>(fact.lastIndex - fact.firstIndex + 1));
        EXPECT_EQ(table.at(fact.firstIndex), fact.firstEntry);
        EXPECT_EQ(table.at(fact.lastIndex), fact.lastEntry);
        for (const auto& [index, entry] : fact.innerEntries) {
            EXPECT_EQ(table.at(index), entry) << "at " << index;
        }
        // Neighbouring entries may be equal; only a strict drop fails.
        for (int index = fact.firstIndex + 1; index <= fact.lastIndex; ++index) {
            EXPECT_LE(table.at(index - 1), table.at(index)) << "falls at " << index;
        }

        const auto found = fromFile.find(fact.name);
        ASSERT_NE(found, fromFile.end());
        const auto& fileTable = found->second;
        EXPECT_EQ(fileTable.firstIndex, fact.firstIndex);
        // Guards the element-by-element loop against reading past the shorter vector.
        ASSERT_EQ(fileTable.entries.size(), table.entries.size());
        for (std::size_t i = 0; i < table.entries.size(); ++i) {
            // The 16-bit bounds are checked on the file's long values, because those are not
            // already narrowed.
            EXPECT_GE(fileTable.entries[i], std::numeric_limits<std::int16_t>::min());
            EXPECT_LE(fileTable.entries[i], std::numeric_limits<std::int16_t>::max());
            // Reports the table index, which is firstIndex plus the offset; for CO.1, offset 0 is
            // index -4.
            EXPECT_EQ(fileTable.entries[i], table.entries[i])
                << "at " << fact.firstIndex + static_cast<int>(i);
        }
    }
}

// The build refuses a malformed data file and names the line that is wrong.
TEST(NormTables, BuildRejectsAMalformedFileWithTheLine) {
    // A valid file made from the compiled tables: a comment on line 1, then
    // table k of NormTableId on line k + 2.
    std::vector<std::string> lines = {"# tables"};
    // Casting k to NormTableId assumes the ids are numbered 0 to kNormTableCount - 1; each table's
    // line lists its name, its first index and then every entry.
    for (std::size_t k = 0; k < kNormTableCount; ++k) {
        const NormTable& table = GetNormTable(static_cast<NormTableId>(k));
        std::string line = std::string(table.name) + " " + std::to_string(table.firstIndex);
        for (const auto entry : table.entries) {
            line += " " + std::to_string(entry);
        }
        lines.push_back(line);
    }
    // lines[0] is the comment, so the line of table id sits at id + 1.
    const auto line = [&lines](NormTableId id) -> std::string& {
        return lines[static_cast<std::size_t>(id) + 1];
    };

    testing::TempDir dir;
    // Joins the lines with newlines, writes them to the temp directory and runs the generator with
    // cmake -P, sending both output streams to one log. The exit code is returned, or -1 when the
    // process did not exit normally.
    auto run = [&dir](const std::vector<std::string>& fileLines, std::string& output) {
        std::string text;
        for (const auto& l : fileLines) {
            text += l + "\n";
        }
        const auto input = dir.Write("norm-tables.txt", text);
        const auto log = (dir.path() / "log.txt").string();
        const std::string command = std::string("'") + ZORV_CMAKE_COMMAND + "' -DINPUT='" + input +
                                    "' -DOUTPUT='" + (dir.path() / "out.cpp").string() + "' -P '" +
                                    ZORV_SOURCE_DIR + "/cmake/GenerateNormTables.cmake' >'" + log +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        // CMake wraps its messages; every run of white space becomes one blank.
        std::ifstream in(log);
        std::string word;
        output.clear();
        // Word-by-word reading collapses the wrapping, so the expected messages below must use
        // single spaces between words.
        while (in >> word) {
            output += word + " ";
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    std::string output;
    // The untouched file must pass first; otherwise the failures below would prove nothing about
    // the broken lines.
    ASSERT_EQ(run(lines, output), 0) << output;

    struct Broken {
        const char* name;
        std::vector<std::string> file;
        std::string message;
    };
    std::vector<Broken> broken;
    // Returns a copy of the valid file in which only the line of table id is replaced.
    auto with = [&lines](NormTableId id, const std::string& text) {
        auto copy = lines;
        copy[static_cast<std::size_t>(id) + 1] = text;
        return copy;
    };
    const auto lineOf = [](NormTableId id) {
        // The 1-based file line of table id is id + 2, one past its index in lines.
        return "norm-tables.txt:" + std::to_string(static_cast<int>(id) + 2) + ": ";
    };
    // substr(4) drops "AR.2" and keeps the first index and the values, so only the name changes.
    broken.push_back({"unknown name",
                      with(NormTableId::AR2, "AR.3" + line(NormTableId::AR2).substr(4)),
                      lineOf(NormTableId::AR2) + "unknown table 'AR.3'"});
    // substr(7) drops "CO.2 -2", so only the first index changes, to -3.
    broken.push_back(
        {"wrong first index", with(NormTableId::CO2, "CO.2 -3" + line(NormTableId::CO2).substr(7)),
         lineOf(NormTableId::CO2) + "table CO.2 starts at index '-3'; it starts at -2"});
    // Cutting at the last blank removes the final value, leaving 18 of the 19 values that indices
    // 1 to 19 need.
    broken.push_back(
        {"a value short",
         with(NormTableId::VA1,
              line(NormTableId::VA1).substr(0, line(NormTableId::VA1).rfind(' '))),
         lineOf(NormTableId::VA1) + "table VA.1 has 18 values; indices 1 to 19 need 19"});
    // Replaces the first three values: 0 at index 18, 2 at index 19 and 1 at index 20. substr(12)
    // skips exactly "MC 18 0 2 " plus one more character and a blank, so it relies on the value at
    // index 20 being written with one digit.
    broken.push_back({"falling",
                      with(NormTableId::MC, "MC 18 0 2 1 " + line(NormTableId::MC).substr(12)),
                      lineOf(NormTableId::MC) + "table MC falls from 2 to 1 at index 20"});
    // The last value, at index 50, becomes 32768, one above the int16 maximum.
    broken.push_back(
        {"beyond 16 bits",
         with(NormTableId::FDSecond,
              line(NormTableId::FDSecond).substr(0, line(NormTableId::FDSecond).rfind(' ')) +
                  " 32768"),
         lineOf(NormTableId::FDSecond) +
             "the value 32768 at index 50 of FD.second is outside -32768 to 32767"});
    // substr(9) skips "SA.1 1 51", so the first value 51 becomes 5x.
    broken.push_back(
        {"not a number", with(NormTableId::SA1, "SA.1 1 5x" + line(NormTableId::SA1).substr(9)),
         lineOf(NormTableId::SA1) + "the value '5x' at index 1 of SA.1 is not a whole number"});
    {
        auto twice = lines;
        // The repeated MC line is appended last, so its 1-based line number equals the new size of
        // the file.
        twice.push_back(line(NormTableId::MC));
        broken.push_back(
            {"repeated table", twice,
             "norm-tables.txt:" + std::to_string(twice.size()) + ": a second table MC"});
    }
    {
        auto missing = lines;
        // Drops the last line, which holds FD.second; the expected message carries no line number.
        missing.pop_back();
        broken.push_back(
            {"missing table", missing, "norm-tables.txt: the table FD.second is missing"});
    }
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        // Each broken file must make the script exit non-zero and print its message, matched
        // within the collapsed log.
        EXPECT_NE(run(c.file, output), 0);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
}

}  // namespace
}  // namespace zorv
