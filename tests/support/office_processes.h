// Office processes as the tests see them through /proc: which soffice.bin
// processes carry a text on their command line (an instance folder, a
// profile root), and whether a process is still alive.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zorv::testing {

// A file of /proc whole; empty when its process ended meanwhile.
inline std::string ProcFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    try {
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (...) {
        // A read error (ESRCH once the process is gone) comes out of
        // libstdc++ as its old-ABI ios_base::failure, which a handler for
        // std::ios_base::failure compiled with the new ABI does not catch.
        return "";
    }
}

// The office processes (soffice.bin) whose command line holds `text`.
inline std::vector<pid_t> OfficesWith(const std::string& text) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            ProcFile(entry.path() / "comm").rfind("soffice.bin", 0) == 0 &&
            ProcFile(entry.path() / "cmdline").find(text) != std::string::npos) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

// False once the process has ended (a zombie has: only its entry waits for
// its parent).
inline bool Alive(pid_t pid) {
    const auto stat = ProcFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

}  // namespace zorv::testing
