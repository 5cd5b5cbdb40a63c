/*
 * Runs one examinee through scoring, conversion and matching. ScoringStep builds a new result from
 * a record, ConversionStep fills the converted scores and percentiles from its raw scores, and
 * MatchingStep turns the per-zone ranks into one flat list of matches. The steps have to run in
 * that order, since each one reads what the one before it set.
 */
#include "occupations/examinee_result.h"

#include "occupations/matching.h"
#include "scoring/conversion.h"
#include "scoring/raw_scoring.h"
#include "scoring/statistics.h"

namespace zorv {

ExamineeResult ScoringStep(std::string_view record) {
    ExamineeResult result;
    result.rawScores.fill(MissingScore);
    ScoreExaminee(record, result.testForm, result.rawScores, result.uncorrected,
                  result.partOmitted);
    return result;
}

void ConversionStep(ExamineeResult& result) {
    // Conversion rounds and clamps the raw values it reads in place; the
    // scores as scored are kept beside them.
    result.convertedRawScores = result.rawScores;
    ConvertRawScores(result.testForm, result.convertedRawScores, result.abilityScores);
    for (std::size_t j = 0; j < result.abilityScores.size(); ++j) {
        result.percentiles[j] = ReportPercentile(result.abilityScores[j]);
    }
}

void MatchingStep(ExamineeResult& result, const OccupationTable& table, ScoringProgress& progress,
                  OccupationMatches& ranks) {
    // Cleared before matching, so a result that is matched twice, or whose matching throws, holds
    // no occupations from an earlier call.
    result.matches.clear();
    MatchOccupations(result.abilityScores, result.partOmitted, table, progress, ranks,
                     result.matchCounts);
    // Only the first matchCounts[z] ranks of each zone belong to this examinee. They are appended
    // zone after zone: counts 2 and 3 give five matches, with zone 1's two first.
    for (std::size_t z = 0; z < ranks.size(); ++z) {
        for (int r = 0; r < result.matchCounts[z]; ++r) {
            const auto& match = ranks[z][static_cast<std::size_t>(r)];
            result.matches.push_back({match.row, match.topUp, match.strong, match.veryStrong});
        }
    }
}

}  // namespace zorv
