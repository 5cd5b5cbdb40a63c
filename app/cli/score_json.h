// The JSON document of `zorv score --json`.  Other tools read it: fields are
// added, never renamed.
#pragma once

#include <string>

#include "app/cli/file_scoring.h"

namespace zorv::cli {

// {"file": ..., "records": [...], "duplicates": [...]} as UTF-8 text.  Record
// texts are converted from Windows-1252; bytes of `file` that are not UTF-8
// become U+FFFD.  Numbers keep full double precision.
std::string ScoreResultsJson(const std::string& file, const FileResults& results);

}  // namespace zorv::cli
