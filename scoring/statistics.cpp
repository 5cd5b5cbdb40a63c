/*
 * Approximates the normal distribution with a fitted complementary error function and compares two
 * ability profiles by Pearson correlation and Euclidean distance. ComplementaryErrorFunction
 * evaluates its fit with EvaluatePolynomial, and NormalPercentile and ReportPercentile build on
 * it. ProfileComparison repeats the arithmetic of ProfileCorrelation and ProfileDistance, with the
 * terms of the fixed profile worked out once.
 */
#include "scoring/statistics.h"

#include <array>
#include <cmath>

#include "scoring/score_arrays.h"

namespace zorv {
namespace {

// Coefficients of t^0 to t^9 of the exponent, lowest power first, as EvaluatePolynomial with lower
// bound 0 reads them.
constexpr std::array<double, 10> kErfcCoefficients = {
    -1.26551223, 1.00002368,  0.37409196, 0.09678418,  -0.18628806,
    0.27886807,  -1.13520398, 1.48851587, -0.82215223, 0.17087277};

}  // namespace

double ComplementaryErrorFunction(double x) {
    // t lies in (0, 1] for every finite x. Negative x are handled by the reflection erfc(-x) = 2 -
    // erfc(x) on the last line.
    const double t = 1.0 / (1.0 + std::fabs(x) / 2.0);
    const double p = EvaluatePolynomial(kErfcCoefficients, 0, t);
    const double y = t * std::exp(-x * x + p);
    return x >= 0.0 ? y : 2.0 - y;
}

double ErrorFunction(double x) {
    return 1.0 - ComplementaryErrorFunction(x);
}

double NormalPercentile(double z) {
    // The share below z is erfc(-z/sqrt 2)/2; z = 1.525 gives about 93.6.
    const double w = -z / std::sqrt(2.0);
    return 100.0 * ComplementaryErrorFunction(w) / 2.0;
}

double EvaluatePolynomial(std::span<const double> c, int lowerBound, double x) {
    if (c.empty()) {
        return 0.0;
    }
    double r = c.back();
    // i-- > 0 visits size-2 down to 0 and never wraps the unsigned index. With c = {1, 2, 3} and x
    // = 2: r = 3, then 8, then 17 = 1 + 4 + 12.
    for (std::size_t i = c.size() - 1; i-- > 0;) {
        r = c[i] + x * r;
    }
    // With lower bound 2, the 17 above becomes 68.
    for (int i = lowerBound - 1; i >= 0; --i) {
        r = x * r;
    }
    return r;
}

double ProfileCorrelation(std::span<const double> x, std::span<const double> y) {
    const auto n = static_cast<double>(x.size());
    double sumX = 0.0;
    double sumY = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double sxx = 0.0;
    double syy = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        sxx += dx * dx;
        syy += dy * dy;
        sxy += dx * dy;
    }
    // A constant profile on either side counts as the worst correlation.
    if (sxx * syy == 0.0) {
        return -1.0;
    }
    return sxy / std::sqrt(sxx * syy);
}

double ProfileDistance(std::span<const double> x, std::span<const double> y) {
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double d = y[i] - x[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

ProfileComparison::ProfileComparison(std::span<const double> x)
    : x_(x.begin(), x.end()), n_(static_cast<double>(x.size())) {
    double sumX = 0.0;
    for (const double value : x_) {
        sumX += value;
    }
    const double meanX = sumX / n_;
    dx_.reserve(x_.size());
    for (const double value : x_) {
        const double dx = value - meanX;
        dx_.push_back(dx);
        sxx_ += dx * dx;
    }
}

ProfileComparison::Result ProfileComparison::Compare(std::span<const double> y) const {
    const std::size_t size = x_.size();
    double sumY = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        sumY += y[i];
    }
    const double meanY = sumY / n_;
    double syy = 0.0;
    double sxy = 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        const double dy = y[i] - meanY;
        syy += dy * dy;
        sxy += dx_[i] * dy;
        const double d = y[i] - x_[i];
        squares += d * d;
    }
    const double correlation = sxx_ * syy == 0.0 ? -1.0 : sxy / std::sqrt(sxx_ * syy);
    return {correlation, std::sqrt(squares)};
}

std::int16_t ReportPercentile(double abilityScore) {
    if (abilityScore == MissingScore) {
        return -1;
    }
    const double z = (abilityScore - kAbilityScoreMean) / kAbilityScoreDeviation;
    // Ability 64 gives z = -1.8 and 3.59, shown as 3. Ability 51 gives 0.71, which floors to 0 and
    // is shown as 1.
    const auto value = static_cast<std::int16_t>(std::floor(NormalPercentile(z)));
    return value == 0 ? std::int16_t{1} : value;
}

}  // namespace zorv
