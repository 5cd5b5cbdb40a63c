// The sort that ranks matching's working lists.
#pragma once

#include <span>

namespace zorv {

// Sorts positions `low` to `high` of three parallel arrays in place by
// quicksort: keys descending, equal keys by tie key ascending, the payload
// carried along.  Positions index the arrays directly.  The pivot is the
// middle position, an exact half going to the even position, and entries
// equal in both keys come out in the order this exact procedure leaves them,
// so the same positions must be used wherever results are compared
// (matching uses positions from 1).  Every array must cover low to high.
void SortByScore(std::span<double> key, std::span<double> tie, int low, int high,
                 std::span<double> payload);

}  // namespace zorv
