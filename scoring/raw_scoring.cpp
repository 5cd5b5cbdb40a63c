#include "scoring/raw_scoring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/general_utility.h"
#include "examinee/record_layout.h"
#include "scoring/answer_keys.h"

namespace zorv {
namespace {

int FormColumn(std::string_view testForm) {
    if (testForm == "1") {
        return 1;
    }
    if (testForm == "2") {
        return 2;
    }
    return 0;
}

// A cleaned psychomotor field read as a whole number: its digits (the field
// is at most three characters); the empty text reads as 0.
std::int16_t ReadWholeNumber(std::string_view cleaned) {
    std::int16_t number = 0;
    for (const char c : cleaned) {
        if (c >= '0' && c <= '9') {
            number = static_cast<std::int16_t>(number * 10 + (c - '0'));
        }
    }
    return number;
}

}  // namespace

namespace {

// What a part's responses hold, item by item against the key.
struct PartTally {
    std::size_t right = 0;
    std::size_t wrong = 0;  // answered (neither a blank nor "*") and not right
    std::size_t blanks = 0;
};

PartTally TallyPart(std::string_view responses, std::string_view key) {
    PartTally tally;
    // Responses beyond the end of the key are never right.
    const std::size_t keyed = std::min(responses.size(), key.size());
    std::size_t i = 0;
    for (; i < keyed; ++i) {
        const char r = responses[i];
        const bool isRight = r == key[i];
        const bool isAnswered = (r != ' ') & (r != '*');
        tally.right += isRight;
        tally.wrong += (!isRight) & isAnswered;
        tally.blanks += r == ' ';
    }
    for (; i < responses.size(); ++i) {
        const char r = responses[i];
        tally.wrong += (r != ' ') & (r != '*');
        tally.blanks += r == ' ';
    }
    return tally;
}

// The score is the sum of +weight and -penalty in item order.  When the
// penalty is a multiple of 1/4 every partial sum is exact, so the counts give
// the same double; other penalties (1/3) are summed item by item.
double ScoreFromTally(const PartTally& tally, std::string_view responses, std::string_view key,
                      int rightWeight, double wrongPenalty) {
    const double scaled = wrongPenalty * 4.0;
    if (scaled == std::floor(scaled) && std::fabs(wrongPenalty) <= 1024.0) {
        return static_cast<double>(tally.right) * rightWeight -
               static_cast<double>(tally.wrong) * wrongPenalty;
    }
    // Branch-free: adding 0.0 leaves a sum unchanged, and x - p equals x + (-p).
    const std::size_t keyed = std::min(responses.size(), key.size());
    const double right = rightWeight;
    const double wrong = -wrongPenalty;
    double score = 0.0;
    for (std::size_t i = 0; i < responses.size(); ++i) {
        const char r = responses[i];
        const bool isRight = i < keyed && r == key[i];
        const bool isAnswered = r != ' ' && r != '*';
        score += isRight ? right : (isAnswered ? wrong : 0.0);
    }
    return score;
}

}  // namespace

double ScorePart(std::string_view responses, std::string_view key, int rightWeight,
                 double wrongPenalty, bool& omitted) {
    const auto tally = TallyPart(responses, key);
    omitted = tally.blanks == responses.size();
    return ScoreFromTally(tally, responses, key, rightWeight, wrongPenalty);
}

std::string CleanPsychomotorField(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '*') {
            return {};
        }
        cleaned.push_back((c >= '0' && c <= '9') || c == ' ' ? c : ' ');
    }
    return std::string(TrimBlanks(cleaned));
}

void ScoreExaminee(std::string_view record, std::string& testForm, RawScores& rawScores,
                   UncorrectedScores& uncorrected, PartOmittedFlags& partOmitted) {
    std::string_view responses[kTestPartCount];
    for (int part = 0; part < kTestPartCount; ++part) {
        responses[part] =
            Mid(record, record::kPartResponses[part].start, record::kPartResponses[part].width);
    }

    testForm = std::string(Mid(record, record::kTestForm.start, record::kTestForm.width));
    const int form = FormColumn(testForm);
    if (form != 0) {
        // Each part is tallied once: its score with the part's penalty and,
        // for parts 4-6, the number right (penalty 0) come from the same tally.
        for (int part = 1; part <= kTestPartCount; ++part) {
            const auto responsesOfPart = responses[part - 1];
            const auto key = AnswerKey(part, form);
            const auto tally = TallyPart(responsesOfPart, key);
            rawScores[part - 1] =
                ScoreFromTally(tally, responsesOfPart, key, 1, kWrongPenalty[part - 1]);
            partOmitted[part - 1] = tally.blanks == responsesOfPart.size();
            if (part >= 4) {
                uncorrected[part - 4] = ScoreFromTally(tally, responsesOfPart, key, 1, 0.0);
            }
        }
    }

    for (int value = 0; value < kPsychomotorCount; ++value) {
        const auto field = TrimBlanks(
            Mid(record, record::kPsychomotor[value].start, record::kPsychomotor[value].width));
        const auto cleaned = CleanPsychomotorField(field);
        const auto number = ReadWholeNumber(cleaned);
        rawScores[kTestPartCount + value] =
            (number > 0 && IsAllDigits(cleaned)) ? static_cast<double>(number) : MissingScore;
    }
}

}  // namespace zorv
