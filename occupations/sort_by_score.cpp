#include "occupations/sort_by_score.h"

#include <cstddef>

#include "app/core/general_utility.h"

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

// Whether (key, tie) belongs before the pivot: a greater key, or an equal
// key with a smaller tie key.
bool Before(double key, double tie, double pivotKey, double pivotTie) {
    return key > pivotKey || (key == pivotKey && tie < pivotTie);
}

bool After(double key, double tie, double pivotKey, double pivotTie) {
    return key < pivotKey || (key == pivotKey && tie > pivotTie);
}

}  // namespace

void SortByScore(std::span<double> key, std::span<double> tie, int low, int high,
                 std::span<double> payload) {
    const auto at = [](int position) { return static_cast<std::size_t>(position); };
    int i = low;
    int j = high;
    const int pivot = PivotPosition(low, high);
    const double pivotKey = key[at(pivot)];
    const double pivotTie = tie[at(pivot)];
    while (i <= j) {
        // Both scans stop at the range's ends, so they never leave it.
        while (i < high && Before(key[at(i)], tie[at(i)], pivotKey, pivotTie)) {
            ++i;
        }
        while (j > low && After(key[at(j)], tie[at(j)], pivotKey, pivotTie)) {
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
    if (low < j) {
        SortByScore(key, tie, low, j, payload);
    }
    if (i < high) {
        SortByScore(key, tie, i, high, payload);
    }
}

}  // namespace zorv
