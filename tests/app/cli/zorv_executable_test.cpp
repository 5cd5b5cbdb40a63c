// The zorv executable started as a user starts it in a terminal or over ssh:
// without a display, with arguments it does not know, for its version and
// help, the desktop program's single-instance socket when the program is
// ended by a signal, and two runs on one occupations database at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/version.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentChanges;
using testing::RunProgram;

const std::string kUsage =
    "Usage: zorv [Qt options]              the desktop program (needs a display)\n"
    "       zorv score [options] FILE.dat  score an examinee file (no display needed)\n"
    "       zorv check-template FILE       check a report template (no display needed)\n"
    "       zorv --help | --version\n";

// No display of any kind; the program's per-user state (settings, offices,
// runtime folder) in `dir`.
EnvironmentChanges NoDisplay(const testing::TempDir& dir) {
    fs::create_directories(dir.path() / "runtime");
    fs::permissions(dir.path() / "runtime", fs::perms::owner_all);
    return {{"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"QT_QPA_PLATFORM", std::nullopt},
            {"ZORV_INSTANCE_NAME", std::nullopt},
            {"ZORV_SETTINGS_DIR", (dir.path() / "settings").string()},
            {"ZORV_OFFICE_PROFILES", (dir.path() / "offices").string()},
            {"XDG_RUNTIME_DIR", (dir.path() / "runtime").string()}};
}

struct Observed {
    testing::ProgramRun run;
    // Every process seen under it but one of its own name: LeakSanitizer's
    // check at the end runs in such a clone of the program.
    std::set<std::string> descendants;
};

Observed RunWatched(std::vector<std::string> arguments, const EnvironmentChanges& environment) {
    Observed observed;
    const std::string name = fs::path(arguments.front()).filename().string();
    observed.run =
        RunProgram(std::move(arguments), environment, std::chrono::seconds(30), [&](pid_t pid) {
            for (const auto& seen : testing::DescendantNames(pid)) {
                if (seen != name) {
                    observed.descendants.insert(seen);
                }
            }
        });
    return observed;
}

TEST(ZorvExecutable, WatchingTheProcessTreeSeesAChild) {
    // Long enough to be seen between two looks on a busy machine.
    const auto observed = RunWatched({"/bin/sh", "-c", "sleep 2; exit 0"}, {});
    EXPECT_EQ(observed.run.status, 0);
    EXPECT_EQ(observed.descendants.count("sleep"), 1u);
}

TEST(ZorvExecutable, WithoutADisplayTheDesktopProgramSaysSoInOneLine) {
    const testing::TempDir dir;
    const auto observed = RunWatched({ZORV_BINARY}, NoDisplay(dir));
    ASSERT_TRUE(observed.run.exited) << "signal " << observed.run.signal << "\n"
                                     << observed.run.err;
    EXPECT_EQ(observed.run.status, 1);
    EXPECT_EQ(observed.run.out, "");
    EXPECT_EQ(observed.run.err,
              "zorv: the desktop program needs a display, but neither DISPLAY nor "
              "WAYLAND_DISPLAY is set; 'zorv score FILE.dat' works without one (see 'zorv "
              "--help').\n");
    EXPECT_EQ(observed.descendants, std::set<std::string>());
}

// Usage errors end at once with status 1 and the usage text: no window (a
// desktop program on the offscreen platform would wait at its first window
// until the time limit), no office, no process at all.
TEST(ZorvExecutable, UnknownSubcommandsAndOptionsAreUsageErrors) {
    const testing::TempDir dir;
    const auto noDisplay = NoDisplay(dir);
    auto offscreen = noDisplay;
    offscreen["QT_QPA_PLATFORM"] = "offscreen";
    const struct {
        std::vector<std::string> arguments;
        EnvironmentChanges environment;
        std::string err;
    } cases[] = {
        {{"frobnicate"}, offscreen, "zorv: unknown subcommand 'frobnicate'\n" + kUsage},
        {{"--frobnicate"}, offscreen, "zorv: unknown option '--frobnicate'\n" + kUsage},
        // Qt's own options are taken by Qt; what is left is not.
        {{"-platform", "offscreen", "-style", "Fusion", "exams.dat"},
         noDisplay,
         "zorv: unknown argument 'exams.dat'\n" + kUsage},
        {{"score", "--no-such-option", "exams.dat"},
         offscreen,
         "zorv score: The following argument was not expected: --no-such-option\n"
         "Usage: zorv score [options] FILE.dat\n"
         "Run 'zorv score --help' for the options.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), ZORV_BINARY);
        const auto observed = RunWatched(arguments, c.environment);
        EXPECT_FALSE(observed.run.timedOut);
        EXPECT_EQ(observed.run.status, 1);
        EXPECT_EQ(observed.run.out, "");
        EXPECT_EQ(observed.run.err, c.err);
        EXPECT_EQ(observed.descendants, std::set<std::string>());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "offices"));
}

// Without a print server there is no printer (Qt's print support asks
// CUPS): an output that prints is refused before anything is read or any
// office started.  Printing into files needs no printer.
TEST(ZorvExecutable, WithoutAPrinterAPrintingRunStartsNothing) {
    const testing::TempDir dir;
    auto environment = NoDisplay(dir);
    environment["CUPS_SERVER"] = (dir.path() / "no-cups.sock").string();
    environment["ZORV_PRINT_TO_FILE"] = std::nullopt;
    const auto file = dir.Write("exams.dat", "");
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--output", "printsave"},
         "zorv score: there is no printer to print the reports on; set up a printer, or choose "
         "an output without printing.\n"},
        {{"--output", "print", "--printer", "Lab"},
         "zorv score: --printer: there is no printer 'Lab'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        std::vector<std::string> arguments = {ZORV_BINARY, "score", file};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const auto observed = RunWatched(arguments, environment);
        EXPECT_EQ(observed.run.status, 1);
        EXPECT_EQ(observed.run.out, "");
        EXPECT_EQ(observed.run.err, c.err);
        EXPECT_EQ(observed.descendants, std::set<std::string>());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "offices"));
}

