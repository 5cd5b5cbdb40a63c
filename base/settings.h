// The per-user settings store: short texts kept between runs, found by a
// group and a key.  The desktop program and the command line use the
// platform's store; tests use one in memory or in a folder of their own.
#pragma once

#include <string>
#include <string_view>

namespace zorv {

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // The text stored under `group`/`key`, or `defaultValue` when there is
    // none.  Reading never creates the entry.
    virtual std::string ReadText(std::string_view group, std::string_view key,
                                 std::string_view defaultValue) const = 0;
    virtual void WriteText(std::string_view group, std::string_view key,
                           std::string_view value) = 0;
    // Writes changes made so far to permanent storage.
    virtual void Flush() = 0;
};

}  // namespace zorv
