// Text from input shown safely, and the program's log.
#include "base/program_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/general_utility.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// Each case names the input, says whether CR LF and LF are kept, and gives the expected text.
// Escapes are a backslash, x and two lowercase hex digits.
TEST(EscapeControlCharacters, ControlsAreShownAsTheirCodes) {
    const struct {
        const char* name;
        std::string text;
        bool keepLineEnds;
        std::string shown;
    } cases[] = {
        {"plain text", "Mary J. Smith", false, "Mary J. Smith"},
        {"terminal title and clearing", "Ann\x1b]0;owned\x07\x1b[2J", false,
         "Ann\\x1b]0;owned\\x07\\x1b[2J"},
        {"NUL and DEL", std::string("a\0b\x7f", 4), false, "a\\x00b\\x7f"},
        {"tab kept", "a\tb", false, "a\tb"},
        {"line ends escaped", "a\r\nb", false, "a\\x0d\\x0ab"},
        {"line ends kept when asked", "a\r\nb\nc", true, "a\r\nb\nc"},
        {"a lone CR escaped even so", "a\rb\r", true, "a\\x0db\\x0d"},
        {"C1 control (CSI)",
         "x\xC2\x9B"
         "2J",
         false, "x\\x9b2J"},
        {"first and last C1", "\xC2\x80\xC2\x9F", false, "\\x80\\x9f"},
        {"letters beyond ASCII kept", "Jos\xC3\xA9 Mu\xC3\xB1oz\xC2\xA0\xC2\xAE", false,
         "Jos\xC3\xA9 Mu\xC3\xB1oz\xC2\xA0\xC2\xAE"},
        {"a lone lead byte at the end", "a\xC2", false, "a\xC2"},
    };
    // A C1 control arrives as two UTF-8 bytes but is shown as one escape of its code point, so C2
    // 9B becomes \x9b. A lead byte with nothing after it is left as it is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeControlCharacters(c.text, c.keepLineEnds), c.shown);
    }
}

// Reads the whole file in binary so that line ends come back unchanged.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramLog : public ::testing::Test {
  protected:
    // The log path comes from ZORV_LOG_FILE. The 'state' folder is never made here, so writing
    // succeeds only if the writer creates it.
    void SetUp() override { ASSERT_EQ(::setenv("ZORV_LOG_FILE", log.c_str(), 1), 0); }
    void TearDown() override { ::unsetenv("ZORV_LOG_FILE"); }

    testing::TempDir dir;
    // Declared after dir, so dir is built first and its path is ready for this initializer.
    fs::path log = dir.path() / "state" / "zorv.log";
};

TEST_F(ProgramLog, EntriesAreAppendedOneALine) {
    WriteToLog("libmdb", "warning: page 9 from map doesn't match\n\n");
    WriteToLog("test", "first\nsecond \x1b[2J\n");
    const auto text = ReadText(log);
    // Expects three lines: the extra line end after the libmdb entry adds no line, and the line
    // end inside the second message splits it into two entries, each with its own prefix.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
    EXPECT_NE(text.find("] libmdb: warning: page 9 from map doesn't match\n"), std::string::npos);
    EXPECT_NE(text.find("] test: first\n"), std::string::npos);
    EXPECT_NE(text.find("] test: second \\x1b[2J\n"), std::string::npos);
    // The log file must be readable and writable by its owner only.
    EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ProgramLog, ALinkInTheLogsPlaceIsNotFollowed) {
    fs::create_directories(log.parent_path());
    const auto target = dir.Write("target.txt", "kept\n");
    // The log's place holds a link to another file, and writing must leave that file's text as it
    // was.
    fs::create_symlink(target, log);
    WriteToLog("test", "entry");
    EXPECT_EQ(ReadText(target), "kept\n");
}

TEST_F(ProgramLog, AFullLogMakesWayForANewOne) {
    fs::create_directories(log.parent_path());
    {
        std::ofstream full(log, std::ios::binary);
        // The file is one byte over 1 MiB. The next write moves it whole to zorv.log.1 and starts
        // a new, short log.
        full << std::string((1 << 20) + 1, 'x');
    }
    WriteToLog("test", "after");
    EXPECT_EQ(fs::file_size(fs::path(log.string() + ".1")), (1u << 20) + 1);
    EXPECT_NE(ReadText(log).find("] test: after\n"), std::string::npos);
    EXPECT_LT(fs::file_size(log), 100u);
}

TEST_F(ProgramLog, AnEmptySettingKeepsNoLog) {
    ASSERT_EQ(::setenv("ZORV_LOG_FILE", "", 1), 0);
    // An empty setting turns logging off instead of falling back to some default path.
    EXPECT_FALSE(ProgramLogPath().has_value());
    WriteToLog("test", "nothing");
    EXPECT_FALSE(fs::exists(log));
}

}  // namespace
}  // namespace zorv
