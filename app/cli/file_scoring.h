// Scoring every examinee of an examinee file without a window: the loading
// passes (validation, repeated IDs, UniqueIDs), then raw scoring, conversion
// and occupation matching of each accepted record.  The command line's
// `score` works on this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/message_box.h"
#include "examinee/loading.h"
#include "examinee/scan_sheet.h"
#include "occupations/examinee_result.h"
#include "occupations/occupation_match.h"
#include "occupations/occupation_table.h"

namespace zorv::cli {

// An accepted record's report after a scoring run: whether it was finished
// (put out as asked, without an unexpected error) and the files saved.
struct ReportOutcome {
    bool finished = false;
    std::vector<std::string> files;
};

// One line of the file.  An accepted record carries its examinee's result
// (raw scoring, conversion and matching), which it extends.
struct RecordResult : ExamineeResult {
    std::size_t line = 0;  // counted from 1
    bool accepted = false;
    // Rejected records: the check that failed and the message it gives.
    ValidationCheck check = ValidationCheck::None;
    std::string message;
    // Accepted records.
    std::string uniqueId;
    CFCScanSheet sheet;
    // Set for every accepted record when a scoring run made reports.
    std::optional<ReportOutcome> report;
};

struct FileResults {
    std::vector<RecordResult> records;  // one per line, in file order
    std::vector<DuplicateId> duplicates;
};

// What scoring a file tells as it goes.  Records that cannot be scored and
// repeated IDs are told as such, so that the command line can say them in a
// form of its own; any other message is shown as a message box.
class FileMessages : public MessageBoxes {
  public:
    // A record that cannot be scored: its `line`, `check` and `message` are set.
    virtual void RecordRejected(const RecordResult& record) = 0;
    // An ID that more than one accepted record has.
    virtual void IdRepeated(const DuplicateId& duplicate) = 0;
};

// Scores the records of an examinee file one at a time, in file order, as
// they are read: each is validated (a rejected record is told at once, no
// record is asked about) and each valid one numbered with its UniqueID,
// scored, converted and matched against `occupations`.  A record whose
// matching fails has no occupations in any zone, and the failure is shown as
// the scoring run shows an unexpected error.  All it keeps of the file is
// what the list of repeated IDs needs, so a file of any size is scored in
// little memory.
class RecordScorer {
  public:
    RecordScorer(FileMessages& messages, const OccupationTable& occupations);
    ~RecordScorer();
    RecordScorer(const RecordScorer&) = delete;
    RecordScorer& operator=(const RecordScorer&) = delete;

    // The record on line `line` (counted from 1).
    RecordResult Score(std::size_t line, const std::string& text);
    // After the last record: the IDs that more than one accepted record
    // has, in the order of their first occurrence, each told.
    std::vector<DuplicateId> Finish();

  private:
    struct Parts;
    FileMessages& messages_;
    const OccupationTable& occupations_;
    std::unique_ptr<Parts> parts_;
    IdCounter ids_;
    std::size_t accepted_ = 0;
};

// Every line scored as RecordScorer scores it, the results kept.
FileResults ScoreFileRecords(const std::vector<std::string>& lines, FileMessages& messages,
                             const OccupationTable& occupations);

// The title and text the scoring run shows for an unexpected error.
Message UnexpectedErrorMessage(long number, const std::string& description);

}  // namespace zorv::cli
