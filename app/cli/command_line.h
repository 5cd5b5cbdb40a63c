// The command-line face of the program: `zorv score [options] FILE.dat`.
#pragma once

#include <ostream>

namespace zorv::cli {

// Exit statuses of the command line.  Other tools rely on them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // wrong usage, or the output cannot be written
inline constexpr int kExitUnreadableInput = 2;
inline constexpr int kExitDatabase = 3;  // the occupations database cannot be used

// True when the arguments ask for a subcommand of the command line (rather
// than the desktop program).
bool IsCommandLineInvocation(int argc, const char* const* argv);

// Runs the command line.  Results go to `out`, messages to `err`; returns the
// exit status.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace zorv::cli
