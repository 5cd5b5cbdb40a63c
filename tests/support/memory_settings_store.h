// A settings store in memory.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "base/settings.h"

namespace zorv::testing {

// Values are keyed by group and key together, compared exactly; Flush only counts its calls, so a
// test can check that writes were flushed without anything persisting.
class MemorySettingsStore : public SettingsStore {
  public:
    std::map<std::pair<std::string, std::string>, std::string> values;
    int flushes = 0;

    std::string ReadText(std::string_view group, std::string_view key,
                         std::string_view defaultValue) const override {
        const auto it = values.find({std::string(group), std::string(key)});
        // An absent pair gives the caller's default, which is not stored.
        return it == values.end() ? std::string(defaultValue) : it->second;
    }
    void WriteText(std::string_view group, std::string_view key, std::string_view value) override {
        values[{std::string(group), std::string(key)}] = std::string(value);
    }
    void Flush() override { ++flushes; }
};

}  // namespace zorv::testing
