// Reading an examinee file into its record lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "examinee/record_layout.h"

namespace zorv {

// The record lines of a file's bytes, in file order.  A line ends at CR LF, at
// a lone CR or at a lone LF; the last line counts without a line end, and a
// line end at the very end starts no further record.  Every line is a record,
// an empty one included.
std::vector<std::string> SplitExamineeLines(std::string_view bytes);

// Reads an examinee file line by line, splitting it as SplitExamineeLines
// does, so that a file of any size is read in little memory.  Of each line
// only its first `keep` bytes are kept (a record needs no more than its
// fields), so a line of many megabytes costs no more than a record.
class ExamineeFileReader {
  public:
    // Opens the file at `path`.  Throws ZorvError when it cannot be opened.
    explicit ExamineeFileReader(const std::string& path,
                                std::size_t keep = record::kFullRecordLength);
    ~ExamineeFileReader();
    ExamineeFileReader(const ExamineeFileReader&) = delete;
    ExamineeFileReader& operator=(const ExamineeFileReader&) = delete;

    // The next line into `line` (cut to `keep` bytes); false at the end of
    // the file.  Throws ZorvError when the file cannot be read.
    bool Next(std::string& line);
    // The number of lines read so far: the next line's number less one.
    std::size_t LinesRead() const { return linesRead_; }

  private:
    bool Fill();

    std::string path_;
    std::size_t keep_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    bool skipLineFeed_ = false;  // the last line ended at a CR
    std::size_t linesRead_ = 0;
};

// Appends every line of the file at `path` to `records`, each cut as
// ExamineeFileReader cuts it.  Throws ZorvError when the file cannot be
// opened or read, and errors::kOutOfMemory when it holds more than
// `maxRecords` lines; `records` is then unchanged.
void ReadExamineeFile(const std::string& path, std::vector<std::string>& records,
                      std::size_t maxRecords = std::numeric_limits<std::size_t>::max());

}  // namespace zorv
