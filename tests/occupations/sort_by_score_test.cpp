#include "occupations/sort_by_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "base/general_utility.h"

namespace zorv {
namespace {

// The sort written out step by step in its plainest form, 1-based arrays
// and a pivot position rounded in floating point: the order that entries
// equal in both keys come out in is whatever this leaves.
void LiteralSortByScore(std::vector<double>& key, std::vector<double>& tie, long low, long high,
                        std::vector<double>& payload) {
    long i = low;
    long j = high;
    // The default rounding mode takes an exact half to the even integer.
    const long pivot = std::lrint((static_cast<double>(low) + static_cast<double>(high)) / 2.0);
    const double pivotKey = key[static_cast<std::size_t>(pivot)];
    const double pivotTie = tie[static_cast<std::size_t>(pivot)];
    const auto k = [&](long n) -> double& { return key[static_cast<std::size_t>(n)]; };
    const auto t = [&](long n) -> double& { return tie[static_cast<std::size_t>(n)]; };
    const auto p = [&](long n) -> double& { return payload[static_cast<std::size_t>(n)]; };
    while (i <= j) {
        while (i < high && (k(i) > pivotKey || (k(i) == pivotKey && t(i) < pivotTie))) {
            i = i + 1;
        }
        while (j > low && (k(j) < pivotKey || (k(j) == pivotKey && t(j) > pivotTie))) {
            j = j - 1;
        }
        if (i <= j) {
            std::swap(k(i), k(j));
            std::swap(t(i), t(j));
            std::swap(p(i), p(j));
            i = i + 1;
            j = j - 1;
        }
    }
    if (low < j) {
        LiteralSortByScore(key, tie, low, j, payload);
    }
    if (i < high) {
        LiteralSortByScore(key, tie, i, high, payload);
    }
}

struct Lists {
    std::vector<double> key, tie, payload;
};

TEST(SwapValues, ExchangesTheContents) {
    double a = 1.5;
    double b = -2.0;
    SwapValues(a, b);
    EXPECT_EQ(a, -2.0);
    EXPECT_EQ(b, 1.5);
    std::string s = "left";
    std::string t = "right";
    SwapValues(s, t);
    EXPECT_EQ(s, "right");
    EXPECT_EQ(t, "left");
}

TEST(SortByScore, KeysDescendingThenTieKeysAscendingPayloadCarried) {
    Lists lists{{0, 0.2, 0.9, 0.5, 0.9, -1.0}, {0, 3, 7, 1, 2, 0}, {0, 1, 2, 3, 4, 5}};
    SortByScore(lists.key, lists.tie, 1, 5, lists.payload);
    EXPECT_EQ(lists.key, (std::vector<double>{0, 0.9, 0.9, 0.5, 0.2, -1.0}));
    EXPECT_EQ(lists.tie, (std::vector<double>{0, 2, 7, 1, 3, 0}));
    EXPECT_EQ(lists.payload, (std::vector<double>{0, 4, 2, 3, 1, 5}));
}

// Entries equal in both keys are not kept in their first order: with the
// pivot at position 2 of 1..2 the two change places, and the same three
// equal entries come out reversed.
TEST(SortByScore, EqualEntriesComeOutAsTheProcedureLeavesThem) {
    Lists two{{0, 0.5, 0.5}, {0, 1, 1}, {0, 1, 2}};
    SortByScore(two.key, two.tie, 1, 2, two.payload);
    EXPECT_EQ(two.payload, (std::vector<double>{0, 2, 1}));

    Lists three{{0, 0.5, 0.5, 0.5}, {0, 1, 1, 1}, {0, 1, 2, 3}};
    SortByScore(three.key, three.tie, 1, 3, three.payload);
    EXPECT_EQ(three.payload, (std::vector<double>{0, 3, 2, 1}));

    // The pivot position depends on the positions used: low 1, high 4 takes
    // position 2 and low 2, high 5 position 4.
    Lists fromOne{{0, 0.5, 0.5, 0.5, 0.5}, {0, 1, 1, 1, 1}, {0, 1, 2, 3, 4}};
    SortByScore(fromOne.key, fromOne.tie, 1, 4, fromOne.payload);
    Lists fromTwo{{0, 0, 0.5, 0.5, 0.5, 0.5}, {0, 0, 1, 1, 1, 1}, {0, 0, 1, 2, 3, 4}};
    SortByScore(fromTwo.key, fromTwo.tie, 2, 5, fromTwo.payload);
    auto literalOne = Lists{{0, 0.5, 0.5, 0.5, 0.5}, {0, 1, 1, 1, 1}, {0, 1, 2, 3, 4}};
    LiteralSortByScore(literalOne.key, literalOne.tie, 1, 4, literalOne.payload);
    auto literalTwo = Lists{{0, 0, 0.5, 0.5, 0.5, 0.5}, {0, 0, 1, 1, 1, 1}, {0, 0, 1, 2, 3, 4}};
    LiteralSortByScore(literalTwo.key, literalTwo.tie, 2, 5, literalTwo.payload);
    EXPECT_EQ(fromOne.payload, literalOne.payload);
    EXPECT_EQ(fromTwo.payload, literalTwo.payload);
}

TEST(SortByScore, SameOrderAsTheLiteralProcedureOnRandomListsWithTies) {
    std::mt19937 random(20240605);
    for (int run = 0; run < 20000; ++run) {
        const int size = static_cast<int>(random() % 70);
        // Few distinct values, so that many entries are equal in one key or
        // in both.
        const int keyValues = 1 + static_cast<int>(random() % 6);
        const int tieValues = 1 + static_cast<int>(random() % 4);
        Lists lists;
        lists.key.assign(static_cast<std::size_t>(size) + 3, 0.0);
        lists.tie.assign(lists.key.size(), 0.0);
        lists.payload.assign(lists.key.size(), 0.0);
        for (std::size_t n = 0; n < lists.key.size(); ++n) {
            lists.key[n] = static_cast<double>(static_cast<int>(random() % keyValues) - 2) / 4.0;
            lists.tie[n] = static_cast<double>(random() % tieValues);
            lists.payload[n] = static_cast<double>(n);
        }
        // Ranges from 1 mostly, sometimes from another position.
        const int low = (run % 5 == 0) ? static_cast<int>(random() % 3) : 1;
        const int high = low + size - 1;
        auto literal = lists;
        SortByScore(lists.key, lists.tie, low, high, lists.payload);
        LiteralSortByScore(literal.key, literal.tie, low, high, literal.payload);
        ASSERT_EQ(lists.payload, literal.payload) << "run " << run;
        ASSERT_EQ(lists.key, literal.key) << "run " << run;
        ASSERT_EQ(lists.tie, literal.tie) << "run " << run;
        for (int n = low; n < high; ++n) {
            const auto a = static_cast<std::size_t>(n);
            ASSERT_TRUE(lists.key[a] > lists.key[a + 1] ||
                        (lists.key[a] == lists.key[a + 1] && lists.tie[a] <= lists.tie[a + 1]))
                << "run " << run << " position " << n;
        }
    }
}

// Sorting only as far as is read leaves every position read exactly as the
// whole sort leaves it, whatever positions are asked for in whatever steps.
TEST(PartialSortByScore, PositionsReadAreAsTheWholeSortLeavesThem) {
    std::mt19937 random(7);
    for (int run = 0; run < 5000; ++run) {
        const int size = 1 + static_cast<int>(random() % 300);
        Lists lists;
        lists.key.assign(static_cast<std::size_t>(size) + 1, 0.0);
        lists.tie.assign(lists.key.size(), 0.0);
        lists.payload.assign(lists.key.size(), 0.0);
        for (std::size_t n = 1; n < lists.key.size(); ++n) {
            lists.key[n] = static_cast<double>(random() % 8) / 8.0;
            lists.tie[n] = static_cast<double>(random() % 3);
            lists.payload[n] = static_cast<double>(n);
        }
        auto whole = lists;
        SortByScore(whole.key, whole.tie, 1, size, whole.payload);

        PartialSortByScore partial(lists.key, lists.tie, 1, size, lists.payload);
        int read = 0;
        while (read < size) {
            // Steps of 1 to 40 positions, sometimes straight to the end.
            read = (random() % 10 == 0)
                       ? size
                       : std::min(size, read + 1 + static_cast<int>(random() % 40));
            partial.SortThrough(read);
            for (int n = 1; n <= read; ++n) {
                const auto at = static_cast<std::size_t>(n);
                ASSERT_EQ(lists.payload[at], whole.payload[at])
                    << "run " << run << " position " << n << " read " << read;
            }
        }
        ASSERT_EQ(lists.payload, whole.payload) << "run " << run;
    }
}

}  // namespace
}  // namespace zorv
