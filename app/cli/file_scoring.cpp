#include "app/cli/file_scoring.h"

#include "app/core/error.h"
#include "occupations/matching.h"
#include "reports/progress.h"
#include "reports/scoring_run_texts.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"

namespace zorv::cli {
namespace {

// The command line shows no progress bars.
class NoProgress : public ScoringProgress {
  public:
    double Value(ProgressBar bar) const override {
        return bar == ProgressBar::Overall ? overall_ : examinee_;
    }
    void SetValue(ProgressBar bar, double value) override {
        (bar == ProgressBar::Overall ? overall_ : examinee_) = value;
    }
    void SetStatus(const std::string&) override {}
    void YieldToEvents() override {}
    bool CancelRequested() const override { return false; }

  private:
    double overall_ = 0;
    double examinee_ = 0;
};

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

FileResults ScoreFileRecords(const std::vector<std::string>& lines, FileMessages& messages,
                             const OccupationTable& occupations) {
    FileResults results;
    results.records.resize(lines.size());
    std::vector<std::size_t> accepted;
    std::vector<std::string> acceptedIds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& record = results.records[i];
        record.line = i + 1;
        record.sheet.setValue(lines[i]);
        record.check = record.sheet.FailedCheck();
        if (record.check == ValidationCheck::None) {
            accepted.push_back(i);
            acceptedIds.push_back(record.sheet.ID());
        } else {
            record.message = record.sheet.ValidationMessage(record.check);
            messages.RecordRejected(record);
        }
    }
    results.duplicates = CountDuplicateIds(acceptedIds);
    for (const auto& duplicate : results.duplicates) {
        messages.IdRepeated(duplicate);
    }

    const auto collection = BuildExamineeCollection(lines, accepted);
    NoProgress progress;
    OccupationMatches matches;
    for (const auto& entry : collection.entries()) {
        auto& record = results.records[entry.line];
        record.accepted = true;
        record.uniqueId = entry.uniqueId;
        record.rawScores.fill(MissingScore);
        ScoreExaminee(entry.sheet.value(), record.testForm, record.rawScores, record.uncorrected,
                      record.partOmitted);
        record.convertedRawScores = record.rawScores;
        ConvertRawScores(record.testForm, record.convertedRawScores, record.abilityScores);
        for (std::size_t j = 0; j < record.abilityScores.size(); ++j) {
            record.percentiles[j] = ReportPercentile(record.abilityScores[j]);
        }
        Match(record, occupations, progress, matches, messages);
    }
    return results;
}

}  // namespace zorv::cli
