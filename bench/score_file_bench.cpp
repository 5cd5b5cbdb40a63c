// `zorv score --output none --json` as a user runs it, on generated examinee
// files of growing size (10, 100 and 1,000 MB of valid records unless sizes
// are given): wall time and peak memory (RSS) of the whole process for each,
// beside the time `cat` takes to read the same file (the floor of reading it)
// measured in the same run.  Goals: time growing linearly with the file, and
// a peak RSS under 400 MB at 1,000 MB.
//
//   build/release/bench/score_file_bench [MB ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "examinee/record_layout.h"
#include "tools/examinee_generator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Measure {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs `arguments` with standard output and error into `output` and measures
// it as a whole.
Measure RunMeasured(const std::vector<std::string>& arguments, const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Measure measure;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return measure;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    measure.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measure.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    measure.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return measure;
}

// A file of at least `megabytes` MB of valid records, each with its own ID.
std::size_t WriteExamineeFile(const fs::path& path, std::size_t megabytes) {
    const auto batch = zorv::tools::GenerateValidRecords(10000, 11);
    std::ofstream out(path, std::ios::binary);
    const std::size_t target = megabytes * 1000 * 1000;
    std::size_t written = 0;
    std::size_t records = 0;
    char id[16];
    while (written < target) {
        auto record = batch[records % batch.size()];
        std::snprintf(id, sizeof id, "%09zu", 100000000 + records);
        zorv::tools::PutField(record, zorv::record::kId, id);
        out << record << "\r\n";
        written += record.size() + 2;
        ++records;
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int i = 1; i < argc; ++i) {
        sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {10, 100, 1000};
    }
    const fs::path folder =
        fs::temp_directory_path() / ("zorv-score-file-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder / "settings");
    ::setenv("ZORV_SETTINGS_DIR", (folder / "settings").c_str(), 1);

    std::printf("%8s %10s %10s %10s %12s %12s %10s\n", "MB", "records", "zorv s", "s per MB",
                "peak RSS MB", "cat s (ref)", "status");
    for (const auto megabytes : sizes) {
        const auto file = folder / "exams.dat";
        const auto records = WriteExamineeFile(file, megabytes);
        const auto reference = RunMeasured({"/bin/cat", file.string()}, "/dev/null");
        const auto zorv = RunMeasured({ZORV_BINARY, "score", file.string(), "--output", "none",
                                       "--json", (folder / "exams.json").string()},
                                      (folder / "messages.txt").string());
        std::printf("%8zu %10zu %10.2f %10.4f %12.1f %12.2f %10d\n", megabytes, records,
                    zorv.seconds, zorv.seconds / static_cast<double>(megabytes), zorv.peakMegabytes,
                    reference.seconds, zorv.status);
        std::fflush(stdout);
        fs::remove(file);
        fs::remove(folder / "exams.json");
    }
    fs::remove_all(folder);
    return 0;
}
