#include "occupations/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "base/error.h"
#include "scoring/statistics.h"

namespace zorv {
namespace {

using Estimates = std::array<FieldValue, kAbilityCount>;

Estimates Numbers(const std::array<double, kAbilityCount>& values) {
    Estimates estimates;
    std::copy(values.begin(), values.end(), estimates.begin());
    return estimates;
}

// An occupation whose code and title are both `name`.
OccupationRow Occupation(int zone, const std::string& name, const Estimates& estimates) {
    OccupationRow row;
    row[kJobZoneColumn - 1] = static_cast<double>(zone);
    row[kCodeColumn - 1] = name;
    row[kTitleColumn - 1] = name;
    std::copy(estimates.begin(), estimates.end(), row.begin() + (kFirstEstimateColumn - 1));
    return row;
}

OccupationRow Occupation(int zone, const std::string& name,
                         const std::array<double, kAbilityCount>& estimates) {
    return Occupation(zone, name, Numbers(estimates));
}

constexpr double M = MissingScore;
constexpr AbilityScores kNineAbilities = {110, 95, 120, 85, 100, 105, 90, 115, 80};
constexpr AbilityScores kSixAbilities = {110, 95, 120, 85, 100, 105, M, M, M};
constexpr PartOmittedFlags kAllAnswered{};

// Correlations with kNineAbilities over nine abilities and over the first
// six (worked out separately):
//        nine     six
//   P   0.594   0.556
//   Q   0.502   0.568
//   R   0.335   0.229
//   S  -0.274   0.842
//   T  -0.143   0.700
//   U  -0.283   0.230
//   V  -0.133  -0.141
std::vector<OccupationRow> ZoneThree() {
    return {
        Occupation(3, "V", {112, 71, 79, 103, 85, 72, 103, 108, 99}),
        Occupation(3, "P", {97, 93, 101, 73, 83, 128, 97, 98, 75}),
        Occupation(3, "U", {120, 88, 78, 80, 95, 99, 108, 100, 128}),
        Occupation(3, "Q", {122, 125, 118, 95, 110, 109, 123, 113, 97}),
        Occupation(3, "S", {90, 86, 94, 76, 93, 91, 114, 76, 101}),
        Occupation(3, "R", {120, 108, 90, 84, 108, 103, 88, 98, 94}),
        Occupation(3, "T", {87, 86, 95, 80, 96, 90, 97, 109, 123}),
    };
}

// Correlation exactly 0 on the six abilities, negative on nine.
constexpr std::array<double, kAbilityCount> kZeroOnSix = {110, 110, 90, 90, 100, 100, 120, 70, 130};

class NullProgress : public ScoringProgress {
  public:
    double Value(ProgressBar bar) const override {
        return bar == ProgressBar::Overall ? overall : examinee;
    }
    void SetValue(ProgressBar bar, double value) override {
        (bar == ProgressBar::Overall ? overall : examinee) = value;
    }
    void SetStatus(const std::string&) override {}
    void YieldToEvents() override {}
    bool CancelRequested() const override {
        ADD_FAILURE() << "matching looked at the cancel request";
        return false;
    }
    double overall = 0;
    double examinee = 0;
};

// Every bar setting and yield, in order: "E=38", "O=678", "yield".
class RecordingProgress : public NullProgress {
  public:
    void SetValue(ProgressBar bar, double value) override {
        NullProgress::SetValue(bar, value);
        std::ostringstream text;
        text << (bar == ProgressBar::Overall ? "O=" : "E=") << value;
        events.push_back(text.str());
    }
    void YieldToEvents() override { events.push_back("yield"); }
    std::vector<std::string> events;
};

struct Result {
    OccupationMatches matches;
    MatchCounts counts{};

