/*
 * Writes a file through an ostream and replaces the target only on Commit. For a regular or absent
 * target, data goes to a hidden temporary "."+name+".XXXXXX" in the same folder, with the target's
 * mode bits or 0666 less the umask. Commit syncs and closes that temporary, then renames it over
 * the path. Any other existing non-folder, such as a device or a pipe, is opened and written in
 * place. FdOutputBuffer is the streambuf that sends buffered bytes to the descriptor and keeps the
 * first errno. FileReplacement keeps the first failure reason, and its destructor removes an
 * uncommitted temporary.
 */
#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace zorv {

namespace {

// 64 KiB of buffer per open file.
constexpr std::size_t kBufferSize = 1 << 16;

// The process's umask, read without changing it (other threads may be
// creating files meanwhile).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind at position 0 tests for the prefix. The rest is parsed as octal, so "Umask:\t0022"
        // gives 022.
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    // Used when the file cannot be read or has no Umask line.
    return 022;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // Examples: "/x" gives "/", "a/b/c" gives "a/b", and "c" gives ".".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd), buffer_(std::make_unique<char[]>(kBufferSize)) {
    setp(buffer_.get(), buffer_.get() + kBufferSize);
}

FdOutputBuffer::~FdOutputBuffer() {
    sync();
}

// Loops because write may take only part of the data, and retries after EINTR. The first error
// sticks: later calls write nothing and return false.
bool FdOutputBuffer::WriteOut(const char* data, std::size_t size) {
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            break;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

// Called when the buffer is full. The buffer is drained first, then c goes into the freshly reset
// space; an eof c only drains.
FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char* text, std::streamsize count) {
    const auto size = static_cast<std::size_t>(count);
    // Text that fits is copied into the buffer. Otherwise the pending bytes are written first to
    // keep their order, then the text is written directly. Returning 0 tells the stream the write
    // failed.
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), text, size);
        pbump(static_cast<int>(count));
        return count;
    }
    if (sync() != 0 || !WriteOut(text, size)) {
        return 0;
    }
    return count;
}

int FdOutputBuffer::sync() {
    const auto pending = static_cast<std::size_t>(pptr() - pbase());
    const bool written = WriteOut(pbase(), pending);
    // The buffer is reset even after a failure, so the failed bytes are dropped, not written
    // again.
    setp(buffer_.get(), buffer_.get() + kBufferSize);
    return written ? 0 : -1;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {
    // stat follows a symbolic link, so a link's mode comes from its target, while the rename below
    // replaces the link itself with a regular file.
    struct stat target {};
    const bool exists = ::stat(path_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        Fail("it is a folder");
        return;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // No temporary is used here: bytes go straight to the existing file, and Commit only
        // flushes them.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail(std::strerror(errno));
            return;
        }
    } else {
        // mkstemp fills in the X's and creates the file exclusively with mode 0600, which the
        // fchmod below widens.
        std::string name = FolderOf(path_) + "/." + NameOf(path_) + ".XXXXXX";
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0) {
            Fail(std::strerror(errno));
            return;
        }
        temporary_ = name;
        // 07777 keeps the permission bits along with setuid, setgid and sticky. For a new file
        // with umask 022, 0666 & ~022 gives 0644.
        const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~CurrentUmask());
        if (::fchmod(fd_, mode) != 0) {
            Fail(std::strerror(errno));
            return;
        }
    }
    // Reached only when every step above succeeded; an early return leaves the stream without this
    // buffer.
    buffer_ = std::make_unique<FdOutputBuffer>(fd_);
    stream_.rdbuf(buffer_.get());
}

FileReplacement::~FileReplacement() {
    // The stream lets go of the buffer before it is destroyed. The buffer's destructor then writes
    // pending bytes while fd_ is still open, and only after that is fd_ closed.
    stream_.rdbuf(nullptr);
    buffer_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

// Only the first reason is kept, so a later failure caused by the first does not hide it.
void FileReplacement::Fail(const std::string& why) {
    if (error_.empty()) {
        error_ = why;
    }
}

bool FileReplacement::Commit() {
    if (!Ok()) {
        return false;
    }
    stream_.flush();
    // A false stream covers a write that xsputn or overflow reported as failed. The buffer's errno
    // is preferred, else EIO.
    if (!stream_ || buffer_->Error() != 0) {
        Fail(std::strerror(buffer_->Error() != 0 ? buffer_->Error() : EIO));
        return false;
    }
    if (!temporary_.empty()) {
        if (::fsync(fd_) != 0) {
            Fail(std::strerror(errno));
            return false;
        }
        // fd_ is set to -1 even when close fails, so the destructor does not close it a second
        // time.
        if (::close(fd_) != 0) {
            fd_ = -1;
            Fail(std::strerror(errno));
            return false;
        }
        fd_ = -1;
        // On POSIX, rename replaces an existing file at the path in one step.
        if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
            Fail(std::strerror(errno));
            return false;
        }
    }
    // Marks the file committed so the destructor does not unlink the temporary.
    committed_ = true;
    return true;
}

}  // namespace zorv
