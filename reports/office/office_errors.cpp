/*
 * Builds the user-facing errors for saving reports and for a quit instance, and writes a report
 * file to disk. WriteReportFile opens the target, creating it exclusively when absent so that it
 * knows whether it made the file. It then checks that the target is a regular file, empties an
 * existing one, writes every byte and closes it. An errno anywhere along the way becomes a
 * ZorvError through SaveError, which picks an error number and a message naming the file or its
 * folder, while FileDescriptor closes the descriptor on every early throw.
 */
#include "reports/office/office_errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "reports/word.h"

namespace zorv::office_errors {

namespace fs = std::filesystem;

namespace {

constexpr const char* kChooseAnother = "  Choose another folder for the reports.";

// A bare name such as "report.odt" has an empty parent path, so the current folder "." is named
// instead.
std::string FolderOf(const fs::path& target) {
    const auto folder = target.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Owns one descriptor and closes it on destruction unless Close already ran and set it to -1.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    // Closes now; returns 0 or the errno of a failed close.
    int Close() {
        const int result = ::close(fd_);
        // fd_ becomes -1 even when close fails, so the destructor never closes the same number a
        // second time.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

}  // namespace

ZorvError SaveError(int error, const fs::path& target) {
    const std::string saving = "The report could not be saved as '" + target.string() + "': ";
    const std::string folder = "'" + FolderOf(target) + "'";
    // Several errno values share one message: EILSEQ and EINVAL, like ENAMETOOLONG, mean the name
    // itself cannot be stored. Any value not listed falls to the default, whose text comes from
    // strerror.
    switch (error) {
        case ENAMETOOLONG:
        case EILSEQ:
        case EINVAL:
            return ZorvError(word_errors::kFileNameNotPossible,
                             "The file name '" + target.filename().string() +
                                 "' cannot be used in the folder " + folder +
                                 ": it is too long or holds characters the drive does not "
                                 "accept." +
                                 kChooseAnother);
        case EACCES:
        case EPERM:
            return ZorvError(errors::kPermissionDenied,
                             saving + "there is no permission to write in the folder " + folder +
                                 "." + kChooseAnother);
        case EROFS:
            return ZorvError(errors::kPathFileAccessError, saving + "the folder " + folder +
                                                               " is on a drive that cannot be " +
                                                               "written to." + kChooseAnother);
        case ENOENT:
        case ENOTDIR:
            return ZorvError(errors::kPathNotFound,
                             saving + "the folder " + folder + " does not exist." + kChooseAnother);
        case ENOSPC:
        case EDQUOT:
            return ZorvError(kDiskFull, saving +
                                            "the drive is full.  Make room on it, or choose "
                                            "another folder for the reports.");
        case EIO:
            return ZorvError(errors::kDeviceIoError,
                             saving + "the drive reported an input/output error.  Check the " +
                                 "drive, or choose another folder for the reports.");
        case EISDIR:
            return ZorvError(errors::kPathFileAccessError,
                             saving + "a folder of that name is in the way." + kChooseAnother);
        default:
            return ZorvError(errors::kPathFileAccessError,
                             saving + std::strerror(error) + "." + kChooseAnother);
    }
}

void WriteReportFile(const fs::path& target, const std::string& bytes) {
    // A target such as "reports/" has no file name, so it is reported as an unusable name (EINVAL)
    // before anything is opened.
    if (target.filename().empty()) {
        throw SaveError(EINVAL, target);
    }
    bool made = true;
    // O_EXCL tells whether this call made the file. On EEXIST the file is reopened without O_CREAT
    // and made is false, so a failure never unlinks a file that was already there.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        throw SaveError(errno, target);
    }
    FileDescriptor file(fd);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw SaveError(errno, target);
    }
    // A directory, FIFO or device at the target is refused before any truncating or writing, and
    // file's destructor closes the descriptor.
    if (!S_ISREG(status.st_mode)) {
        throw ZorvError(errors::kPathFileAccessError,
                        "The report could not be saved as '" + target.string() +
                            "': something that is not a file is in the way." + kChooseAnother);
    }
    int failure = 0;
    // An existing file is emptied only after the regular-file check, so a shorter report leaves no
    // old tail behind.
    if (!made && ::ftruncate(file.get(), 0) != 0) {
        failure = errno;
    }
    std::size_t written = 0;
    while (failure == 0 && written < bytes.size()) {
        const auto result = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        // EINTR retries the same write; any other error ends the loop with failure set.
        if (result < 0) {
            if (errno != EINTR) {
                failure = errno;
            }
            continue;
        }
        // Partial writes are resumed. For example, with 10 bytes and a first write of 4, the next
        // write starts at offset 4 and asks for 6.
        written += static_cast<std::size_t>(result);
    }
    if (failure == 0) {
        // A failed close can still mean lost data, so its errno counts as a save failure.
        failure = file.Close();
    }
    if (failure != 0) {
        // An existing file that fails midway stays truncated or partly written; only a file made
        // by this call is removed.
        if (made) {
            ::unlink(target.c_str());
        }
        throw SaveError(failure, target);
    }
}

// Returns the error rather than throwing it; callers throw the result.
ZorvError InstanceQuit() {
    return ZorvError(word_errors::kRemoteServerUnavailable,
                     "The remote server machine does not exist or is unavailable.  This "
                     "LibreOffice instance has been quit.");
}

}  // namespace zorv::office_errors
