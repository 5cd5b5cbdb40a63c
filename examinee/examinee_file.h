// Reading an examinee file into its record lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// The record lines of a file's bytes, in file order.  A line ends at CR LF, at
// a lone CR or at a lone LF; the last line counts without a line end, and a
// line end at the very end starts no further record.  Every line is a record,
// an empty one included.
std::vector<std::string> SplitExamineeLines(std::string_view bytes);

// Appends every line of the file at `path` to `records`.  Throws ZorvError
// when the file cannot be opened or read; `records` is then unchanged.
void ReadExamineeFile(const std::string& path, std::vector<std::string>& records);

}  // namespace zorv
