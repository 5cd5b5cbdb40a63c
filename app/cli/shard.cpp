#include "app/cli/shard.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zorv::cli {
namespace {

std::invalid_argument NotKOfN(std::string_view text) {
    return std::invalid_argument("--shard: '" + std::string(text) +
                                 "' is not K/N, two whole numbers such as 2/4");
}

// The whole decimal number that is all of `digits`, a part of `text`.
std::size_t ShardNumber(std::string_view digits, std::string_view text) {
    // Digits alone: from_chars would say nothing of a "+" or a blank after
    // the number, and would take a "-" for a signed type.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        throw NotKOfN(text);
    }
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc::result_out_of_range) {
        throw std::invalid_argument("--shard: '" + std::string(text) + "': a number is too large");
    }
    if (error != std::errc() || end != digits.data() + digits.size()) {
        throw NotKOfN(text);
    }
    return value;
}

}  // namespace

Shard ParseShard(std::string_view text) {
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        throw NotKOfN(text);
    }
    Shard shard;
    shard.index = ShardNumber(text.substr(0, slash), text);
    shard.count = ShardNumber(text.substr(slash + 1), text);
    if (shard.index == 0 || shard.index > shard.count) {
        throw std::invalid_argument("--shard: '" + std::string(text) +
                                    "': K must be from 1 to N, the number of shards");
    }
    return shard;
}

std::vector<bool> ShardSelection(const std::vector<bool>& chosen, Shard shard) {
    std::vector<bool> taken(chosen.size(), false);
    std::size_t position = 0;  // among the chosen rows, from 0
    for (std::size_t row = 0; row < chosen.size(); ++row) {
        if (chosen[row]) {
            taken[row] = position % shard.count == shard.index - 1;
            ++position;
        }
    }
    return taken;
}

}  // namespace zorv::cli
