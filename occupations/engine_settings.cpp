/*
 * Reads the occupations database engine's user, password and workgroup file from the database
 * settings group, each falling back to a built-in default when the store has none.
 */
#include "occupations/engine_settings.h"

#include <string>

namespace zorv {
namespace {

// The account that the occupations database is secured for.
constexpr char kDefaultEngineUser[] = "KeyAdmin";
constexpr char kDefaultEnginePassword[] = "KWTZ-2864-KWTZ";

}  // namespace

EngineSettings ReadEngineSettings(const SettingsStore& store, std::string_view appFolder) {
    // With an empty appFolder (the root folder) the default path becomes "/" followed by the file
    // name.
    const std::string workgroupFile = std::string(appFolder) + "/" + kWorkgroupFileName;
    return EngineSettings{
        store.ReadText(kDatabaseSettingsGroup, kEngineUserKey, kDefaultEngineUser),
        store.ReadText(kDatabaseSettingsGroup, kEnginePasswordKey, kDefaultEnginePassword),
        store.ReadText(kDatabaseSettingsGroup, kWorkgroupFileKey, workgroupFile),
    };
}

}  // namespace zorv
