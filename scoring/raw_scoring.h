// Raw scoring of one examinee record: the six test parts against the answer
// keys of the record's form, and the five psychomotor values.
#pragma once

#include <string>
#include <string_view>

#include "scoring/score_arrays.h"

namespace zorv {

// Penalty per wrong answer of each test part.
inline constexpr std::array<double, kTestPartCount> kWrongPenalty = {0.0,  0.0, 0.0,
                                                                     0.25, 1.0, 1.0 / 3.0};

// Scores `record`.  `testForm` receives column 73.  For form "1" or "2" it
// writes the six part scores into `rawScores` (entries 1-6), the number right
// of parts 4-6 into `uncorrected` and every `partOmitted` flag; for any other
// form those stay as they were.  The psychomotor values (entries 7-11) are
// written always: a whole number of at least 1, or MissingScore.
void ScoreExaminee(std::string_view record, std::string& testForm, RawScores& rawScores,
                   UncorrectedScores& uncorrected, PartOmittedFlags& partOmitted);

// The score of one part: `rightWeight` for each response equal to the key at
// its position, minus `wrongPenalty` for each other response that is neither a
// blank nor "*".  `omitted` is set when every response is a blank (an empty
// response string included).
double ScorePart(std::string_view responses, std::string_view key, int rightWeight,
                 double wrongPenalty, bool& omitted);

// A psychomotor field with stray marks removed: digits and blanks are kept,
// other characters become blanks, and a "*" empties the field.  The result is
// trimmed.
std::string CleanPsychomotorField(std::string_view text);

}  // namespace zorv
