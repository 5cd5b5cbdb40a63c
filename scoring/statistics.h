// Normal-distribution and profile-comparison routines.  Pure functions in
// double precision; they keep no state and raise no errors.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zorv {

// erfc(x) by the Chebyshev-fitted approximation (fractional error below
// 1.2e-7); between 0 and 2.  Its value at 0 is 1.00000003, not exactly 1.
double ComplementaryErrorFunction(double x);

// erf(x) = 1 - ComplementaryErrorFunction(x).
double ErrorFunction(double x);

// 100 x the share of a standard normal population below z, between 0 and 100.
double NormalPercentile(double z);

// The sum of c(i) x^i for i from `lowerBound` to `lowerBound` + c.size() - 1,
// where c[0] is the coefficient of index `lowerBound` (Horner's rule, then
// one multiplication by x for each index below a positive lower bound).
double EvaluatePolynomial(std::span<const double> c, int lowerBound, double x);

// The Pearson correlation of x and y over the indices of x (y must be at
// least as long); -1 when either side has no spread.
double ProfileCorrelation(std::span<const double> x, std::span<const double> y);

// The Euclidean distance between x and y over the indices of x.
double ProfileDistance(std::span<const double> x, std::span<const double> y);

// ProfileCorrelation(x, y) and ProfileDistance(x, y) for one profile x and
// many profiles y.  Compare(y) does the same operations in the same order as
// those two routines and so gives the same results to the last bit; the work
// that depends on x alone is done once, when the object is made.
class ProfileComparison {
  public:
    struct Result {
        double correlation;
        double distance;
    };

    explicit ProfileComparison(std::span<const double> x);
    // `y` must be at least as long as x.
    Result Compare(std::span<const double> y) const;

  private:
    std::vector<double> x_;
    std::vector<double> dx_;  // x(i) - mean of x
    double n_ = 0.0;
    double sxx_ = 0.0;
};

// The percentile the report shows for an ability score (mean 100, standard
// deviation 20): -1 for MissingScore, else the whole part of the normal
// percentile, with 0 shown as 1.
std::int16_t ReportPercentile(double abilityScore);

}  // namespace zorv
