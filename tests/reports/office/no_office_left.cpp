// no_office_left ROOT
//
// Run after the real-office tests: fails (and ends them) when an office
// started on a profile under ROOT is still running, and fails when an
// instance folder is left under ROOT (the seed profile may stay).
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "reports/office/office_process.h"
#include "reports/office/office_profile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: no_office_left ROOT\n";
        return 2;
    }
    const std::filesystem::path root = std::filesystem::absolute(argv[1]);
    const std::string prefix = "-env:UserInstallation=" + zorv::office::FileUrl(root) + "/";
    int problems = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        const std::string commandLine((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        if (commandLine.find(prefix) == std::string::npos) {
            continue;
        }
        const auto pid = entry.path().filename().string();
        std::cerr << "office still running: process " << pid << " (" << commandLine.c_str()
                  << ")\n";
        kill(std::stoi(pid), SIGKILL);
        ++problems;
    }
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        // The seed profile is made to stay; it runs no office.
        if (zorv::office::IsSeedFolderName(entry.path().filename().string())) {
            continue;
        }
        std::cerr << "instance folder left behind: " << entry.path().string() << '\n';
        ++problems;
    }
    return problems == 0 ? 0 : 1;
}
