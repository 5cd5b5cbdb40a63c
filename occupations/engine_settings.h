// The database engine's user, password and workgroup information file: kept
// in the per-user settings store (group "Database"), read with the values the
// occupations database was made for as defaults, and never written by the
// program.  They are never shown or logged.
#pragma once

#include <string_view>

#include "base/settings.h"
#include "occupations/table_source.h"

namespace zorv {

inline constexpr char kDatabaseSettingsGroup[] = "Database";
inline constexpr char kEngineUserKey[] = "User";
inline constexpr char kEnginePasswordKey[] = "Password";
inline constexpr char kWorkgroupFileKey[] = "Workgroup File";
// The workgroup information file in the program's folder.
inline constexpr char kWorkgroupFileName[] = "aSystem.mdw";

// The engine settings from `store`; the workgroup file defaults to
// kWorkgroupFileName in `appFolder`.
EngineSettings ReadEngineSettings(const SettingsStore& store, std::string_view appFolder);

}  // namespace zorv
