#include "scoring/conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/general_utility.h"
#include "scoring/norm_tables.h"
#include "scoring/statistics.h"

namespace zorv {
namespace {

// The ability scores of AR and CO table entries, as the norms define them.
double AR(double v) {
    const double b = 0.465692 * v + 2.344963;
    return (b - 11.426) / 3.511 * 20 + 100;
}

double CO(double v) {
    const double b = 0.467361 * v - 15.135831;
    return (b - 23.092) / 6.725 * 20 + 100;
}

double Entry(NormTableId id, int index) {
    return GetNormTable(id).at(index);
}

// Down to three decimals, as the norms quote the ends of the AR and CO scales.
double ThreeDecimals(double x) {
    return std::floor(x * 1000) / 1000;
}

TEST(RoundHalfUp, LargestWholeNumberNotAboveXPlusOneHalf) {
    struct Case {
        double x;
        int expected;
    };
    const Case cases[] = {
        {2.5, 3},     {-2.5, -2},     {-2.75, -3},      {27.5, 28},
        {0.4, 0},     {-0.5, 0},      {-0.6, -1},       {41.0 + 2.0 / 3.0, 42},
        {1e9, 32767}, {-1e9, -32768}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundHalfUp(c.x), c.expected);
    }
    EXPECT_EQ(RoundHalfUp(std::numeric_limits<double>::quiet_NaN()), -32768);
}

using OneInput = double (*)(std::string_view, double&);

// Rounding, clamping at both ends and what each family writes back.
TEST(Conversion, RoundsClampsAndWritesBackOneInput) {
    struct Case {
        const char* name;
        OneInput convert;
        const char* form;
        double raw;
        double rawAfter;
        double expected;
    };
    const Case cases[] = {
        // Number-right parts: above the range to the maximum, below 1 to 0.
        {"AR 0 stays 0 and reads index 1", ConvertAR, "1", 0, 0, AR(2)},
        {"AR rounded below 1 becomes 0", ConvertAR, "2", -0.6, 0, AR(2)},
        {"AR 0.5 rounds up to 1", ConvertAR, "1", 0.5, 1, AR(2)},
        {"AR form 1 at 9", ConvertAR, "1", 9, 9, AR(14)},
        {"AR 18", ConvertAR, "2", 18, 18, AR(31)},
        {"AR above 18 becomes 18", ConvertAR, "1", 25, 18, AR(31)},
        {"VA form 1 at 13", ConvertVA, "1", 13, 13, 100},
        {"VA form 1 at 19", ConvertVA, "1", 19, 19, 134},
        {"VA form 2 at 19", ConvertVA, "2", 19, 19, 131},
        {"VA 19.5 rounds to 20, set to 19", ConvertVA, "2", 19.5, 19, 131},
        {"VA 0.4 rounds to 0", ConvertVA, "1", 0.4, 0, 64},
        {"VA form 2 at 0", ConvertVA, "2", 0, 0, 63},
        {"SA form 1 at 0", ConvertSA, "1", 0, 0, 51},
        {"SA form 2 above 20", ConvertSA, "2", 21, 20, 135},
        {"SA form 1 above 20", ConvertSA, "1", 40, 20, 134},
        // Corrected parts: above to the maximum, below keeps its rounded value.
        {"CO 27.5 rounds to 28", ConvertCO, "1", 27.5, 28, CO(Entry(NormTableId::CO1, 28))},
        {"CO -2.5 rounds to -2", ConvertCO, "1", -2.5, -2, CO(Entry(NormTableId::CO1, -2))},
        {"CO form 1 at 0", ConvertCO, "1", 0, 0, CO(44)},
        {"CO form 2 at 0", ConvertCO, "2", 0, 0, CO(41)},
        {"CO form 1 below -4 keeps its value", ConvertCO, "1", -10, -10, CO(37)},
        {"CO form 2 below -2 keeps its value", ConvertCO, "2", -3, -3, CO(38)},
        {"CO above 40 becomes 40", ConvertCO, "2", 44.75, 40, CO(114)},
        {"CP form 1 -30 reads -8", ConvertCP, "1", -30, -30, 53},
        {"CP form 2 -30 reads -10", ConvertCP, "2", -30, -30, 53},
        {"CP form 2 -9 reads its own entry", ConvertCP, "2", -9, -9, Entry(NormTableId::CP2, -9)},
        {"CP -8.5 rounds to -8", ConvertCP, "1", -8.5, -8, 53},
        {"CP above 90 becomes 90", ConvertCP, "1", 90.5, 90, 162},
        {"FP form 1 -3 reads -2", ConvertFP, "1", -3, -3, 33},
        {"FP form 2 -3 reads -3", ConvertFP, "2", -3, -3, Entry(NormTableId::FP2, -3)},
        {"FP form 2 below -5 keeps its value", ConvertFP, "2", -7, -7, 27},
        {"FP 41.67 rounds to 42", ConvertFP, "1", 41.0 + 2.0 / 3.0, 42, 148},
        {"FP above 42 becomes 42", ConvertFP, "2", 43, 42, 148},
        // MC: above to 130, below keeps its value; the form does not matter.
        {"MC 150 becomes 130", ConvertMC, "1", 150, 130, 217},
        {"MC 10 stays 10", ConvertMC, "2", 10, 10, 0},
        {"MC 19", ConvertMC, "1", 19, 19, 2},
        {"MC 129", ConvertMC, "2", 129, 129, 215},
        {"MC 129.5 rounds to 130", ConvertMC, "1", 129.5, 130, 217},
        {"MC ignores the form", ConvertMC, "", 150, 130, 217},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double raw = c.raw;
        EXPECT_EQ(c.convert(c.form, raw), c.expected);
        EXPECT_EQ(raw, c.rawAfter);
    }
}

TEST(Conversion, BothInputsOfMDAndFDAreClampedAndWrittenBack) {
    using TwoInputs = double (*)(std::string_view, double&, double&);
    struct Case {
        const char* name;
        TwoInputs convert;
        double first;
        double second;
        double firstAfter;
        double secondAfter;
        double expected;
    };
    const Case cases[] = {
        {"MD 200 becomes 144", ConvertMD, 200, 1, 144, 1, 119 + 1},
        {"MD both below 1 become 1", ConvertMD, 0, -5, 1, 1, -134 + 1},
        {"MD first input crosses 0 at 77", ConvertMD, 77, 144, 77, 144, 0 + 110},
        {"MD rounds both", ConvertMD, 76.5, 143.6, 77, 144, 0 + 110},
        {"MD second above 144", ConvertMD, 1, 145, 1, 144, -134 + 110},
        {"FD both above 50 become 50", ConvertFD, 51, 70, 50, 50, 111 + 102},
        {"FD both below 1 become 1", ConvertFD, 0.4, -3, 1, 1, -49 + 2},
        {"FD first input crosses 0 at 16", ConvertFD, 16, 1, 16, 1, 0 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double first = c.first;
        double second = c.second;
        EXPECT_EQ(c.convert("1", first, second), c.expected);
        EXPECT_EQ(first, c.firstAfter);
        EXPECT_EQ(second, c.secondAfter);
        // The same tables serve every form.
        double first2 = c.first;
        double second2 = c.second;
        EXPECT_EQ(c.convert("2", first2, second2), c.expected);
    }
}

TEST(Conversion, AbilityScalesSpanTheQuotedRanges) {
    double raw = 0;
    EXPECT_EQ(ThreeDecimals(ConvertAR("1", raw)), 53.576);
    raw = 18;
    EXPECT_EQ(ThreeDecimals(ConvertAR("2", raw)), 130.506);
    raw = -4;
    EXPECT_EQ(ThreeDecimals(ConvertCO("1", raw)), 37.738);
    raw = 40;
    EXPECT_EQ(ThreeDecimals(ConvertCO("2", raw)), 144.762);
}

// Raw entries 1-11 feed the abilities in the order AR CO VA SA CP FP MC MD FD
// from entries 1, 4, 2, 3, 5, 6, 7, 8+9, 10+11.
TEST(ConvertRawScores, FillsEveryAbilityFromItsRawEntries) {
    RawScores raw = {9, 13, 21, 27.5, -30, -3, 150, 200, 1, 51, 70};
    AbilityScores ability{};
    ConvertRawScores("1", raw, ability);
    EXPECT_EQ(raw, (RawScores{9, 13, 20, 28, -30, -3, 130, 144, 1, 50, 50}));
    EXPECT_EQ(ability, (AbilityScores{AR(14), CO(Entry(NormTableId::CO1, 28)), 100, 134, 53, 33,
                                      217, 120, 213}));
}

// A missing psychomotor input makes its ability MissingScore and leaves that
// ability's raw entries as they were; the other abilities are converted.
TEST(ConvertRawScores, MissingPsychomotorInputs) {
    const RawScores full = {9, 13, 12, 0, 45, 24, 150, 200, 0.2, 60.4, 0.2};
    struct Case {
        const char* name;
        std::size_t missingEntry;  // 0-based raw entry set to MissingScore
        std::size_t ability;       // 0-based ability that becomes missing
    };
    const Case cases[] = {
        {"MC input", 6, 6},       {"MD first input", 7, 7},   {"MD second input", 8, 7},
        {"FD first input", 9, 8}, {"FD second input", 10, 8},
    };
    RawScores expectedRaw = full;
    AbilityScores expectedAbility{};
    ConvertRawScores("1", expectedRaw, expectedAbility);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RawScores raw = full;
        raw[c.missingEntry] = MissingScore;
        AbilityScores ability{};
        ConvertRawScores("1", raw, ability);
        for (std::size_t j = 0; j < ability.size(); ++j) {
            EXPECT_EQ(ability[j], j == c.ability ? MissingScore : expectedAbility[j]) << j;
        }
        // Entries of the missing ability keep their values; the rest are converted.
        const std::size_t firstEntry = c.ability == 6 ? 6 : c.ability == 7 ? 7 : 9;
        const std::size_t lastEntry = c.ability == 6 ? 6 : firstEntry + 1;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const bool untouched = i >= firstEntry && i <= lastEntry;
            const double expected =
                i == c.missingEntry ? MissingScore : (untouched ? full[i] : expectedRaw[i]);
            EXPECT_EQ(raw[i], expected) << i;
        }
    }
    RawScores allMissing = full;
    for (std::size_t i = 6; i < allMissing.size(); ++i) {
        allMissing[i] = MissingScore;
    }
    AbilityScores ability{};
    ConvertRawScores("2", allMissing, ability);
    EXPECT_EQ(ability[6], MissingScore);
    EXPECT_EQ(ability[7], MissingScore);
    EXPECT_EQ(ability[8], MissingScore);
}

