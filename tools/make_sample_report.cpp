// make_sample_report FOLDER [TEMPLATE]
//
// Fills the report of the sample examinee in LibreOffice, saves it as
// FOLDER/000482913.doc and prints it to FOLDER/000482913.pdf.  The picture of
// a report in docs/ comes from that PDF:
//   pdftoppm -png -r 80 -f 1 -l 1 FOLDER/000482913.pdf docs/sample-report
#include <filesystem>
#include <iostream>

#include "base/error.h"
#include "reports/office/libreoffice_word.h"
#include "reports/report_template.h"
#include "tools/sample_report.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_sample_report FOLDER [TEMPLATE]\n";
        return 1;
    }
    const auto folder = std::filesystem::absolute(argv[1]);
    const std::string templatePath =
        argc == 3 ? argv[2]
                  : std::string(ZORV_PROGRAM_DIR "/") + std::string(zorv::kReportTemplateName);
    try {
        std::filesystem::create_directories(folder);
        auto options = zorv::LibreOfficeOptions::FromEnvironment();
        // Printed as "Score Report - 000482913.pdf".
        options.printToFile = (folder / "Score Report.pdf").string();
        zorv::LibreOfficeWord word(options);
        word.AddDocument(templatePath);
        zorv::NoProgress progress;
        zorv::tools::FillReport(word, progress, zorv::tools::MakeSampleExaminee(), folder.string());
        word.SaveAs("000482913.doc");
        word.PrintOut("");
        word.CloseActiveDocument();
        word.Quit();
    } catch (const zorv::ZorvError& error) {
        std::cerr << "make_sample_report: error " << error.number() << ": " << error.description()
                  << '\n';
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "make_sample_report: " << error.what() << '\n';
        return 1;
    }
    std::cout << (folder / "000482913.doc").string() << '\n'
              << (folder / "000482913.pdf").string() << '\n';
    return 0;
}
