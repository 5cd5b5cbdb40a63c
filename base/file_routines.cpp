/*
 * Finds files by name without regard to ASCII case and claims new file names. FindPathIgnoringCase
 * walks a path one component at a time: it takes the exact name when that entry exists, and
 * otherwise scans the current folder through FindInFolder. FileExists normalises the caller's text
 * before asking it. FileReservation makes a file exclusively and records its device and inode;
 * Release unlinks the name only while it still refers to that same regular file.
 */
#include "base/file_routines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/error.h"
#include "base/general_utility.h"
#include "base/program_folders.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as an entry; on an
    // error the status it yields makes exists false.
    return fs::exists(fs::symlink_status(path, ec));
}

// The name in `folder` that equals `name` without regard to case.
std::optional<std::string> FindInFolder(const fs::path& folder, const std::string& name) {
    std::optional<std::string> match;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string candidate = it->path().filename().string();
        // Among several case-insensitive matches the smallest name in byte order wins, so the
        // result does not depend on the listing order; e.g. "Data" and "DATA" for "data" give
        // "DATA".
        if (EqualIgnoringAsciiCase(candidate, name) && (!match || candidate < *match)) {
            match = std::move(candidate);
        }
    }
    // A failure partway through the listing discards any match found so far.
    if (ec) {
        return std::nullopt;
    }
    return match;
}

}  // namespace

std::string AppFolderOf(const fs::path& executable) {
    std::string folder = executable.parent_path().string();
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

void SetAppFolder(std::string& appFolder) {
    appFolder = RunningProgramFolders().appFolder;
}

std::optional<fs::path> FindPathIgnoringCase(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const fs::path input{std::string(text)};
    // An absolute input starts from its root, a relative one from the empty path, which stands for
    // the working folder.
    fs::path current = input.has_root_directory() ? input.root_path() : fs::path();
    for (const auto& part : input.relative_path()) {
        const std::string name = part.string();
        if (name.empty()) {
            continue;  // a trailing "/"
        }
        const fs::path exact = current / part;
        if (name == "." || name == ".." || Exists(exact)) {
            current = exact;
            continue;
        }
        // The empty path cannot be listed, so the working folder is listed as ".".
        const auto match = FindInFolder(current.empty() ? fs::path(".") : current, name);
        if (!match) {
            return std::nullopt;
        }
        current /= *match;
    }
    // The last check covers components taken without a look-up, such as ".." after a file name.
    if (current.empty() || !Exists(current)) {
        return std::nullopt;
    }
    return current;
}

bool FileExists(std::string& path) {
    // The caller's text is replaced before the look-up, so it is changed even when false is
    // returned; e.g. " exam.dat " becomes "EXAM.DAT".
    std::string upper(TrimBlanks(path));
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    path = std::move(upper);
    if (path.empty()) {
        return false;
    }
    const auto found = FindPathIgnoringCase(path);
    if (!found) {
        return false;
    }
    std::error_code ec;
    // fs::status follows links, so a link to a file counts and a dangling link does not.
    const auto status = fs::status(*found, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

int FileReservation::Reserve(const std::string& path) {
    // An earlier reservation is let go first, which removes its file unless it was kept.
    Release();
    // O_EXCL fails on any entry of that name, a dangling link included.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return errno;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // errno is saved before close and unlink can change it, and the name is removed so a
        // failed Reserve leaves no file behind.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        return error;
    }
    // Held open, the file keeps its inode number while reserved: a file
    // put under the name by someone else cannot take it over.
    fd_ = fd;
    path_ = path;
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return 0;
}

void FileReservation::Keep() noexcept {
    // Closing without unlinking leaves the file in place; with fd_ at -1, later Release calls
    // return at once.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void FileReservation::Release() noexcept {
    if (fd_ < 0) {
        return;
    }
    struct stat status {};
    // lstat does not follow links, so a link or another file put under the name is left alone;
    // only the same regular file is removed.
    if (::lstat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_dev == device_ && status.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
}

}  // namespace zorv