// The version and the help need neither a display nor an office.
TEST(ZorvExecutable, VersionAndHelpStartNothing) {
    const testing::TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        std::string outStart;
    } cases[] = {
        {{"--version"}, "zorv " ZORV_VERSION "\n"},
        {{"score", "--version"}, "zorv " ZORV_VERSION "\n"},
        {{"--help"}, "zorv " ZORV_VERSION ": the Vocarra\u00AE Aptivane Scoring Program\n"},
        {{"score", "--help"}, "Usage: zorv score [options] FILE.dat\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        auto arguments = c.arguments;
        arguments.insert(arguments.begin(), ZORV_BINARY);
        const auto observed = RunWatched(arguments, NoDisplay(dir));
        EXPECT_EQ(observed.run.status, 0);
        EXPECT_EQ(observed.run.out.substr(0, c.outStart.size()), c.outStart);
        if (c.arguments.back() == "--version") {
            EXPECT_EQ(observed.run.out, c.outStart);
        }
        EXPECT_EQ(observed.run.err, "");
        EXPECT_EQ(observed.descendants, std::set<std::string>());
    }
    EXPECT_FALSE(fs::exists(dir.path() / "offices"));
}

// The desktop program with Qt's own options on the offscreen platform, its
// screen too small: start-up makes its socket, then waits at the screen
// message (before any office is started).  A second start brings it to the
// front and ends; a signal ends it, and its socket with it.
TEST(ZorvExecutable, TheDesktopProgramsSocketGoesWithItsEndingSignal) {
    for (const int ending : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(ending));
        const testing::TempDir dir;
        const auto screen = dir.Write("screen.json", R"({"screens": [{"name": "small", "x": 0,
            "y": 0, "width": 640, "height": 480, "logicalDpi": 96, "logicalBaseDpi": 96,
            "dpr": 1}]})");
        const auto environment = NoDisplay(dir);
        const std::vector<std::string> start = {
            ZORV_BINARY, "-platform", "offscreen:configfile=" + screen, "-style", "Fusion"};
        const auto socket = dir.path() / "runtime" / "zorv-desktop";
        testing::ProgramRun second;
        bool signalled = false;
        const auto first = RunProgram(start, environment, std::chrono::seconds(60), [&](pid_t pid) {
            if (signalled || !fs::is_socket(socket)) {
                return;
            }
            second = RunProgram(start, environment, std::chrono::seconds(30));
            EXPECT_TRUE(fs::is_socket(socket));
            kill(pid, ending);
            signalled = true;
        });
        ASSERT_TRUE(signalled) << first.err;
        EXPECT_EQ(second.status, 0) << second.err;
        EXPECT_EQ(second.err, "");
        EXPECT_FALSE(first.exited);
        EXPECT_EQ(first.signal, ending);
        EXPECT_FALSE(fs::exists(socket));
        EXPECT_FALSE(fs::exists(dir.path() / "offices"));
    }
}

