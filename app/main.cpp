// zorv: the Vocarra Aptivane Scoring Program.  Without a subcommand it is the
// desktop program; `zorv score ...` is the command line and needs no display.
#include <cstdlib>
#include <iostream>
#include <utility>

#include "app/cli/command_line.h"
#include "app/cli/report_run.h"
#include "app/desktop/program_parts.h"
#include "app/qt/qt_printers.h"
#include "base/error.h"
#include "reports/office/libreoffice_word.h"
#include "reports/pdf/qpdf_joiner.h"
#include "reports/word.h"

int main(int argc, char** argv) {
    zorv::AddErrorTexts(&zorv::WordErrorText);
    if (zorv::cli::IsCommandLineInvocation(argc, argv)) {
        zorv::cli::CommandLineEdges edges;
        edges.wordFactory = [] {
            auto options = zorv::LibreOfficeOptions::FromEnvironment();
            // Ctrl-C ends an office that keeps the run waiting.
            options.cancelRequested = [] { return zorv::cli::InterruptAsCancel::Requested(); };
            return std::make_unique<zorv::LibreOfficeWordFactory>(std::move(options));
        };
        edges.pdfJoiner = [] { return std::make_unique<zorv::QpdfJoiner>(); };
        // Printing into files needs no printer.
        if (std::getenv("ZORV_PRINT_TO_FILE") == nullptr) {
            edges.printers = [] { return std::make_unique<zorv::QtPrinterList>(); };
        }
        edges.errTerminalColumns = zorv::cli::StandardErrorColumns();
        return zorv::cli::RunCommandLine(argc, argv, std::cout, std::cerr, edges);
    }
    return zorv::desktop::RunZorvDesktop(argc, argv);
}
