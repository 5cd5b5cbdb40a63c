// `zorv score --shard K/N`: one of N runs (on N machines, say) that between
// them make every chosen examinee's report exactly once, without anyone
// listing IDs: run K takes the chosen examinees at positions K, K+N, K+2N, ...
// of the list, counted from 1 in file order.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zorv::cli {

// Part K of N, 1 <= K <= N.  The default, 1 of 1, is the whole selection.
struct Shard {
    std::size_t index = 1;  // K
    std::size_t count = 1;  // N
};

// Reads "K/N": two whole decimal numbers, nothing before, between or after
// them but the one "/", with 1 <= K <= N.  Throws std::invalid_argument
// saying what is wrong (the text quoted as given).
Shard ParseShard(std::string_view text);

// Which of the rows that `chosen` marks (one entry per list row, in list
// order) the shard takes: those at positions K, K+N, K+2N, ... counted from
// 1 among the chosen rows alone.  One entry per row; a row not chosen is
// never taken.
std::vector<bool> ShardSelection(const std::vector<bool>& chosen, Shard shard);

}  // namespace zorv::cli
