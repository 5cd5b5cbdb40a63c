/*
 * Scores examinee-file records one at a time through RecordScorer. Each record is validated first;
 * a valid one has its ID counted and a UniqueID numbered, then scoring, conversion and matching
 * fill the record's ExamineeResult part. Rejected records and repeated IDs are reported to
 * FileMessages as they are found. ScoreFileRecords drives one scorer over every line and calls
 * Finish last, because repeated IDs are only known once all records have been seen.
 */
#include "app/cli/file_scoring.h"

#include "base/error.h"
#include "base/progress.h"
#include "reports/scoring_run_texts.h"

namespace zorv::cli {

Message UnexpectedErrorMessage(long number, const std::string& description) {
    return run_texts::UnexpectedErrorMessage(number, description);
}

// One progress object and one set of matches are kept per scorer and reused by every record's
// MatchingStep.
struct RecordScorer::Parts {
    NoProgress progress;
    OccupationMatches ranks;
};

RecordScorer::RecordScorer(FileMessages& messages, const OccupationTable& occupations)
    : messages_(messages), occupations_(occupations), parts_(std::make_unique<Parts>()) {}

RecordScorer::~RecordScorer() = default;

RecordResult RecordScorer::Score(std::size_t line, const std::string& text) {
    RecordResult record;
    record.line = line;
    record.sheet.setValue(text);
    record.check = record.sheet.FailedCheck();
    if (record.check != ValidationCheck::None) {
        record.message = record.sheet.ValidationMessage(record.check);
        messages_.RecordRejected(record);
        return record;
    }
    const auto id = record.sheet.ID();
    // Only accepted records add their ID, so Finish reports repeats among accepted records only.
    // The counter is raised before use, so the first accepted record is numbered 1 and, for
    // example, the third gets UniqueID(id, 3).
    ids_.Add(id);
    record.accepted = true;
    record.uniqueId = UniqueID(id, ++accepted_);
    // Assigning through the base reference replaces only the ExamineeResult part, so line, sheet,
    // accepted and uniqueId set above are kept.
    ExamineeResult& result = record;
    result = ScoringStep(record.sheet.value());
    ConversionStep(result);
    try {
        MatchingStep(result, occupations_, parts_->progress, parts_->ranks);
    } catch (const ZorvError& error) {
        // Matching leaves every zone empty then.
        messages_.Show(UnexpectedErrorMessage(error.number(), error.description()));
    }
    return record;
}

std::vector<DuplicateId> RecordScorer::Finish() {
    auto duplicates = ids_.Duplicates();
    for (const auto& duplicate : duplicates) {
        messages_.IdRepeated(duplicate);
    }
    return duplicates;
}

FileResults ScoreFileRecords(const std::vector<std::string>& lines, FileMessages& messages,
                             const OccupationTable& occupations) {
    FileResults results;
    results.records.reserve(lines.size());
    RecordScorer scorer(messages, occupations);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        results.records.push_back(scorer.Score(i + 1, lines[i]));
    }
    results.duplicates = scorer.Finish();
    return results;
}

}  // namespace zorv::cli
