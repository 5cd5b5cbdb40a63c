// The program's log: a file of the user's for what is worth keeping but is no
// message for the user, such as what a library reports of a damaged file.
//
// ZORV_LOG_FILE names the file (set but empty: no log is kept); otherwise it
// is $XDG_STATE_HOME/zorv/zorv.log, or ~/.local/state/zorv/zorv.log.  A log
// past 1 MiB becomes zorv.log.1 (replacing an older one) and a new one starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zorv {

// The log file, or nothing when no log is kept.
std::optional<std::filesystem::path> ProgramLogPath();

// Appends one entry per line of `text`, each with the time, the process ID and
// `source`; control characters are written escaped.  Never fails the program:
// a log that cannot be written is passed over.
void WriteToLog(std::string_view source, std::string_view text) noexcept;

}  // namespace zorv
