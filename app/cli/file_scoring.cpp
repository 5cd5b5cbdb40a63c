#include "app/cli/file_scoring.h"

#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"

namespace zorv::cli {

FileResults ScoreFileRecords(const std::vector<std::string>& lines, MessageBoxes& messages) {
    FileResults results;
    const auto pass = ValidateRecords(lines, messages);

    std::vector<std::string> acceptedIds;
    acceptedIds.reserve(pass.accepted.size());
    for (const auto line : pass.accepted) {
        acceptedIds.push_back(CFCScanSheet(lines[line]).ID());
    }
    results.duplicates = CountDuplicateIds(acceptedIds);
    ReportDuplicateIds(results.duplicates, messages);

    const auto collection = BuildExamineeCollection(lines, pass.accepted);

    results.records.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& record = results.records[i];
        record.line = i + 1;
        record.sheet.setValue(lines[i]);
        record.check = record.sheet.FailedCheck();
        if (record.check != ValidationCheck::None) {
            record.message = record.sheet.ValidationMessage(record.check);
        }
    }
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
    }
    return results;
}

}  // namespace zorv::cli
