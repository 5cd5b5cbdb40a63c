// The parts of the office layer that need no running office: profile folders
// and the stale-office rule, the version mapping, the save failures, the
// guard that ends an office with its starter, and the bound on calls.
#include "reports/office/office_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "base/error.h"
#include "reports/office/call_watch.h"
#include "reports/office/libreoffice_word.h"
#include "reports/office/office_errors.h"
#include "reports/word.h"
#include "tests/support/temp_dir.h"

// Declared here because posix_spawn takes the environment explicitly; passing environ lets each
// spawned /bin/true inherit the test's own variables.
extern char** environ;

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The PID of a process that has ended and been reaped.
pid_t DeadProcess() {
    pid_t pid = -1;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // Reaping removes the zombie, so once this returns no process with the PID exists unless the
    // system hands the number out again.
    waitpid(pid, &status, 0);
    return pid;
}

TEST(OfficeProfiles, TheRootComesFromTheEnvironmentWhenSet) {
    const char* saved = std::getenv("ZORV_OFFICE_PROFILES");
    // The old value is copied into a std::string before setenv, because the pointer getenv
    // returned need not stay valid once the variable is changed.
    const std::string keep = saved != nullptr ? saved : "";
    setenv("ZORV_OFFICE_PROFILES", "/tmp/zorv-somewhere", 1);
    EXPECT_EQ(office::DefaultProfileRoot(), fs::path("/tmp/zorv-somewhere"));
    // Restoring the variable, or removing it when it was unset, keeps later tests from seeing the
    // test path.
    if (saved != nullptr) {
        setenv("ZORV_OFFICE_PROFILES", keep.c_str(), 1);
    } else {
        unsetenv("ZORV_OFFICE_PROFILES");
    }
}

TEST(OfficeProfiles, AnInstanceFolderNamesItsClientAndAPipeOfItsOwn) {
    TempDir temp;
    office::InstanceFolder first(temp.path() / "root");
    office::InstanceFolder second(temp.path() / "root");
    // Two folders made under the same root by the same process must still differ in both folder
    // and pipe name.
    EXPECT_NE(first.path(), second.path());
    EXPECT_NE(first.pipeName(), second.pipeName());
    // Only the permission bits are compared: the root must be made with read, write and search for
    // its owner and nothing for group or others.
    EXPECT_EQ(fs::status(temp.path() / "root").permissions() & fs::perms::all,
              fs::perms::owner_all);
    std::ifstream client(first.path() / "client");
    long pid = 0;
    unsigned long long start = 0;
    // The client file holds the PID and the process start time separated by whitespace; the pair
    // names this process even if its PID is later reused.
    client >> pid >> start;
    EXPECT_EQ(pid, getpid());
    EXPECT_EQ(start, office::ProcessStartTime(getpid()));
    // Remove deletes only its own folder; the second instance under the same root must survive it.
    first.Remove();
    EXPECT_FALSE(fs::exists(first.path()));
    EXPECT_TRUE(fs::exists(second.path()));
}

TEST(OfficeProfiles, TheRootMustBeAFolderOfThisUser) {
    TempDir temp;
    const auto file = temp.Write("root", "not a folder");
    // A regular file standing where the root should be is refused with std::system_error.
    EXPECT_THROW(office::InstanceFolder{file}, std::system_error);
    fs::create_directories(temp.path() / "real");
    fs::create_directory_symlink(temp.path() / "real", temp.path() / "link");
    // A symbolic link is refused as well, even though it leads to a real folder.
    EXPECT_THROW(office::InstanceFolder{temp.path() / "link"}, std::system_error);
}

