// The keyed answers of the two test forms: one digit per item.
#pragma once

#include <array>
#include <string_view>

namespace zorv {

inline constexpr int kTestFormCount = 2;

// Items per test part 1..6.
inline constexpr std::array<int, 6> kPartItemCounts = {18, 19, 20, 40, 90, 42};

// The key of `part` (1..6) of `form` (1..2).
std::string_view AnswerKey(int part, int form);

}  // namespace zorv
