/*
 * Checks the functions that fill a report document through a word-processor interface and a
 * progress interface, using recording fakes that log each call as a string, keep the text typed at
 * each bookmark and the values handed to each macro. Each filler goes to a bookmark, types or runs
 * a macro, and moves the examinee and overall bars, yielding to the progress object, which can set
 * cancel to stop the work. The tests cover number formatting, names and dates, raw scores,
 * percentiles, occupations per job zone and notes. They also check error texts and how a missing
 * bookmark or a lost server ends a filler with a ZorvError.
 */
#include "reports/report_filling.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "reports/report_contract.h"
#include "reports/word.h"
#include "tests/support/recording_progress.h"
#include "tests/support/recording_word.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using testing::RecordingProgress;
using testing::RecordingWord;

TEST(FormatReportNumber, PlainDecimal) {
    // Minus zero prints as "0", and 0.1 + 0.2 prints as "0.3" and not as its long binary
    // expansion. Large whole numbers stay plain, with no exponent.
    const std::pair<double, const char*> cases[] = {
        {15, "15"}, {0, "0"},           {-0.0, "0"},      {130, "130"},   {12.5, "12.5"},
        {-3, "-3"}, {0.1 + 0.2, "0.3"}, {-9999, "-9999"}, {7.25, "7.25"}, {100000, "100000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatReportNumber(value), text) << value;
    }
}

TEST(TypeAtBookmark, TypesThenSelectsTheLineAndReturnsToItsStart) {
    RecordingWord word;
    TypeAtBookmark(word, "ARscore", " 15 / 18 ");
    // After typing, the line is selected from Home to End and the cursor goes back to Home. These
    // five calls come in exactly this order.
    EXPECT_EQ(word.calls,
              (std::vector<std::string>{"GoToBookmark ARscore", "TypeText  15 / 18 ", "HomeKeyLine",
                                        "EndKeyLineExtend", "HomeKeyLine"}));
    EXPECT_EQ(word.typed["ARscore"], " 15 / 18 ");
}

TEST(SetVariableAndRunMacro, SetsTheVariableBeforeRunningTheMacro) {
    RecordingWord word;
    // The variable and the macro share one name. The variable is set first so the macro finds the
    // value when it runs.
    SetVariableAndRunMacro(word, "InsertVA", 84);
    EXPECT_EQ(word.calls, (std::vector<std::string>{"SetVariable InsertVA 84", "Run InsertVA"}));
}

TEST(InsertIdentification, TypesNameWithIdAndTestDateInUtf8) {
    tools::ExamineeFields fields;
    fields.firstname = "JOS\xC9";  // Windows-1252 É
    fields.midinit = "Q";
    fields.lastname = "M\xDCLLER";  // Ü
    fields.id = "000987654";
    fields.testdate = "111523";
    RecordingWord word;
    // The names are upper-case Windows-1252. They come out in UTF-8 with only the first letter
    // capital, the middle initial gets a period, and the ID follows in parentheses. The test date
    // 111523 becomes 11/15/2023.
    InsertIdentification(word, tools::MakeRecord(fields));
    EXPECT_EQ(word.typed["Name"], "Jos\xC3\xA9 Q. M\xC3\xBCller (000987654)");
    EXPECT_EQ(word.typed["TestDate"], "11/15/2023");
    EXPECT_EQ(word.CallsStartingWith("GoToBookmark"),
              (std::vector<std::string>{"GoToBookmark Name", "GoToBookmark TestDate"}));
    // The document title repeats the same name-and-ID text after a fixed prefix.
    EXPECT_EQ(word.CallsStartingWith("SetTitle"),
              (std::vector<std::string>{"SetTitle Score Report — Jos\xC3\xA9 Q. M\xC3\xBCller "
                                        "(000987654)"}));
}

TEST(InsertIdentification, KeepsTheLeadingBlankOfAnEmptyFirstName) {
    tools::ExamineeFields fields;
    fields.firstname = "";
    fields.midinit = "";
    RecordingWord word;
    InsertIdentification(word, tools::MakeRecord(fields));
    // The first name and the initial are both empty, yet the blank before the last name stays. The
    // last name and the ID come from MakeRecord's defaults.
    EXPECT_EQ(word.typed["Name"], " Smith (000123456)");
}

// Holds eleven values. Later tests treat index 3 as part 4 and index 6 as the first psychomotor
// value.
RawScores SampleRawScores() {
    return {15, 12, 9, 20.5, 44, 17, 75, 60, 70, 25, 30};
}

TEST(InsertRawScores, ShowsEachPartOutOfItsItemsWithTheNumberRightOfParts4To6) {
    RecordingWord word;
    RecordingProgress progress;
    // Parts 4 to 6 show the number right passed in {33, 70, 30}, not their raw values 20.5, 44 and
    // 17. Each denominator comes from kReportPartItemCounts, and index 6's 75 goes to MCscore.
    // That makes seven bookmarks in all.
    InsertRawScores(word, progress, SampleRawScores(), kReportPartItemCounts, {33, 70, 30});
    const std::map<std::string, std::string> expected = {
        {"ARscore", " 15 / 18 "},  {"VAscore", " 12 / 19 "}, {"SAscore", " 9 / 20 "},
        {"Cscore", " 33 / 40 "},   {"CPscore", " 70 / 90 "}, {"FPscore", " 30 / 42 "},
        {"MCscore", " 75 / 130 "},
    };
    EXPECT_EQ(word.typed, expected);
    EXPECT_EQ(word.CallsStartingWith("GoToBookmark").size(), 7u);
}

TEST(InsertRawScores, MissingPartsShowADashEvenWhenTheirNumberRightExists) {
    RecordingWord word;
    RecordingProgress progress;
    auto raw = SampleRawScores();
    raw[3] = MissingScore;  // part 4: the number right is still 33
    raw[6] = MissingScore;  // the first psychomotor value
    // A missing raw score wins over an existing number right: Cscore shows " - " even though 33 is
    // passed. CPscore, which is not missing, keeps its value.
    InsertRawScores(word, progress, raw, kReportPartItemCounts, {33, 70, 30});
    EXPECT_EQ(word.typed["Cscore"], " - ");
    EXPECT_EQ(word.typed["MCscore"], " - ");
    EXPECT_EQ(word.typed["CPscore"], " 70 / 90 ");
}

TEST(InsertRawScores, MovesBothBarsBy15InSevenStepsFromTheirRoundedValues) {
    RecordingWord word;
    RecordingProgress progress;
    progress.examinee = 64.6;   // read as 65
    progress.overall = 1344.5;  // half-way: read as the even 1344
    InsertRawScores(word, progress, SampleRawScores(), kReportPartItemCounts, {33, 70, 30});
    std::vector<std::string> expected;
    for (int i = 1; i <= 7; ++i) {
        // Both bars move 15 in seven steps of 15/7. Step i sets 65 + i*15/7 and 1344 + i*15/7,
        // ending at 80 and 1359, and the two bars alternate within each step. std::to_string gives
        // the six decimals the fake records.
        expected.push_back("Examinee " + std::to_string(65 + i / 7.0 * 15));
        expected.push_back("Overall " + std::to_string(1344 + i / 7.0 * 15));
    }
    EXPECT_EQ(progress.events, expected);
    EXPECT_DOUBLE_EQ(progress.examinee, 80);
    EXPECT_DOUBLE_EQ(progress.overall, 1359);
}

TEST(InsertPercentiles, HandsEachAbilitysPercentileToItsMacro) {
    RecordingWord word;
    RecordingProgress progress;
    progress.examinee = 80;
    progress.overall = 80;
    // The expected list shows the extremes 20 and 180 held at 1 and 99, and a missing ability
    // handed over as -1. 100.4 and 99.6 land on 50 and 49.
    const AbilityScores abilities = {100, 120, 140, 60, 20, 180, MissingScore, 100.4, 99.6};
    InsertPercentiles(word, progress, abilities);
    const std::vector<std::pair<std::string, std::int16_t>> expected = {
        {"InsertAR", 50}, {"InsertCO", 84}, {"InsertVA", 97}, {"InsertSA", 2},  {"InsertCP", 1},
        {"InsertFP", 99}, {"InsertMC", -1}, {"InsertMD", 50}, {"InsertFD", 49},
    };
    EXPECT_EQ(word.macroRuns, expected);
    // There are 18 calls: a SetVariable and then a Run for each of the nine macros, in order.
    ASSERT_EQ(word.calls.size(), 18u);
    for (std::size_t j = 0; j < expected.size(); ++j) {
        EXPECT_EQ(word.calls[2 * j],
                  "SetVariable " + expected[j].first + " " + std::to_string(expected[j].second));
        EXPECT_EQ(word.calls[2 * j + 1], "Run " + expected[j].first);
    }
    // Both bars move 50 over the nine abilities, 50/9 each. From 80, the first step reaches 80 +
    // 50/9 and the last reaches 130.
    EXPECT_EQ(progress.events[0], "Examinee " + std::to_string(80 + 1 / 9.0 * 50));
    EXPECT_DOUBLE_EQ(progress.examinee, 130);
    EXPECT_DOUBLE_EQ(progress.overall, 130);
}

// The code is "<zone>-<1000+rank>.00", for example zone 2, rank 1 gives "2-1001.00". The title
// carries zone and rank, and all flags default to off.
OccupationMatch Match(int zone, int rank, bool topUp = false, bool strong = false,
                      bool veryStrong = false) {
    OccupationMatch match;
    match.code = std::to_string(zone) + "-" + std::to_string(1000 + rank) + ".00";
    match.title = "Occupation " + std::to_string(zone) + "." + std::to_string(rank);
    match.topUp = topUp;
    match.strong = strong;
    match.veryStrong = veryStrong;
    return match;
}

// Zone 1 has no match, zone 2 three (rank 2 a footnoted strong match), zone 3
// seven (rank 1 very strong), zone 4 all 25, zone 5 six.
struct SampleMatches {
    OccupationMatches matches{};
    MatchCounts counts = {0, 3, 7, 25, 6};

    // Fills ranks 1 to count of each zone with plain matches, then overrides the special ones.
    // Zone 1, with count 0, gets no entries.
    SampleMatches() {
        for (int zone = 1; zone <= kJobZoneCount; ++zone) {
            for (int rank = 1; rank <= counts[zone - 1]; ++rank) {
                matches[zone - 1][rank - 1] = Match(zone, rank);
            }
        }
        matches[1][1] = Match(2, 2, true, true);
        matches[1][1].title = "Title with + and * kept";
        matches[2][0] = Match(3, 1, false, true, true);
    }
};

TEST(InsertOccupations, AZoneWithoutMatchesGetsOnlyTheNoOccupationsText) {
    RecordingWord word;
    RecordingProgress progress;
    SampleMatches sample;
    InsertOccupations(word, progress, sample.matches, sample.counts, "Mary J. Smith  ");
    for (const auto& [bookmark, text] : word.typed) {
        // rfind with position 0 is a prefix test. In zone 1 only z1title2 may be typed, and it
        // holds the no-occupations text.
        if (bookmark.rfind("z1", 0) == 0) {
            EXPECT_EQ(bookmark, "z1title2");
            EXPECT_EQ(text, report::kNoOccupationsText);
        }
    }
    EXPECT_EQ(word.typed.count("z1title2"), 1u);
    EXPECT_EQ(word.typed.count("z1Footnote"), 0u);
}

TEST(InsertOccupations, TypesStrengthCodeAndTitleWithNotesAndFootnote) {
    RecordingWord word;
    RecordingProgress progress;
    SampleMatches sample;
    InsertOccupations(word, progress, sample.matches, sample.counts, "Mary J. Smith  ");

    // Three matches: the few-occupations text two rows below the last one.
    EXPECT_EQ(word.typed["z2match1"], "Good");
    EXPECT_EQ(word.typed["z2no1"], "2-1001.00");
    EXPECT_EQ(word.typed["z2title1"], "Occupation 2.1");
    // A strong match that is also a top-up shows "Strong +". The top-up is also what makes zone 2
    // get its footnote.
    EXPECT_EQ(word.typed["z2match2"], "Strong +");
    EXPECT_EQ(word.typed["z2title2"], "Title with + and * kept");
    // With three matches, row 4 stays untyped and row 5, two below the last match, gets the
    // few-occupations text.
    EXPECT_EQ(word.typed.count("z2title4"), 0u);
    EXPECT_EQ(word.typed["z2title5"], report::kFewOccupationsText);
    EXPECT_EQ(word.typed["z2Footnote"], report::kFootnoteText);

    // Seven matches: no note; no footnote without a top-up.
    EXPECT_EQ(word.typed["z3match1"], "Very Strong");
    EXPECT_EQ(word.typed["z3title7"], "Occupation 3.7");
    EXPECT_EQ(word.typed.count("z3title9"), 0u);
    EXPECT_EQ(word.typed.count("z3Footnote"), 0u);

    EXPECT_EQ(word.typed["z4title25"], "Occupation 4.25");
    // Zone 5 has six matches, so its note goes two rows lower, to row 8.
    EXPECT_EQ(word.typed["z5title8"], report::kFewOccupationsText);

    // Per rank: strength, code, title.
    const auto zone2 = word.CallsStartingWith("GoToBookmark z2");
    // For each rank the order is strength, code, title. The few-occupations note and the footnote
    // follow after all ranks.
    EXPECT_EQ(zone2, (std::vector<std::string>{
                         "GoToBookmark z2match1", "GoToBookmark z2no1", "GoToBookmark z2title1",
                         "GoToBookmark z2match2", "GoToBookmark z2no2", "GoToBookmark z2title2",
                         "GoToBookmark z2match3", "GoToBookmark z2no3", "GoToBookmark z2title3",
                         "GoToBookmark z2title5", "GoToBookmark z2Footnote"}));
}

TEST(InsertOccupations, SetsTheStatusPerZoneAndMovesTheBars100PerZone) {
    RecordingWord word;
    RecordingProgress progress;
    progress.examinee = 140;
    progress.overall = 780;
    SampleMatches sample;
    // The blanks around the name are dropped in the status text, as the two expected statuses
    // show.
    InsertOccupations(word, progress, sample.matches, sample.counts, " Mary J. Smith ");
    ASSERT_EQ(progress.statuses.size(), 5u);
    EXPECT_EQ(progress.statuses[0],
              "Processing Mary J. Smith:  Inserting occupation information for job zone 1");
    EXPECT_EQ(progress.statuses[4],
              "Processing Mary J. Smith:  Inserting occupation information for job zone 5");
    // Five zones of 100 each move 140 to 640 and 780 to 1280.
    EXPECT_DOUBLE_EQ(progress.examinee, 640);
    EXPECT_DOUBLE_EQ(progress.overall, 1280);

    // Zone 2 (three matches) moves from 240 in thirds, yielding after each.
    std::vector<std::string> zone2;
    bool inZone2 = false;
    // Status events split the log by zone, and the last character of each status is the zone
    // digit. Only Examinee events after the zone 2 status are kept.
    for (const auto& event : progress.events) {
        if (event.rfind("Status ", 0) == 0) {
            inZone2 = event.back() == '2';
            continue;
        }
        if (inZone2 && event.rfind("Examinee", 0) == 0) {
            zone2.push_back(event);
        }
    }
    // Zone 2 starts at 140 + 100 = 240, and its three ranks add 100/3 each. A fourth event then
    // sets the zone's end, 340, once more.
    EXPECT_EQ(zone2, (std::vector<std::string>{"Examinee " + std::to_string(240 + 1 / 3.0 * 100),
                                               "Examinee " + std::to_string(240 + 2 / 3.0 * 100),
                                               "Examinee " + std::to_string(240 + 3 / 3.0 * 100),
                                               "Examinee " + std::to_string(240 + 100.0)}));
}

TEST(InsertOccupations, CancellingInTheThirdZoneLeavesZones4And5Unfilled) {
    RecordingWord word;
    RecordingProgress progress;
    SampleMatches sample;
    // onYield runs at every yield. It sets cancel once the third status is current and z3title2
    // has been typed.
    progress.onYield = [&] {
        if (progress.statuses.size() == 3 && word.typed.count("z3title2") == 1) {
            progress.cancel = true;
        }
    };
    InsertOccupations(word, progress, sample.matches, sample.counts, "Mary J. Smith");
    EXPECT_EQ(word.typed.count("z3title2"), 1u);
    EXPECT_EQ(word.typed.count("z3match3"), 0u);
    for (const auto& [bookmark, text] : word.typed) {
        EXPECT_TRUE(bookmark.rfind("z4", 0) != 0 && bookmark.rfind("z5", 0) != 0) << bookmark;
    }
    EXPECT_EQ(progress.statuses.size(), 3u);
    // The bars stay where the second rank of zone 3 put them.
    EXPECT_DOUBLE_EQ(progress.examinee, 200 + 2 / 7.0 * 100);
    // The last event is the yield that saw cancel; no further call follows it.
    EXPECT_EQ(progress.events.back(), "Yield");
}

TEST(InsertOccupations, AMissingBookmarkEndsTheFillerAtOnce) {
    RecordingWord word;
    // Without this bookmark, the fake's GoToBookmark fails with kBookmarkMissing.
    word.bookmarks.erase("z2title2");
    RecordingProgress progress;
    SampleMatches sample;
    try {
        InsertOccupations(word, progress, sample.matches, sample.counts, "Mary J. Smith");
        FAIL() << "expected the missing bookmark to fail";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.number(), word_errors::kBookmarkMissing);
        EXPECT_EQ(error.description(), "This bookmark does not exist.");
    }
    // Rank 2 of zone 2 got its strength and code before its title failed. Nothing after that
    // failure was typed.
    EXPECT_EQ(word.typed["z2no2"], "2-1002.00");
    EXPECT_EQ(word.typed.count("z2match3"), 0u);
    EXPECT_EQ(word.calls.back(), "GoToBookmark z2title2");
}

