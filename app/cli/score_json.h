// The JSON document of `zorv score --json`.  Other tools read it: fields are
// added, never renamed.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/file_scoring.h"
#include "occupations/occupation_table.h"

namespace zorv::cli {

// {"file": ..., "records": [...], "duplicates": [...], "occupations": {"count":
// n, "jobZoneCounts": [5]}} as UTF-8 text.  Record texts are converted from
// Windows-1252; bytes of `file` that are not UTF-8 become U+FFFD.  Numbers
// keep full double precision.  Without a table the occupations count 0.  An
// accepted record's "matchCounts" and "matches" (five lists of {"code",
// "title", "strength", "footnoted"}) name the occupations by their rows in
// `occupations`, which must be the table the records were matched against.
// When a scoring run made reports, every accepted record has "report":
// {"finished": bool, "files": [the paths of the reports saved]}.
// The document is written record by record, one record a line, so that a file
// of many thousands of examinees needs little memory.
void WriteScoreResultsJson(std::ostream& out, const std::string& file, const FileResults& results,
                           const OccupationTable& occupations = OccupationTable());

// The same document written as the records come: the head at construction,
// each record as Record() is given it, and the rest by Finish().
class ScoreJsonWriter {
  public:
    ScoreJsonWriter(std::ostream& out, const std::string& file, const OccupationTable& occupations);
    void Record(const RecordResult& record);
    void Finish(const std::vector<DuplicateId>& duplicates);

  private:
    std::ostream& out_;
    const OccupationTable& occupations_;
    std::size_t records_ = 0;
};

// The same document as a string.
std::string ScoreResultsJson(const std::string& file, const FileResults& results,
                             const OccupationTable& occupations = OccupationTable());

}  // namespace zorv::cli
