// check_report_layout PDF...
//     Checks where the pages of each report break (see report_layout_check.h)
//     and lists what is wrong; exit status 1 when anything is.
// check_report_layout --examinees COUNT SEED FOLDER
//     Makes COUNT generated examinees (from SEED) in FOLDER, prints their
//     reports there into PDF files with the program in the build's program
//     folder, and checks those.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/examinee_generator.h"
#include "tools/report_layout_check.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Prints the reports of `count` generated examinees into FOLDER; the PDF
// files made, or none when the program failed.
std::vector<std::string> PrintGeneratedReports(std::size_t count, std::uint32_t seed,
                                               const fs::path& folder) {
    fs::create_directories(folder);
    const auto examinees = folder / "examinees.dat";
    std::ofstream(examinees, std::ios::binary)
        << zorv::tools::JoinLines(zorv::tools::GenerateValidRecords(count, seed));
    std::vector<std::string> environment = {"ZORV_PRINT_TO_FILE=" +
                                            (folder / "report.pdf").string()};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    std::vector<std::string> arguments = {
        ZORV_PROGRAM_DIR "/zorv", "score", examinees.string(), "--output", "print", "--quiet"};
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "check_report_layout: " << argv[0] << " could not print the reports\n";
        return {};
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--examinees" && argc == 5) {
        files = PrintGeneratedReports(
            std::strtoul(argv[2], nullptr, 10),
            static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)), argv[4]);
        if (files.empty()) {
            return 2;
        }
    } else if (argc > 1 && first.rfind("--", 0) != 0) {
        files.assign(argv + 1, argv + argc);
    } else {
        std::cerr << "usage: check_report_layout PDF... | --examinees COUNT SEED FOLDER\n";
        return 2;
    }
    std::size_t faulty = 0;
    std::size_t faults = 0;
    for (const auto& file : files) {
        const auto pages = zorv::tools::PdfPageTexts(file);
        if (pages.empty()) {
            std::cerr << "check_report_layout: cannot read " << file << '\n';
            return 2;
        }
        const auto found = zorv::tools::ReportLayoutFaults(pages);
        faulty += found.empty() ? 0 : 1;
        faults += found.size();
        for (const auto& fault : found) {
            std::cout << file << ": " << fault << '\n';
        }
    }
    std::cout << files.size() << " reports, " << faulty << " with faults, " << faults
              << " faults\n";
    return faults == 0 ? 0 : 1;
}
