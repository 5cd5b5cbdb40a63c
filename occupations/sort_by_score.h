// The sort that ranks matching's working lists.
#pragma once

#include <span>
#include <utility>
#include <vector>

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

// The same sort done only as far as it is read: SortThrough(p) leaves
// positions low to p exactly as SortByScore would leave them, and sorts the
// rest later, when a later position is asked for.  Ranges the sort splits a
// list into never exchange entries, so sorting one later gives the same
// order as sorting it at once.  The arrays must outlive the object and not
// change otherwise.
class PartialSortByScore {
  public:
    PartialSortByScore(std::span<double> key, std::span<double> tie, int low, int high,
                       std::span<double> payload);

    // Makes positions up to `position` final.
    void SortThrough(int position) {
        if (position > sortedThrough_) {
            Extend(position);
        }
    }

  private:
    void Extend(int position);

    std::span<double> key_;
    std::span<double> tie_;
    std::span<double> payload_;
    int sortedThrough_;
    // Ranges not sorted yet; none starts at or before sortedThrough_.
    std::vector<std::pair<int, int>> pending_;
};

}  // namespace zorv
