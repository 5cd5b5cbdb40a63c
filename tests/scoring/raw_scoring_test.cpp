/*
 * Tests ScorePart and ScoreExaminee with response strings built from the real answer keys. Right
 * answers are copied from the key and wrong ones come from WrongFor; tools::MakeRecord then places
 * them, together with default fields, in a full examinee record. ScorePart is checked with small
 * hand-made keys, and ScoreExaminee with forms 1 and 2, a cut record, forms that are not scored
 * and odd psychomotor fields. Each check covers the raw scores, the uncorrected counts, the
 * omitted flags and the psychomotor values.
 */
#include "scoring/raw_scoring.h"

#include <gtest/gtest.h>

#include "examinee/record_layout.h"
#include "scoring/answer_keys.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using tools::PutField;

// Gives a response that differs from a keyed digit: '5' wraps to '1' and the others move up by
// one, so '3' becomes '4'.
char WrongFor(char keyed) {
    return keyed == '5' ? '1' : static_cast<char>(keyed + 1);
}

// Responses to `part` of `form`: `right` items right, then `wrong` wrong,
// then `blank` blanks, then whatever `rest` holds.
std::string Responses(int part, int form, int right, int wrong, int blank, const char* rest = "") {
    // responses.size() serves as the next item's index, so the wrong items continue from where the
    // right ones stopped; the key must hold at least right + wrong items.
    const auto key = AnswerKey(part, form);
    std::string responses;
    for (int i = 0; i < right; ++i) {
        responses += key[responses.size()];
    }
    for (int i = 0; i < wrong; ++i) {
        responses += WrongFor(key[responses.size()]);
    }
    responses.append(static_cast<std::size_t>(blank), ' ');
    responses += rest;
    return responses;
}