    // Zone z's occupations in rank order, each as its title with markers.
    std::vector<std::string> Zone(int z) const {
        std::vector<std::string> listed;
        for (int r = 0; r < counts.at(static_cast<std::size_t>(z - 1)); ++r) {
            listed.push_back(matches[static_cast<std::size_t>(z - 1)][static_cast<std::size_t>(r)]
                                 .MarkedTitle());
        }
        return listed;
    }
};

Result Match(const OccupationTable& table, const AbilityScores& abilities,
             const PartOmittedFlags& omitted = kAllAnswered) {
    Result result;
    NullProgress progress;
    MatchOccupations(abilities, omitted, table, progress, result.matches, result.counts);
    return result;
}

using Listed = std::vector<std::string>;

// Nine abilities: the main lists use the cut-offs for nine (P at 0.594 is
// very strong), then the six-ability list tops zones up with occupations not
// yet listed, each at its rank among the main list's, with the cut-offs for
// six.  A six-ability correlation of exactly 0 enters in zone 1 only.
TEST(MatchOccupations, NineAbilitiesToppedUpOnTheSixPaperAndPencilAbilities) {
    auto rows = ZoneThree();
    rows.push_back(Occupation(1, "Z", kZeroOnSix));
    rows.push_back(Occupation(2, "Z2", kZeroOnSix));
    rows.push_back(Occupation(5, "V5", {112, 71, 79, 103, 85, 72, 103, 108, 99}));
    const auto result = Match(OccupationTable(rows), kNineAbilities);
    EXPECT_EQ(result.counts, (MatchCounts{1, 0, 6, 0, 0}));
    EXPECT_EQ(result.Zone(1), (Listed{"Z*"}));
    EXPECT_EQ(result.Zone(3), (Listed{"S*++", "T*+", "P++", "Q+", "R", "U*"}));

    const auto& s = result.matches[2][0];
    EXPECT_EQ(s.code, "S");
    EXPECT_EQ(s.title, "S");
    EXPECT_EQ(s.row, 5);
    EXPECT_TRUE(s.topUp && s.strong && s.veryStrong);
    const auto& r = result.matches[2][4];
    EXPECT_EQ(r.row, 6);
    EXPECT_FALSE(r.topUp || r.strong || r.veryStrong);
}

// Six abilities: one list per zone with the cut-offs for six (0.608, 0.729),
// no top-up.  A correlation of exactly 0 and a constant profile (-1) are
// never listed, and the estimates of absent abilities are never read.
TEST(MatchOccupations, SixAbilitiesUseTheirOwnCutoffsAndNoTopUp) {
    auto rows = ZoneThree();
    rows.push_back(Occupation(1, "Z", kZeroOnSix));
    rows.push_back(Occupation(1, "Flat", {100, 100, 100, 100, 100, 100, 90, 90, 90}));
    auto notNumbers = Numbers({120, 76, 82, 78, 99, 112, 0, 0, 0});
    notNumbers[6] = std::string("n/a");
    notNumbers[8] = std::string("");
    rows.push_back(Occupation(2, "G", notNumbers));
    const auto result = Match(OccupationTable(rows), kSixAbilities);
    EXPECT_EQ(result.counts, (MatchCounts{0, 1, 6, 0, 0}));
    EXPECT_EQ(result.Zone(2), (Listed{"G"}));  // 0.381
    EXPECT_EQ(result.Zone(3), (Listed{"S++", "T+", "Q", "P", "U", "R"}));
}

// Seven and eight abilities: the cut-offs for seven (0.55, 0.669) and for
// eight (0.506, 0.621), and the top-up on six abilities in both.
TEST(MatchOccupations, SevenAndEightAbilities) {
    const OccupationTable table(ZoneThree());
    // Only MD of the three: T 0.695, P 0.529, Q 0.520, S 0.376, U 0.277, R 0.157,
    // V 0.064 - every occupation is listed, so nothing is topped up.
    const AbilityScores seven = {110, 95, 120, 85, 100, 105, M, 115, M};
    EXPECT_EQ(Match(table, seven).Zone(3), (Listed{"T++", "P", "Q", "S", "U", "R", "V"}));
    // MD absent: P 0.612, Q 0.542, R 0.386, the rest below 0.
    const AbilityScores eight = {110, 95, 120, 85, 100, 105, 90, M, 80};
    EXPECT_EQ(Match(table, eight).Zone(3), (Listed{"S*++", "T*+", "P+", "Q+", "R", "U*"}));
}

// Entries equal in correlation rank by the smaller distance; entries equal in
// both come out in the order the sort leaves them, which is not their table
// order.
TEST(MatchOccupations, TiesInCorrelationAndInBothKeys) {
    const auto shifted = [](double by) {
        std::array<double, kAbilityCount> estimates{};
        for (std::size_t n = 0; n < 6; ++n) {
            estimates[n] = kSixAbilities[n] + by;
        }
        return estimates;
    };
    const OccupationTable table({Occupation(4, "T1", shifted(10)), Occupation(4, "D1", shifted(20)),
                                 Occupation(4, "T2", shifted(-10))});
    const auto result = Match(table, kSixAbilities);
    EXPECT_EQ(result.Zone(4), (Listed{"T2++", "T1++", "D1++"}));
}

// More than 25 qualifying occupations: the list stops at rank 25; a zone
// without occupations lists none.
TEST(MatchOccupations, AZoneStopsAtRank25) {
    std::vector<OccupationRow> rows;
    for (int k = 30; k >= 1; --k) {
        std::array<double, kAbilityCount> estimates{};
        for (std::size_t n = 0; n < 6; ++n) {
            estimates[n] = kSixAbilities[n] + k;
        }
        rows.push_back(Occupation(5, std::to_string(k), estimates));
    }
    const auto result = Match(OccupationTable(rows), kSixAbilities);
    EXPECT_EQ(result.counts, (MatchCounts{0, 0, 0, 0, 25}));
    // Equal correlations, so by distance: k = 1 first.
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(result.matches[4][static_cast<std::size_t>(r)].code, std::to_string(r + 1));
    }
}

// The skip rule compares codes: every six-ability candidate with the code of
// a listed occupation is skipped, however many there are, and the walk goes
// on to the first one that is not.
TEST(MatchOccupations, RepeatedCodesAreSkippedHoweverMany) {
    std::vector<OccupationRow> rows;
    auto listed = Occupation(3, "P", {97, 93, 101, 73, 83, 128, 97, 98, 75});
    listed[kCodeColumn - 1] = "DUP";
    rows.push_back(listed);
    for (int n = 0; n < 40; ++n) {
        auto again = Occupation(3, "S" + std::to_string(n), {90, 86, 94, 76, 93, 91, 114, 76, 101});
        again[kCodeColumn - 1] = "DUP";
        rows.push_back(again);
    }
    rows.push_back(Occupation(3, "U", {120, 88, 78, 80, 95, 99, 108, 100, 128}));
    rows.push_back(Occupation(3, "T", {87, 86, 95, 80, 96, 90, 97, 109, 123}));
    const auto result = Match(OccupationTable(rows), kNineAbilities);
    EXPECT_EQ(result.Zone(3), (Listed{"T*+", "P++", "U*"}));
}

TEST(MatchOccupations, AnOmittedPartMatchesNothing) {
    const OccupationTable table(ZoneThree());
    Result result;
    result.counts = {3, 3, 3, 3, 3};
    result.matches[0][0].code = "earlier";
    PartOmittedFlags omitted{};
    omitted[3] = true;
    RecordingProgress progress;
    progress.examinee = 100.5;
    progress.overall = 740.25;
    MatchOccupations(kNineAbilities, omitted, table, progress, result.matches, result.counts);
    EXPECT_EQ(result.counts, (MatchCounts{0, 0, 0, 0, 0}));
    EXPECT_EQ(result.matches[0][0].code, "earlier");
    EXPECT_EQ(progress.events, (std::vector<std::string>{"E=101.5", "O=741.25", "yield"}));
}

// 8 at the start from the bars' values rounded (an exact half to the even
// number), 5 spread over the occupations, 2 after sorting and 1 per zone,
// each followed by a yield: 20 in all.
TEST(MatchOccupations, MovesTheBarsByTheStatedAmounts) {
    const OccupationTable table({Occupation(1, "A", kZeroOnSix), Occupation(3, "B", kZeroOnSix),
                                 Occupation(3, "C", kZeroOnSix), Occupation(5, "D", kZeroOnSix)});
    for (const auto& [examinee, overall, examineeBase, overallBase] :
         std::vector<std::array<double, 4>>{{30.5, 670.5, 30, 670}, {31.5, 671.5, 32, 672}}) {
        RecordingProgress progress;
        progress.examinee = examinee;
        progress.overall = overall;
        Result result;
        MatchOccupations(kNineAbilities, kAllAnswered, table, progress, result.matches,
                         result.counts);
        std::vector<std::string> expected;
        const auto set = [&](double e, double o) {
            std::ostringstream text;
            text << "E=" << e;
            expected.push_back(text.str());
            text.str("");
            text << "O=" << o;
            expected.push_back(text.str());
            expected.push_back("yield");
        };
        set(examineeBase + 8, overallBase + 8);
        for (double j = 1; j <= 4; ++j) {
            set(examineeBase + 8 + j / 4 * 5, overallBase + 8 + j / 4 * 5);
        }
        set(examineeBase + 15, overallBase + 15);
        for (int z = 1; z <= 5; ++z) {
            set(examineeBase + 15 + z, overallBase + 15 + z);
        }
        EXPECT_EQ(progress.events, expected);
        EXPECT_EQ(progress.examinee, examineeBase + 20);
        EXPECT_EQ(progress.overall, overallBase + 20);
    }
}

// Each call starts from zero counts: when matching fails part way (a text
// estimate that is not a number, read only when its ability is present), no
// zone keeps the earlier examinee's count, so none of the earlier
// examinee's occupations can be read as this one's.
TEST(MatchOccupations, AFailureLeavesEveryZoneEmpty) {
    auto rows = ZoneThree();
    auto estimates = Numbers({100, 90, 110, 95, 100, 105, 90, 100, 0});
    estimates[8] = std::string("twelve");  // FD
    rows.push_back(Occupation(4, "X", estimates));
    const OccupationTable table(rows);

    Result result;
    NullProgress progress;
    const AbilityScores withoutFd = {110, 95, 120, 85, 100, 105, 90, 115, M};
    MatchOccupations(withoutFd, kAllAnswered, table, progress, result.matches, result.counts);
    ASSERT_EQ(result.counts, (MatchCounts{0, 0, 6, 1, 0}));

    try {
        MatchOccupations(kNineAbilities, kAllAnswered, table, progress, result.matches,
                         result.counts);
        FAIL() << "no error";
    } catch (const ZorvError& error) {
        EXPECT_EQ(error.number(), 13);
        EXPECT_EQ(error.description(), "Type mismatch");
    }
    EXPECT_EQ(result.counts, (MatchCounts{0, 0, 0, 0, 0}));
}

// Titles are kept as stored and the markers apart from them: a title with
// "+" or "*" of its own keeps them and gains no strength or footnote.
TEST(MatchOccupations, TitlesWithPlusOrStarKeepTheirOwnStrength) {
    const auto withTitle = [](const std::string& title, std::array<double, kAbilityCount> e) {
        auto row = Occupation(2, title, e);
        row[kCodeColumn - 1] = "15-" + std::to_string(title.size());
        return row;
    };
    // Over six abilities: 0.381 (good), 0.656 (strong), 0.850 (very strong).
    const OccupationTable table({
        withTitle("C++ Developers", {120, 76, 82, 78, 99, 112, 89, 96, 103}),
        withTitle("A*", {117, 95, 113, 89, 72, 106, 88, 105, 109}),
        withTitle("Programmer, C++", {113, 73, 122, 85, 81, 98, 112, 109, 97}),
    });
    const auto result = Match(table, kSixAbilities);
    ASSERT_EQ(result.counts[1], 3);
    const auto& zone = result.matches[1];
    EXPECT_EQ(zone[0].title, "Programmer, C++");
    EXPECT_EQ(zone[0].MarkedTitle(), "Programmer, C++++");
    EXPECT_STREQ(zone[0].StrengthWords(), "Very Strong");
    EXPECT_EQ(zone[1].title, "A*");
    EXPECT_STREQ(zone[1].StrengthWords(), "Strong");
    EXPECT_STREQ(zone[1].FootnoteMark(), "");
    EXPECT_EQ(zone[2].title, "C++ Developers");
    EXPECT_STREQ(zone[2].StrengthWords(), "Good");
    EXPECT_STREQ(zone[2].FootnoteMark(), "");
}

// The lists walked directly, with correlations chosen at the cut-offs.
class ZoneWalk : public ::testing::Test {
  protected:
    // Zone 2 occupations named A, B, C, ... in rows 1, 2, 3, ...
    ZoneWalk() {
        std::vector<OccupationRow> rows;
        for (int n = 0; n < 30; ++n) {
            rows.push_back(Occupation(2, Name(n + 1), kZeroOnSix));
        }
        table = OccupationTable(rows);
    }
    static std::string Name(int row) {
        return row <= 26 ? std::string(1, static_cast<char>('A' + row - 1))
                         : "R" + std::to_string(row);
    }

