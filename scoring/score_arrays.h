// The per-examinee arrays that scoring fills and later steps read.
#pragma once

#include <array>

namespace zorv {

// Marks a missing raw or ability score everywhere.
inline constexpr double MissingScore = -9999.0;

inline constexpr int kTestPartCount = 6;
inline constexpr int kPsychomotorCount = 5;
inline constexpr int kRawScoreCount = kTestPartCount + kPsychomotorCount;

// Entry k-1 holds the score of test part k (k = 1..6); entries 6..10 hold
// psychomotor values 1..5.
using RawScores = std::array<double, kRawScoreCount>;

// The number right of parts 4, 5 and 6.
using UncorrectedScores = std::array<double, 3>;

// Entry n-1 holds ability n, in the order AR, CO, VA, SA, CP, FP (measured by
// the test parts), MC, MD, FD (measured by the psychomotor values).
inline constexpr int kAbilityCount = 9;
using AbilityScores = std::array<double, kAbilityCount>;

// Ability scores are standard scores with this mean and standard deviation.
inline constexpr double kAbilityScoreMean = 100.0;
inline constexpr double kAbilityScoreDeviation = 20.0;

// Entry k-1 is true when every response of test part k was left blank.
using PartOmittedFlags = std::array<bool, kTestPartCount>;

}  // namespace zorv
