// --shard K/N: how K/N is read, and which chosen rows each shard takes.
#include "app/cli/shard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::cli {
namespace {

TEST(Shard, ReadsKOfNAndRefusesEverythingElse) {
    const struct {
        const char* text;
        std::size_t index;
        std::size_t count;
    } good[] = {
        {"1/1", 1, 1},
        {"2/3", 2, 3},
        {"3/3", 3, 3},
        {"007/10", 7, 10},
        {"18446744073709551615/18446744073709551615", 18446744073709551615u, 18446744073709551615u},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const Shard shard = ParseShard(c.text);
        EXPECT_EQ(shard.index, c.index);
        EXPECT_EQ(shard.count, c.count);
    }

    const auto notKOfN = [](const std::string& text) {
        return "--shard: '" + text + "' is not K/N, two whole numbers such as 2/4";
    };
    const auto outOfRange = [](const std::string& text) {
        return "--shard: '" + text + "': K must be from 1 to N, the number of shards";
    };
    const auto tooLarge = [](const std::string& text) {
        return "--shard: '" + text + "': a number is too large";
    };
    const struct {
        std::string text;
        std::string message;
    } bad[] = {
        {"0/3", outOfRange("0/3")},
        {"4/3", outOfRange("4/3")},
        {"2/0", outOfRange("2/0")},
        {"0/0", outOfRange("0/0")},
        {"a/b", notKOfN("a/b")},
        {"2", notKOfN("2")},
        {"2/3/4", notKOfN("2/3/4")},
        {"-1/3", notKOfN("-1/3")},
        {"+1/3", notKOfN("+1/3")},
        {"1.5/3", notKOfN("1.5/3")},
        {"", notKOfN("")},
        {"/", notKOfN("/")},
        {"2/", notKOfN("2/")},
        {"/3", notKOfN("/3")},
        {" 2/3", notKOfN(" 2/3")},
        {"2/3 ", notKOfN("2/3 ")},
        {"2 / 3", notKOfN("2 / 3")},
        {"1/18446744073709551616", tooLarge("1/18446744073709551616")},
        {"99999999999999999999999/3", tooLarge("99999999999999999999999/3")},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        try {
            ParseShard(c.text);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// The rows shard K of N takes, as a string of '1' and '0'.
std::string Taken(const std::vector<bool>& chosen, std::size_t k, std::size_t n) {
    std::string taken;
    for (const bool row : ShardSelection(chosen, Shard{k, n})) {
        taken += row ? '1' : '0';
    }
    return taken;
}

std::vector<bool> Rows(const std::string& marks) {
    std::vector<bool> rows;
    for (const char mark : marks) {
        rows.push_back(mark == '1');
    }
    return rows;
}

// Shard K takes the chosen rows at positions K, K+N, ... among the chosen
// ones, rows not chosen being passed over.
TEST(Shard, TakesEveryNthChosenRowFromTheKth) {
    const struct {
        const char* chosen;
        std::size_t k;
        std::size_t n;
        const char* taken;
    } cases[] = {
        {"11111", 1, 1, "11111"},     {"10110", 1, 1, "10110"},
        {"1111111", 1, 3, "1001001"}, {"1111111", 3, 3, "0010010"},
        {"1011011", 2, 3, "0010001"},                      // chosen rows 0 2 3 5 6: the 2nd and 5th
        {"0110", 2, 2, "0010"},       {"11", 3, 4, "00"},  // more shards than chosen rows
        {"000", 1, 2, "000"},         {"", 1, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " " + std::to_string(c.k) + "/" + std::to_string(c.n));
        EXPECT_EQ(Taken(Rows(c.chosen), c.k, c.n), c.taken);
    }
}

// Shards 1..N together take exactly the chosen rows, each once, and their
// sizes differ by one at most, for lists of every size that matters: empty,
// one row, fewer rows than shards, as many, and many; every row chosen, or a
// --select subset of them.
TEST(Shard, ShardsOneToNTogetherTakeTheWholeSelectionOnce) {
    for (const std::size_t rows : {0u, 1u, 2u, 3u, 4u, 7u, 100u}) {
        for (const bool subset : {false, true}) {
            std::vector<bool> chosen(rows, true);
            if (subset) {
                for (std::size_t row = 0; row < rows; ++row) {
                    chosen[row] = row % 3 != 1 && row != 5;
                }
            }
            for (const std::size_t n : {1u, 2u, 3u, 4u, 7u}) {
                SCOPED_TRACE(std::to_string(rows) + " rows, " + (subset ? "a subset" : "all") +
                             " chosen, " + std::to_string(n) + " shards");
                std::vector<int> times(rows, 0);
                std::size_t smallest = rows + 1;
                std::size_t largest = 0;
                for (std::size_t k = 1; k <= n; ++k) {
                    const auto taken = ShardSelection(chosen, Shard{k, n});
                    ASSERT_EQ(taken.size(), rows);
                    std::size_t size = 0;
                    for (std::size_t row = 0; row < rows; ++row) {
                        times[row] += taken[row] ? 1 : 0;
                        size += taken[row] ? 1 : 0;
                    }
                    smallest = std::min(smallest, size);
                    largest = std::max(largest, size);
                }
                for (std::size_t row = 0; row < rows; ++row) {
                    EXPECT_EQ(times[row], chosen[row] ? 1 : 0) << "row " << row;
                }
                EXPECT_LE(largest - smallest, 1u);
            }
        }
    }
}

}  // namespace
}  // namespace zorv::cli