// True once process `pid` holds a lock on the file with inode `inode`.
bool HoldsLock(pid_t pid, ino_t inode) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, device;
        long long holder = 0;
        if (fields >> number >> kind >> mode >> access >> holder >> device && holder == pid &&
            device.substr(device.rfind(':') + 1) == std::to_string(inode)) {
            return true;
        }
    }
    return false;
}

// Two `zorv score` on the program folder's own database at once: the first
// holds it open while it waits for its examinee file (a FIFO written only
// later), and the second scores the bundled sample meanwhile.
TEST(ZorvExecutable, TwoRunsReadTheDatabaseAtOnce) {
    testing::TempDir dir;
    const auto fifo = dir.path() / "exams.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open here, so that the first run waits for the record, never the
    // test for the run.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct stat database {};
    ASSERT_EQ(::stat((fs::path(ZORV_BINARY).parent_path() / "OccData.mdb").c_str(), &database), 0);
    const EnvironmentChanges settings = {{"ZORV_SETTINGS_DIR", (dir.path() / "settings").string()}};

    bool secondRan = false;
    testing::ProgramRun second;
    const auto first =
        RunProgram({ZORV_BINARY, "score", fifo.string(), "--json", "-"}, settings,
                   std::chrono::seconds(60), [&](pid_t pid) {
                       if (secondRan || !HoldsLock(pid, database.st_ino)) {
                           return;
                       }
                       secondRan = true;
                       second = RunProgram(
                           {ZORV_BINARY, "score", ZORV_SOURCE_DIR "/data/sample.dat"}, settings);
                       const auto record = tools::MakeRecord(tools::ExamineeFields{});
                       EXPECT_EQ(::write(writer, record.data(), record.size()),
                                 static_cast<ssize_t>(record.size()));
                       ::close(writer);
                   });
    ASSERT_TRUE(secondRan) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("records:"), std::string::npos);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("\"accepted\":true"), std::string::npos);
}

// True when process `pid` has the file `path` open.
bool HasOpen(pid_t pid, const fs::path& path) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkError;
        if (fs::read_symlink(entry.path(), linkError) == path) {
            return true;
        }
    }
    return false;
}

// The address space `pid` has mapped, in kB (VmSize), or 0.
long MappedKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0) {
            return std::atol(line.c_str() + 7);
        }
    }
    return 0;
}

// Under `ulimit -v` a run that runs out of memory says so and ends with
// status 2, never with an abort.  The run keeps every result (a choice of
// examinees does), and the limit leaves it 24 MB beyond what it maps once
// its database is loaded.  (AddressSanitizer maps terabytes of shadow
// memory, so the sanitizer build cannot run under such a limit.)
TEST(ZorvExecutable, RunningOutOfMemoryEndsWithAMessageAndStatusTwo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under ulimit -v";
#endif
    testing::TempDir dir;
    const EnvironmentChanges settings = {{"ZORV_SETTINGS_DIR", (dir.path() / "settings").string()}};
    // What the program maps when it waits for its examinee file.
    const auto fifo = dir.path() / "wait.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    long mapped = 0;
    RunProgram({ZORV_BINARY, "score", fifo.string()}, settings, std::chrono::seconds(60),
               [&](pid_t pid) {
                   // Its database is loaded once it has its examinee file open.
                   if (mapped != 0 || !HasOpen(pid, fifo)) {
                       return;
                   }
                   mapped = MappedKilobytes(pid);
                   ::close(writer);
               });
    ASSERT_GT(mapped, 0);

    auto records = tools::GenerateValidRecords(20000, 9);
    const auto file = dir.Write("many.dat", tools::JoinLines(records));
    const auto limit = std::to_string(mapped + 24 * 1024);
    const auto run = RunProgram({"/bin/sh", "-c",
                                 "ulimit -v " + limit +
                                     " && exec \"$0\" score \"$1\" --select "
                                     "\"$2\"",
                                 ZORV_BINARY, file, "100000000"},
                                settings, std::chrono::seconds(120));
    EXPECT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("zorv: the memory ran out"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace zorv
