#include "examinee/examinee_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/core/error.h"

namespace zorv {
namespace {

long ErrorNumberFor(int err) {
    switch (err) {
        case ENOENT:
            return errors::kFileNotFound;
        case ENOTDIR:
            return errors::kPathNotFound;
        case EACCES:
        case EPERM:
            return errors::kPermissionDenied;
        case EIO:
            return errors::kDeviceIoError;
        default:
            return errors::kPathFileAccessError;
    }
}

[[noreturn]] void Fail(const std::string& path, int err) {
    throw ZorvError(ErrorNumberFor(err),
                    "The examinee file '" + path + "' cannot be read: " + std::strerror(err) + ".");
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

void ReadAllLines(const std::string& path, std::vector<std::string>& records) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Fail(path, errno != 0 ? errno : EIO);
    }
    std::string bytes;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec) {
            bytes.reserve(static_cast<std::size_t>(size));
        }
    }
    char buffer[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, n);
        if (n < sizeof buffer) {
            if (std::ferror(file.get())) {
                // A folder opens but cannot be read (EISDIR).
                Fail(path, errno != 0 ? errno : EIO);
            }
            break;
        }
    }
    auto lines = SplitExamineeLines(bytes);
    records.insert(records.end(), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
}

}  // namespace

std::vector<std::string> SplitExamineeLines(std::string_view bytes) {
    std::vector<std::string> lines;
    // The next CR and the next LF at or after `start`, each searched again
    // only once it has been passed, so that every byte is looked at once.
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    std::size_t start = 0;
    while (start < bytes.size()) {
        if (nextCr < start) {
            nextCr = bytes.find('\r', start);
        }
        if (nextLf < start) {
            nextLf = bytes.find('\n', start);
        }
        const std::size_t end = std::min(nextCr, nextLf);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + ((end == nextCr && nextLf == end + 1) ? 2 : 1);
    }
    return lines;
}

void ReadExamineeFile(const std::string& path, std::vector<std::string>& records) {
    try {
        ReadAllLines(path, records);
    } catch (const std::bad_alloc&) {
        Fail(path, ENOMEM);
    }
}

}  // namespace zorv
