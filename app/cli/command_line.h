// The command-line face of the program: `zorv score [options] FILE.dat`,
// `zorv --help` and `zorv --version`.
#pragma once

#include <functional>
#include <memory>
#include <ostream>

#include "base/printers.h"
#include "reports/pdf_joiner.h"
#include "reports/word.h"

namespace zorv::cli {

// Exit statuses of the command line.  Other tools rely on them.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 1;  // wrong usage, or the output cannot be written
inline constexpr int kExitUnreadableInput = 2;
inline constexpr int kExitOutOfMemory = 2;        // the memory ran out
inline constexpr int kExitDatabase = 3;           // the occupations database cannot be used
inline constexpr int kExitReportsUnfinished = 4;  // a marked examinee's report was not finished

inline constexpr char kOutOfMemoryLine[] =
    "zorv: the memory ran out; nothing more could be done (a smaller examinee file, or fewer "
    "examinees chosen with --select, needs less).";

// What the command line takes from the program's edges.
struct CommandLineEdges {
    // Makes the word processor's factory; without it no report can be made.
    std::function<std::unique_ptr<WordFactory>()> wordFactory;
    // Makes the joiner of --combine's PDF; without it --combine is refused.
    std::function<std::unique_ptr<PdfJoiner>()> pdfJoiner;
    // Lists the printers that an output that prints is checked against;
    // without it (printing into files) any --printer is taken as it is.
    std::function<std::unique_ptr<PrinterList>()> printers;
    // The width of the terminal that `err` writes to, 0 when it is none: the
    // run's progress is then written as plain lines.
    int errTerminalColumns = 0;
};

// True when the arguments ask for a subcommand, known or not, or for the
// program's help or version, rather than for the desktop program (whose only
// arguments are Qt's own options).
bool IsCommandLineInvocation(int argc, const char* const* argv);

// Runs the command line: `zorv --help`, `zorv --version` or `zorv score ...`;
// an unknown subcommand is a usage error.  Results go to `out`, messages to
// `err`; returns the exit status.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                   const CommandLineEdges& edges = {});

}  // namespace zorv::cli