TEST(OfficeProfiles, OnlyFoldersOfDeadClientsAreStale) {
    TempDir temp;
    const auto root = temp.path() / "root";
    // A live instance whose client file names this very process, so it must never count as stale.
    office::InstanceFolder alive(root);

    // Builds an instance folder with a user subfolder and writes the given text as its client
    // file.
    const auto writeClient = [&](const std::string& name, const std::string& text) {
        fs::create_directories(root / name / "user");
        std::ofstream(root / name / "client") << text;
        return root / name;
    };
    // The PID belongs to a reaped process; the start time after it is arbitrary, since the PID
    // alone already names no running process.
    const auto dead = writeClient("dead", std::to_string(DeadProcess()) + " 12345\n");
    // Our PID with another start time: the PID was reused by someone else.
    const auto reused = writeClient("reused", std::to_string(getpid()) + " 1\n");
    // Being made right now: no client file yet.
    fs::create_directories(root / "new");
    // A seed profile has no client and stays, however old.
    fs::create_directories(root / "seed-7.4.7.2" / "user");
    // The seed's time is set an hour back, so the test also covers a seed that is old.
    fs::last_write_time(root / "seed-7.4.7.2",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    // Two folders go, dead and reused; the live one, the one without a client file and the seed
    // all stay.
    EXPECT_EQ(office::CleanUpStaleOffices(root), 2);
    EXPECT_TRUE(fs::exists(root / "seed-7.4.7.2" / "user"));
    EXPECT_TRUE(fs::exists(alive.path()));
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_FALSE(fs::exists(reused));
    EXPECT_TRUE(fs::exists(root / "new"));
    // A root that does not exist counts nothing and does not throw.
    EXPECT_EQ(office::CleanUpStaleOffices(temp.path() / "missing"), 0);
}

TEST(OfficeProfiles, FileUrlsEncodeEverythingButPlainCharacters) {
    // Letters, digits, dots and slashes stay as they are; the space becomes %20, each of the two
    // UTF-8 bytes of the accented letter is percent-encoded, and a literal % becomes %25.
    EXPECT_EQ(office::FileUrl("/tmp/a b/R\xC3\xA9port%.dot"),
              "file:///tmp/a%20b/R%C3%A9port%25.dot");
    // The argument is the fixed -env:UserInstallation= prefix followed by the folder's file URL.
    EXPECT_EQ(office::UserInstallationArgument("/p/user"), "-env:UserInstallation=file:///p/user");
}

TEST(OfficeProfiles, TheSocketFilesOfAnOfficeAreNamedAfterItsPipeAndProfile) {
    const auto files = office::OfficeSocketFiles("/tmp/p6/prof/user", "zorv-1-2-abc");
    const std::string user = std::to_string(getuid());
    ASSERT_EQ(files.size(), 4u);
    // The pipe in /tmp is named after the user's numeric ID and the pipe name given.
    EXPECT_EQ(files[0], fs::path("/tmp/OSL_PIPE_" + user + "_zorv-1-2-abc"));
    // MD5 of the URL in UTF-16, bytes in hex without leading zeros (its
    // seventh byte is 0x0a).
    EXPECT_EQ(files[1], fs::path("/tmp/OSL_PIPE_" + user +
                                 "_SingleOfficeIPC_2f3fa0b54e7fe683a7863f8e9aa6be6"));
    // The same pipe name is also expected under /var/tmp.
    EXPECT_EQ(files[2], fs::path("/var/tmp/OSL_PIPE_" + user + "_zorv-1-2-abc"));
}

TEST(WordVersion, LibreOffice7AndLaterIsVersion16AndOlderKeepsItsOwnVersion) {
    const std::pair<const char*, const char*> cases[] = {
        {"7.4.7.2", "16.0"}, {"7.0", "16.0"}, {"24.2", "16.0"}, {"6.4.7.2", "6.4.7.2"},
        {"4.0", "4.0"},      {"", ""},        {"beta", "beta"},
    };
    for (const auto& [product, word] : cases) {
        // Streaming the product string names the failing case in the message.
        EXPECT_EQ(WordVersionForLibreOffice(product), word) << product;
    }
}

TEST(SaveError, EachFailureOfTheFileSystemHasItsNumberAndAdvice) {
    const fs::path target = "/reports/x/000123456.doc";
    // A null description means the case checks only the error number; for EBUSY, which has no
    // advice of its own, the description carries the system's text for the error.
    const struct {
        int error;
        long number;
        const char* description;
    } cases[] = {
        {ENAMETOOLONG, word_errors::kFileNameNotPossible,
         "The file name '000123456.doc' cannot be used in the folder '/reports/x': it is too long "
         "or holds characters the drive does not accept.  Choose another folder for the reports."},
        {EILSEQ, word_errors::kFileNameNotPossible, nullptr},
        {EACCES, errors::kPermissionDenied,
         "The report could not be saved as '/reports/x/000123456.doc': there is no permission to "
         "write in the folder '/reports/x'.  Choose another folder for the reports."},
        {EPERM, errors::kPermissionDenied, nullptr},
        {EROFS, errors::kPathFileAccessError,
         "The report could not be saved as '/reports/x/000123456.doc': the folder '/reports/x' is "
         "on a drive that cannot be written to.  Choose another folder for the reports."},
        {ENOENT, errors::kPathNotFound,
         "The report could not be saved as '/reports/x/000123456.doc': the folder '/reports/x' "
         "does not exist.  Choose another folder for the reports."},
        {ENOTDIR, errors::kPathNotFound, nullptr},
        {ENOSPC, office_errors::kDiskFull,
         "The report could not be saved as '/reports/x/000123456.doc': the drive is full.  Make "
         "room on it, or choose another folder for the reports."},
        {EDQUOT, office_errors::kDiskFull, nullptr},
        {EIO, errors::kDeviceIoError,
         "The report could not be saved as '/reports/x/000123456.doc': the drive reported an "
         "input/output error.  Check the drive, or choose another folder for the reports."},
        {EBUSY, errors::kPathFileAccessError,
         "The report could not be saved as '/reports/x/000123456.doc': Device or resource busy.  "
         "Choose another folder for the reports."},
    };
    for (const auto& c : cases) {
        // The error splits the target into its file name and its folder, as '000123456.doc' and
        // '/reports/x' in the expected texts.
        const auto error = office_errors::SaveError(c.error, target);
        EXPECT_EQ(error.number(), c.number) << c.error;
        if (c.description != nullptr) {
            EXPECT_EQ(error.description(), c.description);
        }
    }
}

TEST(WriteReportFile, WritesAndReplacesRegularFiles) {
    TempDir temp;
    const auto target = temp.path() / "r.doc";
    office_errors::WriteReportFile(target, "first, longer text");
    // The second text is shorter than the first, so reading back exactly "second" shows the file
    // is replaced whole, with no tail of the earlier text left behind.
    office_errors::WriteReportFile(target, "second");
    std::ifstream in(target, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "second");
}

TEST(WriteReportFile, LeavesWhatIsNotARegularFileAlone) {
    try {
        // Writing to a character device must throw rather than write into it.
        office_errors::WriteReportFile("/dev/null", "report");
        FAIL() << "expected /dev/null to be refused";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.number(), errors::kPathFileAccessError);
        EXPECT_EQ(error.description(),
                  "The report could not be saved as '/dev/null': something that is not a file is "
                  "in the way.  Choose another folder for the reports.");
    }
    // The device must still be a character device afterwards, not replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A process's state letter from /proc ("S", "Z", ...); empty once it is gone.
std::string ProcessState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // /proc/PID/stat reads "PID (name) STATE ..."; the last ')' is searched because the name
    // itself may hold spaces or parentheses. For "1234 (sleep) S 1", ')' is at 11 and the state
    // letter at 13, giving "S".
    const auto close = stat.rfind(')');
    // An unreadable or short stat, as when the process is gone and reaped, gives an empty string.
    return close == std::string::npos || close + 2 >= stat.size() ? "" : stat.substr(close + 2, 1);
}

