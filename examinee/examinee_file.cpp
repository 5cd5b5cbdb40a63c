/*
 * Splits examinee data into lines ended by CR LF, a lone CR or a lone LF, either from bytes in
 * memory or from a file read in 64 KiB blocks. Next calls Fill whenever the block is used up. It
 * remembers a line-ending CR in skipLineFeed_, so a CR LF split across two blocks still ends only
 * one line. ReadExamineeFile collects lines in a local vector and appends them to the caller's
 * records only once the whole file is read.
 */
#include "examinee/examinee_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>

#include "base/error.h"

namespace zorv {
namespace {

// Any errno not listed gives the general access error.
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

constexpr std::size_t kReadSize = 1 << 16;

}  // namespace

std::vector<std::string> SplitExamineeLines(std::string_view bytes) {
    std::vector<std::string> lines;
    // The next CR and the next LF at or after `start`, each searched again
    // only once it has been passed, so that every byte is looked at once.
    std::size_t nextCr = bytes.find('\r');
    std::size_t nextLf = bytes.find('\n');
    std::size_t start = 0;
    while (start < bytes.size()) {
        // npos is never below start, so a character with no further occurrence is not searched for
        // again.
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
        // For "a\r\nb\rc\n" this yields "a", "b" and "c". The final LF leaves start at the size,
        // so no empty record follows.
        start = end + ((end == nextCr && nextLf == end + 1) ? 2 : 1);
    }
    return lines;
}

ExamineeFileReader::ExamineeFileReader(const std::string& path, std::size_t keep)
    : path_(path), keep_(keep), file_(nullptr, &std::fclose) {
    errno = 0;
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) {
        Fail(path, errno != 0 ? errno : EIO);
    }
    buffer_ = std::make_unique<char[]>(kReadSize);
}

ExamineeFileReader::~ExamineeFileReader() = default;

bool ExamineeFileReader::Fill() {
    position_ = 0;
    filled_ = std::fread(buffer_.get(), 1, kReadSize, file_.get());
    if (filled_ == 0 && std::ferror(file_.get())) {
        // A folder opens but cannot be read (EISDIR).
        Fail(path_, errno != 0 ? errno : EIO);
    }
    return filled_ > 0;
}

bool ExamineeFileReader::Next(std::string& line) {
    line.clear();
    bool started = false;  // a byte or the end of this line has been seen
    for (;;) {
        // At the end of the file, a line is counted and returned only if it has bytes. After a
        // final line end, the next call returns false.
        if (position_ == filled_ && !Fill()) {
            if (started) {
                ++linesRead_;
            }
            return started;  // the last line, without a line end
        }
        // The previous call ended at a CR, possibly the last byte of a block, so the LF that pairs
        // with it is skipped here.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (buffer_[position_] == '\n') {
                ++position_;
                continue;
            }
        }
        const char* begin = buffer_.get() + position_;
        const char* end = buffer_.get() + filled_;
        const char* stop = begin;
        while (stop != end && *stop != '\r' && *stop != '\n') {
            ++stop;
        }
        const auto length = static_cast<std::size_t>(stop - begin);
        // Bytes past keep_ are scanned for the line end but not stored: with keep_ 3, "abcdef"
        // gives "abc".
        if (line.size() < keep_) {
            line.append(begin, std::min(length, keep_ - line.size()));
        }
        started = started || length > 0;
        position_ += length;
        if (stop != end) {
            skipLineFeed_ = *stop == '\r';
            ++position_;
            ++linesRead_;
            return true;
        }
    }
}

void ReadExamineeFile(const std::string& path, std::vector<std::string>& records,
                      std::size_t maxRecords) {
    try {
        ExamineeFileReader reader(path);
        std::vector<std::string> lines;
        std::string line;
        while (reader.Next(line)) {
            // The check comes before the push, so the error arrives with line maxRecords + 1. With
            // maxRecords 0, any line fails but an empty file passes.
            if (lines.size() == maxRecords) {
                throw ZorvError(errors::kOutOfMemory, "The examinee file '" + path +
                                                          "' holds more than " +
                                                          std::to_string(maxRecords) + " records.");
            }
            lines.push_back(line);
        }
        records.insert(records.end(), std::make_move_iterator(lines.begin()),
                       std::make_move_iterator(lines.end()));
    } catch (const std::bad_alloc&) {
        throw ZorvError(errors::kOutOfMemory,
                        "The examinee file '" + path + "' is too large to be held in memory.");
    }
}

}  // namespace zorv
