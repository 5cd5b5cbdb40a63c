// One examinee's finished results and the filling of a report document from
// them the way a scoring run fills it: for the real-office tests, the report
// benchmark and the sample report in the documentation.
#pragma once

#include <string>

#include "base/progress.h"
#include "occupations/occupation_match.h"
#include "reports/word.h"
#include "scoring/score_arrays.h"

namespace zorv::tools {

struct SampleExaminee {
    std::string record;  // the examinee file's record (Windows-1252)
    RawScores raw{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags partOmitted{};
    AbilityScores abilities{};
    OccupationMatches matches{};
    MatchCounts counts{};
};

// José A. Peña, ID 000482913, tested 4/15/2024: no occupation in job zone 1,
// four in zone 2 (one of them footnoted), nine in zone 3, six in zone 4, two
// in zone 5; Finger Dexterity has no score.
SampleExaminee MakeSampleExaminee();

// On the active document: "OnOpen", the empty "Transfer" property,
// "DontPrintInTheBackground", the four fillers, "GoToEndOfDocument",
// "UpdateFields", "GoToStartOfDocument", "Transfer" set to `reportFolder`,
// "ChangeDirectoryToSaveIn" and "NoTemplateSave".
void FillReport(WordApplication& word, ScoringProgress& progress, const SampleExaminee& examinee,
                const std::string& reportFolder);

}  // namespace zorv::tools