TEST(InsertPercentiles, TheOfficeGoneEndsTheFillerWithItsNumber) {
    RecordingWord word;
    word.failAtCall = 5;  // the third SetVariable
    word.failNumber = word_errors::kServerUnavailable;
    RecordingProgress progress;
    const AbilityScores abilities = {100, 100, 100, 100, 100, 100, 100, 100, 100};
    try {
        InsertPercentiles(word, progress, abilities);
        FAIL() << "expected the office to be gone";
    } catch (const ZorvError& error) {
        EXPECT_TRUE(IsWordGone(error.number()));
    }
    EXPECT_EQ(word.macroRuns.size(), 2u);
    // Only two abilities finished before the failing call, so the examinee bar moved 2 * 50/9 from
    // 0.
    EXPECT_DOUBLE_EQ(progress.examinee, 2 / 9.0 * 50);
}

TEST(InsertNotes, EachNoteIsTypedExactlyWhereItApplies) {
    // Notes start with a blank, and the blank-part note names the parts that were left blank.
    const std::string blank3 = " Part 3 was left blank, so no occupations could be matched.";
    const std::string correction(report::kCorrectionNoteText);
    const std::string six(report::kSixAbilitiesNoteText);
    struct Case {
        const char* name;
        PartOmittedFlags omitted;
        RawScores raw;  // as conversion left it; parts 4 to 6 right 30, 50, 20
        bool handTasks;
        std::string rawScoreNotes;  // "-": not typed
        std::string matchNote;
    };
    // Here the raw values of parts 4 to 6 equal the number right passed, {30, 50, 20}, so no
    // correction note appears. fewerIn5 sets part 5 to 47, which differs from its 50 and brings
    // the correction note.
    const RawScores plain = {10, 11, 12, 30, 50, 20, 80, 60, 70, 30, 40};
    RawScores fewerIn5 = plain;
    fewerIn5[4] = 47;
    const Case cases[] = {
        {"nothing to say", {}, plain, true, "-", "-"},
        {"part 3 blank", {false, false, true}, plain, true, blank3, "-"},
        {"parts 2 and 3 blank",
         {false, true, true},
         plain,
         true,
         " Parts 2 and 3 were left blank, so no occupations could be matched.",
         "-"},
        {"parts 1, 2 and 6 blank",
         {true, true, false, false, false, true},
         plain,
         true,
         " Parts 1, 2 and 6 were left blank, so no occupations could be matched.",
         "-"},
        {"part 5 corrected", {}, fewerIn5, true, correction, "-"},
        {"blank and corrected", {false, false, true}, fewerIn5, true, blank3 + correction, "-"},
        {"no hand tasks", {}, plain, false, "-", six},
        // Nothing was matched: the blank part says why, not the hand tasks.
        {"no hand tasks, part 3 blank", {false, false, true}, plain, false, blank3, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AbilityScores abilities = {90, 95, 100, 105, 110, 115, 120, 125, 130};
        if (!c.handTasks) {
            // Missing scores in the last three abilities mean no hand tasks. That gives the
            // six-abilities note at the match bookmark, unless a blank part already explains why
            // nothing was matched.
            abilities[6] = abilities[7] = abilities[8] = MissingScore;
        }
        RecordingWord word;
        InsertNotes(word, c.raw, {30, 50, 20}, c.omitted, abilities);
        // A bookmark that was never typed reads as "-", the marker the cases use for no text.
        const auto typed = [&](std::string_view bookmark) {
            const auto found = word.typed.find(std::string(bookmark));
            return found == word.typed.end() ? std::string("-") : found->second;
        };
        EXPECT_EQ(typed(report::kRawScoreNotesBookmark), c.rawScoreNotes);
        EXPECT_EQ(typed(report::kMatchNoteBookmark), c.matchNote);
    }
}

TEST(WordErrorTexts, TheWordProcessorsNumbersGetTheirTextsOnceAdded) {
    // Before AddErrorTexts, the word-processor numbers have no text of their own.
    EXPECT_EQ(WordErrorText(errors::kPathNotFound), nullptr);
    AddErrorTexts(&WordErrorText);
    AddErrorTexts(&WordErrorText);  // once is enough; twice changes nothing
    EXPECT_EQ(StandardErrorText(word_errors::kServerUnavailable), "The RPC server is unavailable");
    // With true, the short message puts "Error <number>." and a CR LF before the text.
    EXPECT_EQ(ShortErrorMessage(word_errors::kTemplateNotOpened, true),
              "Error 5151.\r\nError:  LibreOffice could not open the document or its template.");
    EXPECT_EQ(StandardErrorText(errors::kPathNotFound), "Path not found");
    // A number with no text of its own falls back to the generic application-defined text.
    EXPECT_EQ(StandardErrorText(123456), "Application-defined or object-defined error");
}

}  // namespace
}  // namespace zorv
