// zorv: the Vocarra Aptivane Scoring Program.  Without a subcommand it is the
// desktop program; `zorv score ...` is the command line and needs no display.
#include <iostream>

#include "app/cli/command_line.h"
#include "app/desktop/program_parts.h"

int main(int argc, char** argv) {
    if (zorv::cli::IsCommandLineInvocation(argc, argv)) {
        return zorv::cli::RunCommandLine(argc, argv, std::cout, std::cerr);
    }
    return zorv::desktop::RunZorvDesktop(argc, argv);
}
