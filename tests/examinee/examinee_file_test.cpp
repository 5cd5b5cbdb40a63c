#include "examinee/examinee_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/error.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitExamineeLines, LineEnds) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitExamineeLines(c.bytes), c.lines);
    }
}

TEST(ReadExamineeFile, AppendsEveryLineInFileOrder) {
    testing::TempDir dir;
    const auto path = dir.Write("exams.dat", "first\r\nsecond\r\n\r\nfourth");
    Lines records = {"kept"};
    ReadExamineeFile(path, records);
    EXPECT_EQ(records, (Lines{"kept", "first", "second", "", "fourth"}));

    const std::string longLine(1 << 20, 'x');
    const auto longPath = dir.Write("long.dat", longLine + "\r\nshort");
    Lines longRecords;
    ReadExamineeFile(longPath, longRecords);
    ASSERT_EQ(longRecords.size(), 2u);
    EXPECT_EQ(longRecords[0], longLine);
}

TEST(ReadExamineeFile, FailuresNameTheFileAndTheReason) {
    testing::TempDir dir;
    const auto regular = dir.Write("exams.dat", "x");
    const auto removed = dir.path() / "gone";
    std::filesystem::create_directory(removed);
    std::filesystem::remove(removed);

    struct Case {
        const char* name;
        std::string path;
        long number;
        const char* reason;
    };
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
        EXPECT_EQ(records, Lines{"kept"});
    }
}

}  // namespace
}  // namespace zorv
