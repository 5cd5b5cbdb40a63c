/*
 * Checks the numeric helpers of the scoring code against quoted values: the error function and its
 * complement, the normal percentile, polynomial evaluation, and profile correlation and distance.
 * It also checks that ProfileComparison, built once for a fixed profile, matches the free
 * functions bit for bit on random data. Finally it checks how ReportPercentile turns a score into
 * a whole percentile.
 */
#include "scoring/statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "scoring/score_arrays.h"

namespace zorv {
namespace {

TEST(ComplementaryErrorFunction, QuotedValues) {
    struct Case {
        double x;
        double expected;
        double tolerance;
    };
    // The quoted value at 0 is 1.00000003, not exactly 1, and the tolerances follow the quoted
    // digits; at ±28 the results must be exactly 0 and 2.
    const Case cases[] = {
        {0.0, 1.00000003, 5e-9}, {1.0, 0.1572992, 5e-8}, {-1.0, 1.8427008, 5e-8},
        {2.0, 0.0046777, 5e-8},  {28.0, 0.0, 0.0},       {-28.0, 2.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(ComplementaryErrorFunction(c.x), c.expected, c.tolerance);
        EXPECT_NEAR(ErrorFunction(c.x), 1.0 - c.expected, c.tolerance);
    }
    EXPECT_EQ(ComplementaryErrorFunction(-28.0), 2.0);
    EXPECT_EQ(ComplementaryErrorFunction(28.0), 0.0);
}

TEST(NormalPercentile, QuotedValues) {
    // The values fit 50 * erfc(-z / sqrt(2)), so the 1.00000003 at zero appears here as
    // 50.0000015.
    EXPECT_NEAR(NormalPercentile(0.0), 50.0000015, 5e-8);
    EXPECT_NEAR(NormalPercentile(1.0), 84.134474, 5e-6);
    EXPECT_NEAR(NormalPercentile(-1.0), 15.865526, 5e-6);
    EXPECT_NEAR(NormalPercentile(2.0), 97.724987, 5e-6);
    EXPECT_NEAR(NormalPercentile(-3.0), 0.13499, 5e-6);
    // A z of 9 rounds to exactly 100, while 8 stays below it.
    EXPECT_EQ(NormalPercentile(9.0), 100.0);
    EXPECT_LT(NormalPercentile(8.0), 100.0);
}

TEST(EvaluatePolynomial, HornerWithALowerBound) {
    const std::array<double, 2> c23 = {1.0, 1.0};  // c(2) = 1, c(3) = 1
    // With lower bound 2, the coefficients belong to x^2 and x^3: 4 + 8 = 12 at x = 2.
    EXPECT_EQ(EvaluatePolynomial(c23, 2, 2.0), 12.0);
    const std::array<double, 3> c = {1.0, -2.0, 3.0};  // 1 - 2x + 3x^2
    // At x = 2: 1 - 4 + 12 = 9.
    EXPECT_EQ(EvaluatePolynomial(c, 0, 2.0), 9.0);
    EXPECT_EQ(EvaluatePolynomial(c, -1, 2.0), 9.0);  // no shift for bounds below 1
}

TEST(ProfileCorrelation, PerfectCorrelationsAreComputedAndConstantsGiveMinusOne) {
    const std::array<double, 6> x = {90, 110, 100, 125, 80, 95};
    std::array<double, 6> linear{};
    std::array<double, 6> negated{};
    for (std::size_t i = 0; i < x.size(); ++i) {
        linear[i] = 2 * x[i] + 5;
        negated[i] = -x[i];
    }
    EXPECT_NEAR(ProfileCorrelation(x, linear), 1.0, 1e-12);
    EXPECT_NEAR(ProfileCorrelation(x, negated), -1.0, 1e-12);

    const std::array<double, 6> flat = {100, 100, 100, 100, 100, 100};
    // A constant profile on either side gives exactly -1 rather than a division by zero.
    EXPECT_EQ(ProfileCorrelation(flat, x), -1.0);
    EXPECT_EQ(ProfileCorrelation(x, flat), -1.0);
    // Only the indices of x are read.
    const std::array<double, 9> longer = {180, 220, 200, 250, 160, 190, 1, 2, 3};
    // longer is 2x on its first six values, so the correlation is 1; its last three values are
    // never read.
    EXPECT_NEAR(ProfileCorrelation(x, longer), 1.0, 1e-12);
}

TEST(ProfileDistance, EuclideanOverTheIndicesOfX) {
    const std::array<double, 3> x = {1, 2, 3};
    const std::array<double, 4> y = {4, 6, 3, 100};
    EXPECT_EQ(ProfileDistance(x, x), 0.0);
    // The differences over x's three indices are 3, 4 and 0, so the distance is 5; y[3] is
    // ignored.
    EXPECT_EQ(ProfileDistance(x, y), 5.0);
}

// The comparison with one fixed profile gives ProfileCorrelation's and
// ProfileDistance's results to the last bit (a ranking depends on exact
// ties), whatever the values: ability-like, tiny spreads, huge magnitudes,
// constants.
TEST(ProfileComparison, SameResultsToTheLastBit) {
    // The fixed seed makes every run repeatable, so a failing run number can be replayed.
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> ability(20.0, 180.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int constants = 0;
    for (int run = 0; run < 100000; ++run) {
        const std::size_t size = random() % 13;
        std::vector<double> x(size);
        // y is two longer than x to confirm that the extra values are ignored; size runs from 0 to
        // 12.
        std::vector<double> y(size + 2);
        const int kind = run % 4;
        for (auto* values : {&x, &y}) {
            for (auto& value : *values) {
                switch (kind) {
                    case 0:
                        value = std::round(ability(random) * 10.0) / 10.0;
                        break;
                    case 1:
                        value = 100.0 + unit(random) * 1e-9;
                        break;
                    case 2:
                        value = unit(random) * 1e150;
                        break;
                    default:
                        // Values of only 0 or 5 make constant profiles likely, and the constants
                        // counter below confirms that at least one was hit.
                        value = static_cast<double>(random() % 2) * 5.0;
                        break;
                }
            }
        }
        const ProfileComparison comparison(x);
        const auto result = comparison.Compare(y);
        const double correlation = ProfileCorrelation(x, y);
        constants += correlation == -1.0 ? 1 : 0;
        // NaN never equals itself, so a NaN result is matched with isnan instead.
        if (std::isnan(correlation)) {
            ASSERT_TRUE(std::isnan(result.correlation)) << "run " << run;
        } else {
            ASSERT_EQ(result.correlation, correlation) << "run " << run;
        }
        ASSERT_EQ(result.distance, ProfileDistance(x, y)) << "run " << run;
    }
    EXPECT_GT(constants, 0);
}

TEST(ReportPercentile, WholePartWithZeroShownAsOne) {
    struct Case {
        double score;
        int percentile;
    };
    const Case cases[] = {
        {100.0, 50}, {120.0, 84}, {140.0, 97}, {60.0, 2},    {40.0, 1},
        {20.0, 1},   {160.0, 99}, {180.0, 99}, {280.0, 100}, {MissingScore, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // The cases fit a mean of 100 and a spread of 20. For example, 140 is z = 2, which gives
        // 97.72 and so 97; 40 is z = -3, whose 0.13 truncates to 0 and is shown as 1; MissingScore
        // gives -1.
        EXPECT_EQ(ReportPercentile(c.score), c.percentile);
    }
}

}  // namespace
}  // namespace zorv