// Only forms 1 and 2 reach conversion; any other form gives 0 for VA, SA, CP
// and FP, the rescaled 0 for AR and CO, and the usual MC, MD and FD.  The raw
// values are rounded and clamped as for form 1.
TEST(ConvertRawScores, OtherForms) {
    const RawScores input = {25, 19.5, -1, 44.75, -30, 41.6, 150, 200, 1, 51, 70};
    RawScores form1Raw = input;
    AbilityScores form1{};
    ConvertRawScores("1", form1Raw, form1);
    for (const char* form : {"3", "", " ", "12"}) {
        SCOPED_TRACE(std::string("form '") + form + "'");
        RawScores raw = input;
        AbilityScores ability{};
        ConvertRawScores(form, raw, ability);
        EXPECT_EQ(raw, form1Raw);
        EXPECT_EQ(ability, (AbilityScores{AR(0), CO(0), 0, 0, 0, 0, 217, 120, 213}));
        EXPECT_EQ(ability[6], form1[6]);
    }
}

// The report's percentiles run from 1 to 99 over every score that conversion
// can give, the lowest and highest entries of every table included.
TEST(ConvertRawScores, ReportPercentilesStayWithinOneTo99) {
    for (const char* form : {"1", "2"}) {
        for (const double extreme : {-1000.0, 1000.0}) {
            SCOPED_TRACE(std::string("form ") + form + " raw " + std::to_string(extreme));
            RawScores raw;
            raw.fill(extreme);
            AbilityScores ability{};
            ConvertRawScores(form, raw, ability);
            for (const double score : ability) {
                const int percentile = ReportPercentile(score);
                EXPECT_GE(percentile, 1) << score;
                EXPECT_LE(percentile, 99) << score;
            }
        }
    }
}

}  // namespace
}  // namespace zorv
