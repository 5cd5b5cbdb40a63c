#include "occupations/sort_by_score.h"

#include <cstddef>

#include "base/general_utility.h"

namespace zorv {
namespace {

// (low + high) / 2 with an exact half rounded to the even position.
int PivotPosition(int low, int high) {
    const int sum = low + high;
    int middle = sum / 2;
    if (sum % 2 != 0 && middle % 2 != 0) {
        ++middle;
    }
    return middle;
}

// Splits low to high around the pivot: afterwards low to j hold no entry
// that belongs after the pivot, i to high none that belongs before it, and
// j < i.
void Partition(std::span<double> key, std::span<double> tie, int low, int high,
               std::span<double> payload, int& i, int& j) {
    const auto at = [](int position) { return static_cast<std::size_t>(position); };
    i = low;
    j = high;
    const int pivot = PivotPosition(low, high);
    const double pivotKey = key[at(pivot)];
    const double pivotTie = tie[at(pivot)];
    while (i <= j) {
        // Both scans stop at the range's ends, so they never leave it.
        while (i < high &&
               (key[at(i)] > pivotKey || (key[at(i)] == pivotKey && tie[at(i)] < pivotTie))) {
            ++i;
        }
        while (j > low &&
               (key[at(j)] < pivotKey || (key[at(j)] == pivotKey && tie[at(j)] > pivotTie))) {
            --j;
        }
        if (i <= j) {
            SwapValues(key[at(i)], key[at(j)]);
            SwapValues(tie[at(i)], tie[at(j)]);
            SwapValues(payload[at(i)], payload[at(j)]);
            ++i;
            --j;
        }
    }
}

}  // namespace

void SortByScore(std::span<double> key, std::span<double> tie, int low, int high,
                 std::span<double> payload) {
    int i = 0;
    int j = 0;
    Partition(key, tie, low, high, payload, i, j);
    if (low < j) {
        SortByScore(key, tie, low, j, payload);
    }
    if (i < high) {
        SortByScore(key, tie, i, high, payload);
    }
}

PartialSortByScore::PartialSortByScore(std::span<double> key, std::span<double> tie, int low,
                                       int high, std::span<double> payload)
    : key_(key), tie_(tie), payload_(payload), sortedThrough_(low - 1) {
    if (low < high) {
        pending_.emplace_back(low, high);
    } else {
        sortedThrough_ = high;
    }
}

void PartialSortByScore::Extend(int position) {
    // The sort of one range as SortByScore does it, but a part that starts
    // beyond `position` waits.
    const auto sortRange = [&](auto& self, int low, int high) -> void {
        int i = 0;
        int j = 0;
        Partition(key_, tie_, low, high, payload_, i, j);
        if (low < j) {
            if (low <= position) {
                self(self, low, j);
            } else {
                pending_.emplace_back(low, j);
            }
        }
        if (i < high) {
            if (i <= position) {
                self(self, i, high);
            } else {
                pending_.emplace_back(i, high);
            }
        }
    };
    // Ranges waiting from before that now start within reach; each is
    // sorted as it would have been at once.  What they leave waiting starts
    // beyond `position`.
    for (std::size_t n = 0; n < pending_.size();) {
        if (pending_[n].first > position) {
            ++n;
            continue;
        }
        const auto [low, high] = pending_[n];
        pending_[n] = pending_.back();
        pending_.pop_back();
        sortRange(sortRange, low, high);
    }
    sortedThrough_ = position;
}

}  // namespace zorv
