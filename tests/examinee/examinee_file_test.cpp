/*
 * Checks how examinee files become records. SplitExamineeLines splits bytes held in memory,
 * ExamineeFileReader reads a file in chunks and cuts long lines, and ReadExamineeFile appends to
 * the caller's list. One table of line-end cases feeds both the splitter and the reader, so the
 * two must agree. Further cases put line ends on the reader's 64 KiB chunk edge. The failure tests
 * check that an error leaves the caller's list as it was and carries a number plus a message
 * naming the path and the reason.
 */
#include "examinee/examinee_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

using Lines = std::vector<std::string>;

struct LineEndCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// Built once on first use and shared by two tests. CR, LF and CR LF each end a line, and only a
// line end with nothing after it starts no further record.
const std::vector<LineEndCase>& LineEndCases() {
    static const std::vector<LineEndCase> cases = {
        {"empty file has no record", "", {}},
        {"last line without a line end counts", "a\r\nb", {"a", "b"}},
        {"line end at the very end starts no record", "a\r\nb\r\n", {"a", "b"}},
        {"lone CR ends a line", "a\rb\r", {"a", "b"}},
        {"lone LF ends a line", "a\nb\n", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines are records", "\r\n\r\nx", {"", "", "x"}},
        {"a single line end is one empty record", "\r\n", {""}},
        {"two lone CRs are two empty records", "\r\r", {"", ""}},
        {"mixed endings", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"NUL bytes stay in the line", std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
        {"high bytes stay in the line", "\xC9\xFF\x81\r\n", {"\xC9\xFF\x81"}},
    };
    return cases;
}

TEST(SplitExamineeLines, LineEnds) {
    for (const auto& c : LineEndCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitExamineeLines(c.bytes), c.lines);
    }
}

// keep is the most bytes kept of each line. After every line, LinesRead must equal the number of
// lines returned so far.
Lines ReadWithReader(const std::string& path, std::size_t keep) {
    ExamineeFileReader reader(path, keep);
    Lines lines;
    std::string line;
    while (reader.Next(line)) {
        lines.push_back(line);
        EXPECT_EQ(reader.LinesRead(), lines.size());
    }
    return lines;
}

// The reader splits as SplitExamineeLines does, also where a line end falls
// on the edge of what it reads at a time (64 KiB), and cuts long lines.
TEST(ExamineeFileReader, SplitsAsTheBytesAreSplit) {
    testing::TempDir dir;
    for (const auto& c : LineEndCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadWithReader(dir.Write("case.dat", c.bytes), 1000), c.lines);
    }
    const std::size_t edge = 1 << 16;
    // 65535 bytes of 'a' put the next byte last in the first 64 KiB chunk. A CR LF there is split
    // between two reads, and a lone CR falls last in the chunk.
    const std::string full(edge - 1, 'a');
    const struct {
        const char* name;
        std::string bytes;
    } edges[] = {
        {"CR LF across the edge", full + "\r\nb"},
        {"lone CR before the edge", full + "\rb"},
        {"CR at the very end on the edge", full + "\r"},
        {"LF right after the edge", full + "x\nb\n"},
        {"empty lines across the edge", full + "\r\r\n\n\r"},
    };
    for (const auto& c : edges) {
        SCOPED_TRACE(c.name);
        // keep is larger than any line here, so nothing is cut and only the splitting is compared.
        EXPECT_EQ(ReadWithReader(dir.Write("edge.dat", c.bytes), edge + 10),
                  SplitExamineeLines(c.bytes));
    }

    // Each line is cut to what is kept; the lines after it are whole.
    const auto cut = ReadWithReader(dir.Write("long.dat", std::string(3 * edge, 'x') + "\nyz"), 5);
    EXPECT_EQ(cut, (Lines{"xxxxx", "yz"}));
}

TEST(ReadExamineeFile, AppendsEveryLineInFileOrder) {
    testing::TempDir dir;
    const auto path = dir.Write("exams.dat", "first\r\nsecond\r\n\r\nfourth");
    Lines records = {"kept"};
    ReadExamineeFile(path, records);
    EXPECT_EQ(records, (Lines{"kept", "first", "second", "", "fourth"}));

    // A record needs no more than its fields: the rest of a long line is
    // not kept.
    std::string longLine(1 << 20, 'x');
    // The marker sits at the last kept position, so the check proves that exactly
    // kFullRecordLength bytes are kept.
    longLine[record::kFullRecordLength - 1] = 'y';
    const auto longPath = dir.Write("long.dat", longLine + "\r\nshort");
    Lines longRecords;
    ReadExamineeFile(longPath, longRecords);
    EXPECT_EQ(longRecords, (Lines{longLine.substr(0, record::kFullRecordLength), "short"}));

    // A file of more records than may be held is refused whole.
    const auto three = dir.Write("three.dat", "a\nb\nc\n");
    Lines limited = {"kept"};
    try {
        // With only two records allowed, the third makes the read throw kOutOfMemory. The records
        // read before it are not left in the list.
        ReadExamineeFile(three, limited, 2);
        ADD_FAILURE() << "three records read where two may be held";
    } catch (const ZorvError& e) {
        EXPECT_EQ(e.number(), errors::kOutOfMemory);
    }
    EXPECT_EQ(limited, Lines{"kept"});
    // The limit counts the file's records, not the list's length: 3 allows all three lines even
    // though the list ends with four entries.
    ReadExamineeFile(three, limited, 3);
    EXPECT_EQ(limited, (Lines{"kept", "a", "b", "c"}));
}

TEST(ReadExamineeFile, FailuresNameTheFileAndTheReason) {
    testing::TempDir dir;
    const auto regular = dir.Write("exams.dat", "x");
    const auto removed = dir.path() / "gone";
    // Made and then removed, so the path names a folder that existed once and is now gone.
    std::filesystem::create_directory(removed);
    std::filesystem::remove(removed);

    struct Case {
        const char* name;
        std::string path;
        long number;
        const char* reason;
    };
    // Each failure has its own number: a missing file gives kFileNotFound, a folder gives
    // kPathFileAccessError and a path through a file gives kPathNotFound. An empty path counts as
    // missing.
    const Case cases[] = {
        {"missing file", (dir.path() / "missing.dat").string(), errors::kFileNotFound,
         "No such file or directory"},
        {"folder given as the file", dir.path().string(), errors::kPathFileAccessError,
         "Is a directory"},
        {"path through a regular file", regular + "/exams.dat", errors::kPathNotFound,
         "Not a directory"},
        {"removed folder", (removed / "exams.dat").string(), errors::kFileNotFound,
         "No such file or directory"},
        {"empty path", "", errors::kFileNotFound, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines records = {"kept"};
        try {
            ReadExamineeFile(c.path, records);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ZorvError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(),
                      "The examinee file '" + c.path + "' cannot be read: " + c.reason + ".");
        }
        // A failed read adds nothing to the caller's records.
        EXPECT_EQ(records, Lines{"kept"});
    }
}

}  // namespace
}  // namespace zorv
