#include "app/cli/file_scoring.h"

#include "base/error.h"
#include "base/progress.h"
#include "occupations/matching.h"
#include "reports/scoring_run_texts.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"

namespace zorv::cli {
namespace {

void Match(RecordResult& record, const OccupationTable& occupations, ScoringProgress& progress,
           OccupationMatches& matches, MessageBoxes& messages) {
    try {
        MatchOccupations(record.abilityScores, record.partOmitted, occupations, progress, matches,
                         record.matchCounts);
    } catch (const ZorvError& error) {
        // Matching leaves every zone empty then.
        messages.Show(UnexpectedErrorMessage(error.number(), error.description()));
        return;
    }
    for (std::size_t z = 0; z < matches.size(); ++z) {
        for (int r = 0; r < record.matchCounts[z]; ++r) {
            const auto& match = matches[z][static_cast<std::size_t>(r)];
            record.matches.push_back({match.row, match.topUp, match.strong, match.veryStrong});
        }
    }
}

}  // namespace

Message UnexpectedErrorMessage(long number, const std::string& description) {
    return run_texts::UnexpectedErrorMessage(number, description);
}

struct RecordScorer::Parts {
    NoProgress progress;
    OccupationMatches matches;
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
    ids_.Add(id);
    record.accepted = true;
    record.uniqueId = UniqueID(id, ++accepted_);
    record.rawScores.fill(MissingScore);
    ScoreExaminee(record.sheet.value(), record.testForm, record.rawScores, record.uncorrected,
                  record.partOmitted);
    record.convertedRawScores = record.rawScores;
    ConvertRawScores(record.testForm, record.convertedRawScores, record.abilityScores);
    for (std::size_t j = 0; j < record.abilityScores.size(); ++j) {
        record.percentiles[j] = ReportPercentile(record.abilityScores[j]);
    }
    Match(record, occupations_, parts_->progress, parts_->matches, messages_);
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