bool Alive(pid_t pid) {
    const auto state = ProcessState(pid);
    // A zombie has already exited and only waits to be reaped, so it does not count as alive.
    return !state.empty() && state != "Z";
}

bool EndsWithin(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto state = ProcessState(pid);
        // Gone or zombie both mean the process has ended; the loop polls every 10 ms until the
        // deadline.
        if (state.empty() || state == "Z") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(OfficeGuard, TheOfficeEndsWhenItsStarterIsKilled) {
    // A child process stands in for zorv: it starts a long sleep as its
    // "office", reports the sleep's PID and is killed.
    TempDir temp;
    // The pipe carries the office's PID from the forked starter back to the test.
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t starter = fork();
    if (starter == 0) {
        close(report[0]);
        office::OfficeProcess process;
        process.Start("/bin/sleep", {"300"}, temp.path() / "log");
        const pid_t office = process.pid();
        (void)!write(report[1], &office, sizeof office);
        // The child waits here until it is killed, so it never returns into the test framework's
        // code.
        for (;;) {
            pause();
        }
    }
    close(report[1]);
    pid_t office = -1;
    // The read blocks until the child has started the office and written its PID.
    ASSERT_EQ(read(report[0], &office, sizeof office), static_cast<ssize_t>(sizeof office));
    close(report[0]);
    EXPECT_TRUE(Alive(office));
    // SIGKILL gives the starter no chance to clean up, so only the guard can end the office
    // afterwards.
    kill(starter, SIGKILL);
    int status = 0;
    // Reaping the starter keeps it from lingering as a zombie of the test.
    waitpid(starter, &status, 0);
    EXPECT_TRUE(EndsWithin(office, std::chrono::seconds(5)));
}

TEST(OfficeGuard, AReleasedGuardEndsQuietlyAndTheOfficeRunsWithATemporaryFolderOfItsOwn) {
    TempDir temp;
    office::OfficeProcess process;
    // The shell prints its environment into the log, then execs sleep, so the running office stays
    // the same process; the last argument is the temporary folder for the office.
    process.Start("/bin/sh", {"-c", "env; exec sleep 300"}, temp.path() / "log",
                  temp.path() / "tmp");
    const pid_t guard = process.guardPid();
    ASSERT_GT(guard, 0);
    EXPECT_TRUE(Alive(guard));
    process.ReleaseGuard();
    EXPECT_EQ(process.guardPid(), -1);
    // An empty state shows the guard has been reaped, not just ended and left as a zombie.
    EXPECT_TRUE(ProcessState(guard).empty());  // reaped
    // Releasing the guard must leave the office running.
    EXPECT_TRUE(process.Running());
    std::string log;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The shell writes to the log on its own schedule, so the log is reread every 10 ms for up to
    // 10 s until TMP shows up.
    while (log.find("TMP") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(temp.path() / "log");
        log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The office is killed before the checks, so a failing check does not leave the sleep running.
    process.Kill();
    EXPECT_NE(log.find("TMPDIR=" + (temp.path() / "tmp").string() + "\n"), std::string::npos)
        << log;
    // The leading newline makes the match the variable TMP itself, not one whose name merely ends
    // in TMP.
    EXPECT_NE(log.find("\nTMP=" + (temp.path() / "tmp").string() + "\n"), std::string::npos);
}

TEST(CallWatch, ACallPastTheLimitEndsTheOfficeAndACancelEndsItAtOnce) {
    struct Case {
        const char* name;
        std::chrono::milliseconds limit;
        bool cancel;
        office::CallWatch::Ended expected;
    };
    // The first case has a 100 ms limit and no cancel, so the watch must end the office as timed
    // out; the second has a ten-minute limit, so only the cancel can end it within the 60 s wait.
    for (const Case& c : {
             Case{"past the limit", std::chrono::milliseconds(100), false,
                  office::CallWatch::Ended::TimedOut},
             Case{"cancelled", std::chrono::milliseconds(600000), true,
                  office::CallWatch::Ended::Cancelled},
         }) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::condition_variable ended;
        bool officeEnded = false;
        std::atomic<bool> cancel{false};
        // The watch takes the limit, a check for a cancel request, and the action that ends the
        // office, which here sets a flag under the mutex and wakes the waiting call.
        office::CallWatch watch(
            c.limit, [&] { return cancel.load(); },
            [&] {
                const std::lock_guard lock(mutex);
                officeEnded = true;
                ended.notify_all();
            });
        {
            // The "call" waits until the office is ended, as a call to an
            // office that stopped answering does.
            const office::CallWatch::Scope call(watch);
            // The cancel is asked only after the call has begun, since a cancel outside a call
            // ends nothing.
            cancel = c.cancel;
            std::unique_lock lock(mutex);
            EXPECT_TRUE(
                ended.wait_for(lock, std::chrono::seconds(60), [&] { return officeEnded; }));
        }
        // ended() tells why the office was ended; Reset returns it to No for the next call.
        EXPECT_EQ(watch.ended(), c.expected);
        watch.Reset();
        EXPECT_EQ(watch.ended(), office::CallWatch::Ended::No);
    }
}

TEST(CallWatch, NothingIsEndedOutsideACallOrWithinTheLimit) {
    std::atomic<int> endings{0};
    std::atomic<bool> cancel{true};
    // The cancel check already answers true before any call begins.
    office::CallWatch watch(
        std::chrono::milliseconds(300), [&] { return cancel.load(); }, [&] { ++endings; });
    // The wait exceeds the 300 ms limit while a cancel is asked, yet no call is open, so nothing
    // may be ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // cancel asked, no call
    cancel = false;
    // The 25 calls of 20 ms each come to 500 ms, beyond the 300 ms limit, yet none may be ended.
    for (int i = 0; i < 25; ++i) {
        // Many short calls, and calls nested in them, add up to more than the
        // limit: each outermost call has a limit of its own.
        const office::CallWatch::Scope call(watch);
        const office::CallWatch::Scope nested(watch);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(watch.ended(), office::CallWatch::Ended::No);
}

TEST(CallWatch, TheLimitComesFromTheEnvironmentInSeconds) {
    const struct {
        const char* value;
        long long milliseconds;
    } cases[] = {
        {nullptr, 30000}, {"", 30000},    {"5", 5000},         {"0.25", 250}, {"2.5", 2500},
        {"0", 30000},     {"-3", 30000},  {"abc", 30000},      {"5s", 30000}, {"inf", 30000},
        {"nan", 30000},   {"1e9", 30000}, {"86400", 86400000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
        if (c.value == nullptr) {
            unsetenv("ZORV_OFFICE_TIMEOUT");
        } else {
            setenv("ZORV_OFFICE_TIMEOUT", c.value, 1);
        }
        EXPECT_EQ(office::CallLimitFromEnvironment(std::chrono::seconds(30)).count(),
                  c.milliseconds);
    }
    // Unsetting the variable again leaves later tests with the default limit.
    unsetenv("ZORV_OFFICE_TIMEOUT");
}

// Looking through /proc while processes come and go: a process that ends
// while its command line is read is passed over, not a failure.
TEST(OfficeProcesses, ProcessesEndingDuringTheLookAreNotAFailure) {
    std::atomic<bool> stop{false};
    // The thread keeps spawning and reaping /bin/true, so /proc entries keep appearing and
    // vanishing while the search reads them.
    std::thread churn([&] {
        char arg0[] = "/bin/true";
        char* const argv[] = {arg0, nullptr};
        while (!stop) {
            pid_t pid = -1;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) {
                waitpid(pid, nullptr, 0);
            }
        }
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    std::size_t looks = 0;
    bool failed = false;
    // The search repeats for 3 s, stopping at the first exception.
    while (std::chrono::steady_clock::now() < until && !failed) {
        try {
            // No process carries this argument, so every search must come back empty.
            EXPECT_TRUE(office::ProcessesWithArgument("--zorv-no-process-has-this").empty());
            ++looks;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "look " << looks << " failed: " << e.what();
            failed = true;
        }
    }
    stop = true;
    churn.join();
    // At least one whole search must have finished within the time.
    EXPECT_GT(looks, 0u);
}

}  // namespace
}  // namespace zorv
