// zorv: the Vocarra Aptivane Scoring Program.  `zorv score ...` is the
// command line and needs no display.
#include <iostream>

#include "app/cli/command_line.h"

int main(int argc, char** argv) {
    if (zorv::cli::IsCommandLineInvocation(argc, argv)) {
        return zorv::cli::RunCommandLine(argc, argv, std::cout, std::cerr);
    }
    std::cerr << "zorv: this build has only the command line; run 'zorv score --help'.\n";
    return zorv::cli::kExitUsage;
}
