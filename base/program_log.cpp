/*
 * Keeps the program's log file. ProgramLogPath picks the file from the environment. WriteToLog
 * turns text into timestamped entries, opens the file through OpenLog, moves it aside once it is
 * past kMaxLogSize, and appends all the entries in one write. Nothing is kept between calls: each
 * entry finds the path and opens and closes the file anew.
 */
#include "base/program_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <system_error>

#include "base/general_utility.h"

namespace zorv {

namespace fs = std::filesystem;

namespace {

// The size in bytes above which WriteToLog moves the log aside: 1 MiB. It is checked before the
// write, so a file may pass it by one call's entries.
constexpr off_t kMaxLogSize = 1 << 20;

// Opens the log for appending, never through a symbolic link; -1 when it
// cannot be opened or is not a regular file.
int OpenLog(const fs::path& path) {
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    // fstat works on the opened descriptor, not the path, so the check covers the very file that
    // was opened; a FIFO, device or directory is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    }
    return text;
}

}  // namespace

std::optional<fs::path> ProgramLogPath() {
    if (const char* file = std::getenv("ZORV_LOG_FILE"); file != nullptr) {
        // Set but empty means no log at all: the search ends here rather than falling through to
        // the other variables.
        if (*file == 0) {
            return std::nullopt;
        }
        return fs::path(file);
    }
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return fs::path(state) / "zorv" / "zorv.log";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return fs::path(home) / ".local" / "state" / "zorv" / "zorv.log";
    }
    return std::nullopt;
}

void WriteToLog(std::string_view source, std::string_view text) noexcept {
    try {
        const auto path = ProgramLogPath();
        if (!path) {
            return;
        }
        std::string entries;
        const std::string head =
            Timestamp() + " [" + std::to_string(::getpid()) + "] " + std::string(source) + ": ";
        std::size_t start = 0;
        // Splits on '\n' and skips blank lines. For example, "a\n\n b\n" gives two entries, "a"
        // and " b". The final '\n' adds none, because start then equals text.size().
        while (start < text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            const auto line = text.substr(start, end - start);
            if (!TrimBlanks(line).empty()) {
                entries += head + EscapeControlCharacters(line) + '\n';
            }
            start = end + 1;
        }
        if (entries.empty()) {
            return;
        }
        std::error_code ec;
        if (path->has_parent_path()) {
            fs::create_directories(path->parent_path(), ec);
        }
        int fd = OpenLog(*path);
        if (fd < 0) {
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > kMaxLogSize) {
            ::close(fd);
            // The old log becomes path + ".1", replacing any earlier one. If the rename fails, the
            // large file stays in place and the reopen appends to it.
            fs::rename(*path, fs::path(path->string() + ".1"), ec);
            fd = OpenLog(*path);
            if (fd < 0) {
                return;
            }
        }
        // One write, so that the entries of several processes do not mix.
        const ssize_t written = ::write(fd, entries.data(), entries.size());
        static_cast<void>(written);
        ::close(fd);
    } catch (...) {
        // The log is a help, never a reason to fail.
    }
}

}  // namespace zorv
