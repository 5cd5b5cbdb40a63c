// Writing a file whole or not at all.  The new content goes into a temporary
// file made (mkstemp: created new, never through a link) in the target's
// folder and is renamed over the target only when it is complete, so a
// failed or interrupted write leaves the old file as it was.  A replaced
// file keeps its permissions; a new one gets those the umask allows.  A
// target that is no regular file (a device such as /dev/stdout, a pipe) is
// written in place.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace zorv {

// A stream buffer over a file descriptor it does not own.
class FdOutputBuffer : public std::streambuf {
  public:
    explicit FdOutputBuffer(int fd);
    ~FdOutputBuffer() override;
    FdOutputBuffer(const FdOutputBuffer&) = delete;
    FdOutputBuffer& operator=(const FdOutputBuffer&) = delete;
    // The errno of the first failed write, or 0.
    int Error() const { return error_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    bool WriteOut(const char* data, std::size_t size);

    int fd_;
    int error_ = 0;
    std::unique_ptr<char[]> buffer_;
};

class FileReplacement {
  public:
    // Prepares the writing of `path`; on failure Ok() is false and Error()
    // says why.
    explicit FileReplacement(std::string path);
    // Removes the temporary file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    // Where the content goes.
    std::ostream& Stream() { return stream_; }
    // Writes out what is buffered and puts the file in the target's place.
    // False, with Error() set, when anything failed; the target is then as
    // it was.
    bool Commit();

  private:
    void Fail(const std::string& why);

    std::string path_;
    std::string temporary_;  // empty when the target is written in place
    int fd_ = -1;
    std::string error_;
    std::unique_ptr<FdOutputBuffer> buffer_;
    std::ostream stream_{nullptr};
    bool committed_ = false;
};

}  // namespace zorv