    // A sorted list: correlations, distances (all 10 unless given) and rows.
    struct List {
        std::vector<double> correlations{0};
        std::vector<double> distances{0};
        std::vector<double> rows{0};
        List& Add(int row, double correlation, double distance = 10) {
            rows.push_back(row);
            correlations.push_back(correlation);
            distances.push_back(distance);
            return *this;
        }
        ZoneList View() const {
            return {correlations, distances, rows, static_cast<int>(rows.size()) - 1};
        }
    };

    Listed Ranks(int count) const {
        Listed listed;
        for (int r = 0; r < count; ++r) {
            listed.push_back(ranks[static_cast<std::size_t>(r)].MarkedTitle());
        }
        return listed;
    }

    OccupationTable table;
    std::array<OccupationMatch, kMaxMatchesPerZone> ranks;
};

TEST_F(ZoneWalk, MainListLengthAndCutoffs) {
    const struct {
        const char* name;
        int abilities;
        std::vector<double> correlations;
        Listed expected;
    } cases[] = {
        {"eleventh below the strong cut-off ends at 10",
         6,
         {0.9, 0.8, 0.7, 0.65, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.6079},
         {"A++", "B++", "C+", "D+", "E", "F", "G", "H", "I", "J"}},
        {"eleventh and twelfth at the strong cut-off go on",
         6,
         {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.608, 0.608, 0.5},
         {"A++", "B++", "C++", "D++", "E++", "F++", "G++", "H++", "I++", "J++", "K+", "L+"}},
        {"exactly at the cut-offs for six", 6, {0.729, 0.608, 0.6079}, {"A++", "B+", "C"}},
        {"cut-offs for seven", 7, {0.669, 0.6689, 0.55, 0.5499}, {"A++", "B+", "C+", "D"}},
        {"cut-offs for eight", 8, {0.621, 0.6209, 0.506, 0.5059}, {"A++", "B+", "C+", "D"}},
        {"cut-offs for nine", 9, {0.582, 0.5819, 0.475, 0.4749}, {"A++", "B+", "C+", "D"}},
        {"a correlation of 0 ends the list", 9, {0.3, 0.0, -0.1}, {"A"}},
        {"nothing positive", 6, {-0.2, -1}, {}},
        {"an empty zone", 6, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List list;
        for (std::size_t k = 0; k < c.correlations.size(); ++k) {
            list.Add(static_cast<int>(k) + 1, c.correlations[k]);
        }
        const int count = WalkMainList(list.View(), c.abilities, table, ranks);
        EXPECT_EQ(Ranks(count), c.expected);
    }

    List strong;
    for (int k = 1; k <= 30; ++k) {
        strong.Add(k, 0.7);
    }
    EXPECT_EQ(WalkMainList(strong.View(), 6, table, ranks), 25);
    EXPECT_EQ(ranks[24].code, "Y");
}

// Main list A (0.5), B (0.3), C (0.1); six-ability order B (0.6), D (0.4),
// A (0.35), E (0.2): B and A are skipped as listed already, D and E enter at
// their ranks.
TEST_F(ZoneWalk, TopUpWorkedExample) {
    List full;
    full.Add(1, 0.5).Add(2, 0.3).Add(3, 0.1);
    List six;
    six.Add(2, 0.6).Add(4, 0.4).Add(1, 0.35).Add(5, 0.2).Add(3, -0.1);
    const int mainCount = WalkMainList(full.View(), 9, table, ranks);
    ASSERT_EQ(mainCount, 3);
    const int count = TopUpZone(2, full.View(), mainCount, six.View(), table, ranks);
    // A at 0.5 reaches the strong cut-off for nine abilities.
    EXPECT_EQ(Ranks(count), (Listed{"A+", "D*", "B", "E*", "C"}));
}

TEST_F(ZoneWalk, TopUpRules) {
    const struct {
        const char* name;
        int zone;
        List full;
        List six;
        Listed expected;
    } cases[] = {
        {"zone 1 takes a correlation of 0",
         1,
         List().Add(1, 0.4),
         List().Add(2, 0.0).Add(3, -0.01),
         {"A", "B*"}},
        {"zones 2 to 5 do not", 2, List().Add(1, 0.4), List().Add(2, 0.0), {"A"}},
        {"equal correlation: the smaller distance ranks first",
         2,
         List().Add(1, 0.4, 5).Add(2, 0.4, 20),
         List().Add(3, 0.4, 10),
         {"A", "C*", "B"}},
        {"equal in both: the candidate goes first",
         2,
         List().Add(1, 0.4, 10),
         List().Add(3, 0.4, 10),
         {"C*", "A"}},
        {"top-up marks use the cut-offs for six",
         2,
         List(),
         List().Add(1, 0.729).Add(2, 0.608).Add(3, 0.6079),
         {"A*++", "B*+", "C*"}},
        {"the list fills to 10 with good matches",
         2,
         List()
             .Add(1, 0.9)
             .Add(2, 0.9)
             .Add(3, 0.9)
             .Add(4, 0.9)
             .Add(5, 0.9)
             .Add(6, 0.9)
             .Add(7, 0.9)
             .Add(8, 0.9),
         List().Add(9, 0.3).Add(10, 0.3).Add(11, 0.3),
         {"A++", "B++", "C++", "D++", "E++", "F++", "G++", "H++", "I*", "J*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int mainCount = WalkMainList(c.full.View(), 9, table, ranks);
        const int count = TopUpZone(c.zone, c.full.View(), mainCount, c.six.View(), table, ranks);
        EXPECT_EQ(Ranks(count), c.expected);
    }

    // Strong candidates go on past rank 10 up to rank 25; the skip of a
    // listed code takes no rank.
    List full;
    full.Add(1, 0.2);
    List six;
    for (int row = 1; row <= 30; ++row) {
        six.Add(row, 0.7);
    }
    const int count = TopUpZone(2, full.View(), 1, six.View(), table, ranks);
    EXPECT_EQ(count, 25);
    EXPECT_EQ(ranks[0].code, "B");
    EXPECT_EQ(ranks[23].code, "Y");
    EXPECT_EQ(ranks[24].code, "A");
}

TEST(OccupationMatch, MarkersComeFromTheFlags) {
    const struct {
        bool topUp, strong, veryStrong;
        const char* marked;
        const char* strength;
        const char* footnote;
    } cases[] = {
        {false, false, false, "Cooks", "Good", ""},
        {false, true, false, "Cooks+", "Strong", ""},
        {false, true, true, "Cooks++", "Very Strong", ""},
        {true, false, false, "Cooks*", "Good", " +"},
        {true, true, false, "Cooks*+", "Strong", " +"},
        {true, true, true, "Cooks*++", "Very Strong", " +"},
    };
    for (const auto& c : cases) {
        OccupationMatch match;
        match.title = "Cooks";
        match.topUp = c.topUp;
        match.strong = c.strong;
        match.veryStrong = c.veryStrong;
        EXPECT_EQ(match.MarkedTitle(), c.marked);
        EXPECT_STREQ(match.StrengthWords(), c.strength) << c.marked;
        EXPECT_STREQ(match.FootnoteMark(), c.footnote) << c.marked;
        EXPECT_EQ(match.title, "Cooks");
    }
}

TEST(EstimateValue, NumbersAndNumericTexts) {
    const struct {
        FieldValue cell;
        double value;
    } numbers[] = {
        {104.5, 104.5},           {std::string("104.5"), 104.5}, {std::string(" 98 "), 98.0},
        {std::string("+7"), 7.0}, {std::string("-7.25"), -7.25}, {std::string("1e2"), 100.0},
    };
    for (const auto& c : numbers) {
        EXPECT_EQ(EstimateValue(c.cell), c.value) << FieldText(c.cell);
    }
    const FieldValue notNumbers[] = {
        std::string(""),    std::string("n/a"), std::string("1,5"),
        std::string("12a"), std::string("nan"), std::string("inf"),
        std::string("+-1"), std::nan(""),       std::monostate{},
    };
    for (const auto& cell : notNumbers) {
        try {
            EstimateValue(cell);
            ADD_FAILURE() << "no error for '" << FieldText(cell) << "'";
        } catch (const ZorvError& error) {
            EXPECT_EQ(error.number(), errors::kTypeMismatch);
            EXPECT_EQ(error.description(), "Type mismatch");
        }
    }
}

TEST(Cutoffs, OnlyForSixToNineAbilities) {
    EXPECT_EQ(StrongCutoff(6), 0.608);
    EXPECT_EQ(VeryStrongCutoff(9), 0.582);
    for (const int n : {5, 10}) {
        try {
            StrongCutoff(n);
            ADD_FAILURE() << n;
        } catch (const ZorvError& error) {
            EXPECT_EQ(error.number(), errors::kSubscriptOutOfRange);
        }
    }
}

}  // namespace
}  // namespace zorv