TEST(ScorePart, RightWrongBlankAndStar) {
    struct Case {
        const char* name;
        std::string responses;
        std::string key;
        double penalty;
        double score;
        bool omitted;
    };
    const Case cases[] = {
        {"all blank is omitted", "    ", "1234", 1.0, 0.0, true},
        {"empty responses are omitted", "", "1234", 1.0, 0.0, true},
        {"one star among blanks is not omitted", "  * ", "1234", 1.0, 0.0, false},
        {"number right", "1204", "1234", 0.0, 3.0, false},
        {"quarter penalty", "1299", "1234", 0.25, 1.5, false},
        {"a letter is a wrong answer", "12A ", "1234", 1.0, 1.0, false},
        {"responses beyond the key are wrong", "123456", "1234", 1.0, 2.0, false},
        {"short responses count only what is there", "12", "1234", 1.0, 2.0, false},
        {"star neither adds nor subtracts", "1*3*", "1234", 1.0, 2.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // omitted starts as the opposite of the expected value, so the check proves that ScorePart
        // wrote it.
        bool omitted = !c.omitted;
        // For example, "1299" against "1234" with penalty 0.25 has 2 right and 2 wrong: 2 - 0.25 *
        // 2 = 1.5. "123456" has 4 right and 2 extra wrong: 4 - 2 = 2.
        EXPECT_DOUBLE_EQ(ScorePart(c.responses, c.key, 1, c.penalty, omitted), c.score);
        EXPECT_EQ(omitted, c.omitted);
    }
}

// 30 - 0.25 * 10 = 27.5; 90 wrong at penalty 1 gives -90; 10 - 3 * (1/3) = 9, which is checked
// with a tolerance because 1/3 is not exact in binary.
TEST(ScorePart, PenaltiesOfTheCorrectedParts) {
    bool omitted = false;
    // Part 4: 30 right, 10 wrong.
    EXPECT_EQ(ScorePart(Responses(4, 1, 30, 10, 0), AnswerKey(4, 1), 1, 0.25, omitted), 27.5);
    EXPECT_EQ(ScorePart(Responses(4, 1, 30, 10, 0), AnswerKey(4, 1), 1, 0.0, omitted), 30.0);
    // Part 5: every item wrong.
    EXPECT_EQ(ScorePart(Responses(5, 2, 0, 90, 0), AnswerKey(5, 2), 1, 1.0, omitted), -90.0);
    // Part 6: 10 right, 3 wrong, the rest blank.
    EXPECT_NEAR(ScorePart(Responses(6, 1, 10, 3, 29), AnswerKey(6, 1), 1, 1.0 / 3.0, omitted), 9.0,
                1e-12);
    // The same flag is reused across the calls, so only its final value is checked; it is false
    // because every call had answers.
    EXPECT_FALSE(omitted);
}

std::string RecordWith(const char* form, const std::string (&responses)[6]) {
    tools::ExamineeFields fields;
    fields.form = form;
    for (int part = 0; part < 6; ++part) {
        fields.responses[part] = responses[part];
    }
    return tools::MakeRecord(fields);
}

// The expected raws show the penalty ScoreExaminee uses for each part: 12 right and 6 wrong give
// 12, so no penalty; 27.5 gives 0.25; 60 right and 20 wrong give 40, so 1; 9 gives 1/3. raw starts
// at -1, so every score must have been written.
TEST(ScoreExaminee, ScoresEveryPartWithItsPenaltyAndKeyOfTheForm) {
    for (const int form : {1, 2}) {
        SCOPED_TRACE(form);
        const std::string responses[6] = {
            Responses(1, form, 12, 6, 0),   Responses(2, form, 19, 0, 0),
            Responses(3, form, 0, 0, 20),   Responses(4, form, 30, 10, 0),
            Responses(5, form, 60, 20, 10), Responses(6, form, 10, 3, 29)};
        std::string testForm;
        RawScores raw;
        raw.fill(-1.0);
        UncorrectedScores uncorrected{};
        PartOmittedFlags omitted{};
        ScoreExaminee(RecordWith(std::to_string(form).c_str(), responses), testForm, raw,
                      uncorrected, omitted);
        EXPECT_EQ(testForm, std::to_string(form));
        EXPECT_EQ(raw[0], 12.0);
        EXPECT_EQ(raw[1], 19.0);
        EXPECT_EQ(raw[2], 0.0);
        EXPECT_EQ(raw[3], 27.5);
        EXPECT_EQ(raw[4], 40.0);
        EXPECT_NEAR(raw[5], 9.0, 1e-12);
        // The uncorrected scores are the numbers right in parts 4, 5 and 6.
        EXPECT_EQ(uncorrected, (UncorrectedScores{30.0, 60.0, 10.0}));
        EXPECT_EQ(omitted, (PartOmittedFlags{false, false, true, false, false, false}));
        // The default psychomotor fields: 075 060 070 25 30.
        EXPECT_EQ(raw[6], 75.0);
        EXPECT_EQ(raw[10], 30.0);
    }
}

// Answers right under the form 1 key score below 18 when the record says form 2, so the key
// follows the record's form; the empty parts are flagged omitted.
TEST(ScoreExaminee, TheOtherFormsKeyGivesOtherScores) {
    const std::string responses[6] = {Responses(1, 1, 18, 0, 0), "", "", "", "", ""};
    std::string testForm;
    RawScores raw{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags omitted{};
    ScoreExaminee(RecordWith("2", responses), testForm, raw, uncorrected, omitted);
    EXPECT_LT(raw[0], 18.0);
    EXPECT_EQ(omitted, (PartOmittedFlags{false, true, true, true, true, true}));
}

// Part 4 keeps only its first 20 answers, all right, so it scores 20 with no penalty. Parts 5 and
// 6 lie wholly past the end, so they score 0 and are flagged omitted.
TEST(ScoreExaminee, RecordThatEndsInsideTheResponses) {
    const std::string responses[6] = {Responses(1, 1, 18, 0, 0),
                                      Responses(2, 1, 19, 0, 0),
                                      Responses(3, 1, 20, 0, 0),
                                      Responses(4, 1, 40, 0, 0),
                                      "",
                                      ""};
    // Cut after item 20 of part 4 (column 201): parts 5 and 6 lie beyond the end.
    const auto record = RecordWith("1", responses).substr(0, 201);
    std::string testForm;
    RawScores raw{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags omitted{};
    ScoreExaminee(record, testForm, raw, uncorrected, omitted);
    EXPECT_EQ(raw[3], 20.0);
    EXPECT_EQ(raw[4], 0.0);
    EXPECT_EQ(raw[5], 0.0);
    EXPECT_EQ(uncorrected, (UncorrectedScores{20.0, 0.0, 0.0}));
    EXPECT_EQ(omitted, (PartOmittedFlags{false, false, false, false, true, true}));
}

// For a form other than 1 or 2, the part scores, uncorrected scores and flags keep their old
// values, while testForm still receives the field's text.
TEST(ScoreExaminee, OtherFormsLeavePartResultsUntouched) {
    for (const char* form : {"3", " ", "A"}) {
        SCOPED_TRACE(form);
        auto record = RecordWith("1", {Responses(1, 1, 18, 0, 0), "", "", "", "", ""});
        PutField(record, record::kTestForm, form);
        std::string testForm = "unchanged";
        RawScores raw;
        raw.fill(-5.0);
        UncorrectedScores uncorrected = {1.0, 2.0, 3.0};
        PartOmittedFlags omitted = {true, false, true, false, true, false};
        ScoreExaminee(record, testForm, raw, uncorrected, omitted);
        EXPECT_EQ(testForm, form);
        for (int part = 0; part < 6; ++part) {
            EXPECT_EQ(raw[static_cast<std::size_t>(part)], -5.0);
        }
        EXPECT_EQ(uncorrected, (UncorrectedScores{1.0, 2.0, 3.0}));
        EXPECT_EQ(omitted, (PartOmittedFlags{true, false, true, false, true, false}));
        EXPECT_EQ(raw[6], 75.0);  // psychomotor values are always read
    }
}

TEST(ScoreExaminee, PsychomotorFields) {
    struct Case {
        const char* name;
        const char* field;  // the three columns of value 1
        double value;
    };
    // A zero value, a blank field and any star give MissingScore. A letter or punctuation before
    // or after the digits is ignored, but a letter or blank between digits gives MissingScore.
    const Case cases[] = {
        {"leading blanks", "  7", 7.0},
        {"leading zeros", "007", 7.0},
        {"full width", "130", 130.0},
        {"trailing blank", "12 ", 12.0},
        {"zero is missing", "000", MissingScore},
        {"all blank is missing", "   ", MissingScore},
        {"star first", "*12", MissingScore},
        {"star last", "12*", MissingScore},
        {"star alone", " * ", MissingScore},
        {"letter before the digits", "A12", 12.0},
        {"letter after the digits", "12A", 12.0},
        {"letter between digits", "1A2", MissingScore},
        {"blank between digits", "1 2", MissingScore},
        {"punctuation", "-5.", 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = tools::MakeRecord(tools::ExamineeFields{});
        PutField(record, record::kPsychomotor[0], c.field);
        std::string testForm;
        RawScores raw{};
        UncorrectedScores uncorrected{};
        PartOmittedFlags omitted{};
        ScoreExaminee(record, testForm, raw, uncorrected, omitted);
        EXPECT_EQ(raw[6], c.value);
    }
    // A record too short for any psychomotor field.
    std::string testForm;
    RawScores raw{};
    UncorrectedScores uncorrected{};
    PartOmittedFlags omitted{};
    // With an empty record, all five psychomotor values are missing and testForm stays empty.
    ScoreExaminee("", testForm, raw, uncorrected, omitted);
    for (int value = 6; value < 11; ++value) {
        EXPECT_EQ(raw[static_cast<std::size_t>(value)], MissingScore);
    }
    EXPECT_EQ(testForm, "");
}

// A letter at either end vanishes, a letter between digits becomes a blank, a star anywhere
// empties the field and a NUL byte is dropped.
TEST(CleanPsychomotorField, KeepsDigitsAndBlanksOnly) {
    EXPECT_EQ(CleanPsychomotorField("A12"), "12");
    EXPECT_EQ(CleanPsychomotorField("1A2"), "1 2");
    EXPECT_EQ(CleanPsychomotorField("12*"), "");
    // The explicit length 2 keeps the leading NUL byte; a plain literal would end at it.
    EXPECT_EQ(CleanPsychomotorField(std::string("\0"
                                                "7",
                                                2)),
              "7");
    EXPECT_EQ(CleanPsychomotorField(""), "");
}

}  // namespace
}  // namespace zorv
