// Runs a program as a user would start it (argument vector, no shell) in an
// environment of the test's choosing, with its standard output and error
// caught, and ends it after a time limit.  While it runs, a test may look at
// it (for example at its process tree) or send it signals.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace zorv::testing {

struct ProgramRun {
    bool exited = false;  // ended by exit(); else by `signal`
    int status = -1;
    int signal = 0;
    bool timedOut = false;  // killed at the time limit
    std::string out;
    std::string err;
};

// Changes to this process's environment: a value sets a variable, nothing
// removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

inline std::vector<std::string> ChangedEnvironment(const EnvironmentChanges& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (changes.count(text.substr(0, text.find('='))) == 0) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

// Starts `arguments` and calls `whileRunning` with its process ID every few
// milliseconds until it has ended (or `limit` has passed: then it is killed).
inline ProgramRun RunProgram(std::vector<std::string> arguments, const EnvironmentChanges& changes,
                             std::chrono::milliseconds limit = std::chrono::seconds(60),
                             const std::function<void(pid_t)>& whileRunning = {}) {
    const TempDir outputs;
    const auto outPath = (outputs.path() / "out").string();
    const auto errPath = (outputs.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    auto environment = ChangedEnvironment(changes);
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ProgramRun run;
    EXPECT_EQ(spawned, 0) << arguments[0] << ": " << std::strerror(spawned);
    if (spawned != 0) {
        return run;
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (whileRunning) {
            whileRunning(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = read(outPath);
    run.err = read(errPath);
    return run;
}

// The command names of the processes descended from `root` (its children,
// theirs, and so on), read from /proc.
inline std::set<std::string> DescendantNames(pid_t root) {
    struct Process {
        pid_t parent;
        std::string name;
    };
    std::map<pid_t, Process> processes;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return {};
    }
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0) {
            continue;
        }
        std::ifstream in("/proc/" + std::string(entry->d_name) + "/stat");
        const std::string stat(std::istreambuf_iterator<char>(in), {});
        const auto open = stat.find('(');
        const auto close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) {
            continue;
        }
        // After the name: the state, then the parent's ID.
        const pid_t parent = static_cast<pid_t>(std::atoi(stat.c_str() + close + 4));
        processes[pid] = {parent, stat.substr(open + 1, close - open - 1)};
    }
    closedir(proc);
    std::set<std::string> names;
    std::set<pid_t> tree = {root};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, process] : processes) {
            if (tree.count(process.parent) != 0 && tree.insert(pid).second) {
                names.insert(process.name);
                grew = true;
            }
        }
    }
    return names;
}

}  // namespace zorv::testing
