#include "reports/office/office_process.h"

#include <fcntl.h>
#include <rtl/digest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <iterator>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#include "reports/office/office_profile.h"

extern char** environ;

namespace zorv::office {

namespace fs = std::filesystem;

namespace {

constexpr const char* kClientFile = "client";
// A folder without a client file is one being made right now, unless it is
// older than this.
constexpr auto kUnfinishedFolderAge = std::chrono::minutes(1);
// How long a killed office may take to end.
constexpr auto kEndingTimeout = std::chrono::seconds(5);

// The file's text; empty when it cannot be read.  A process's file in /proc
// fails to read (ESRCH) when the process ends during the read, which the
// standard library reports by throwing even without exceptions asked for.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    try {
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

bool IsAllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

struct ClientRecord {
    pid_t pid = 0;
    unsigned long long startTime = 0;
};

std::optional<ClientRecord> ReadClient(const fs::path& folder) {
    std::ifstream in(folder / kClientFile);
    ClientRecord client;
    long long pid = 0;
    if (!(in >> pid >> client.startTime) || pid <= 0) {
        return std::nullopt;
    }
    client.pid = static_cast<pid_t>(pid);
    return client;
}

bool IsStale(const fs::path& folder) {
    if (const auto client = ReadClient(folder)) {
        return ProcessStartTime(client->pid) != client->startTime;
    }
    std::error_code ec;
    const auto written = fs::last_write_time(folder, ec);
    return !ec && fs::file_time_type::clock::now() - written > kUnfinishedFolderAge;
}

void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

fs::path DefaultProfileRoot() {
    if (const char* root = std::getenv("ZORV_OFFICE_PROFILES"); root != nullptr && *root != 0) {
        return fs::absolute(root);
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0) {
        return fs::path(runtime) / "zorv-office";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0) {
        return fs::path(home) / ".cache" / "zorv" / "office";
    }
    return fs::temp_directory_path() / ("zorv-office-" + std::to_string(getuid()));
}

std::optional<unsigned long long> ProcessStartTime(pid_t pid) {
    const auto stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name in brackets may hold blanks and brackets itself.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // Field 22 (start time); the text after the name starts at field 3.
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) {
            return std::nullopt;
        }
    }
    return std::stoull(field);
}

std::string FileUrl(const fs::path& absolutePath) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : absolutePath.string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0x0F];
        }
    }
    return url;
}

std::string UserInstallationArgument(const fs::path& profile) {
    return "-env:UserInstallation=" + FileUrl(profile);
}

std::vector<pid_t> ProcessesWithArgument(const std::string& argument) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const auto name = entry.path().filename().string();
        if (!IsAllDigits(name)) {
            continue;
        }
        const auto commandLine = ReadWholeFile(entry.path() / "cmdline");
        std::size_t start = 0;
        while (start < commandLine.size()) {
            auto end = commandLine.find('\0', start);
            if (end == std::string::npos) {
                end = commandLine.size();
            }
            if (commandLine.compare(start, end - start, argument) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

std::vector<fs::path> OfficeSocketFiles(const fs::path& profile, const std::string& pipeName) {
    // The office hashes its profile URL as UTF-16 code units (little-endian
    // here) and writes each byte of the hash in hex without leading zeros.
    const auto url = FileUrl(profile);
    std::string units;
    for (const char c : url) {
        units += c;  // the URL is plain ASCII after percent-encoding
        units += '\0';
    }
    unsigned char digest[RTL_DIGEST_LENGTH_MD5];
    rtl_digest_MD5(units.data(), static_cast<sal_uInt32>(units.size()), digest, sizeof digest);
    std::string hash;
    char hex[4];
    for (const unsigned char byte : digest) {
        std::snprintf(hex, sizeof hex, "%x", byte);
        hash += hex;
    }
    std::vector<fs::path> files;
    const std::string prefix = "OSL_PIPE_" + std::to_string(getuid()) + "_";
    for (const char* folder : {"/tmp", "/var/tmp"}) {
        files.push_back(fs::path(folder) / (prefix + pipeName));
        files.push_back(fs::path(folder) / (prefix + "SingleOfficeIPC_" + hash));
    }
    return files;
}

void RemoveOfficeSocketFiles(const fs::path& profile, const std::string& pipeName) {
    for (const auto& file : OfficeSocketFiles(profile, pipeName)) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
            status.st_uid == ::getuid()) {
            ::unlink(file.c_str());
        }
    }
}

void EndProcessesWithArgument(const std::string& argument) {
    // A killed process keeps its command line until it has ended.
    const auto deadline = std::chrono::steady_clock::now() + kEndingTimeout;
    for (auto processes = ProcessesWithArgument(argument); !processes.empty();
         processes = ProcessesWithArgument(argument)) {
        for (const pid_t pid : processes) {
            ::kill(pid, SIGKILL);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

InstanceFolder::InstanceFolder(const fs::path& root) {
    if (!fs::exists(root)) {
        fs::create_directories(root);
        fs::permissions(root, fs::perms::owner_all);
    }
    // Profiles hold what the office runs with: only a folder of our own will do.
    struct stat status {};
    if (::lstat(root.c_str(), &status) != 0) {
        ThrowErrno("cannot use the office folder " + root.string());
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        throw std::system_error(
            EPERM, std::generic_category(),
            "the office folder " + root.string() + " is not a folder of this user");
    }
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (;;) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", random() & 0xFFFFFFu);
        path_ = root / (std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + suffix);
        if (::mkdir(path_.c_str(), 0700) == 0) {
            break;
        }
        if (errno != EEXIST) {
            ThrowErrno("cannot make the office folder " + path_.string());
        }
    }
    const auto start = ProcessStartTime(getpid());
    std::ofstream client(path_ / kClientFile);
    client << getpid() << ' ' << start.value_or(0) << '\n';
    if (!client.flush()) {
        ThrowErrno("cannot write " + (path_ / kClientFile).string());
    }
}

std::string InstanceFolder::PipeName(const fs::path& folder) {
    return "zorv-" + folder.filename().string();
}

void InstanceFolder::Remove() noexcept {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

int CleanUpStaleOffices(const fs::path& root) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        // Seed profiles belong to no client (office_profile.h).
        if (!entry.is_directory(ec) || IsSeedFolderName(entry.path().filename().string()) ||
            !IsStale(entry.path())) {
            continue;
        }
        EndProcessesWithArgument(UserInstallationArgument(entry.path() / "user"));
        RemoveOfficeSocketFiles(entry.path() / "user", InstanceFolder::PipeName(entry.path()));
        fs::remove_all(entry.path(), ec);
        ++removed;
    }
    return removed;
}

pid_t SpawnInOwnGroup(const std::string& program, const std::vector<std::string>& arguments,
                      posix_spawn_file_actions_t& actions, char* const* environment) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // Our own descriptors (other offices' pipes among them) stay with us.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
                                   environment != nullptr ? environment : environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        throw std::system_error(result, std::generic_category(), program);
    }
    return pid;
}

OfficeProcess::~OfficeProcess() {
    Kill();
    ReleaseGuard();
}

namespace {

// The guard: a child of ours that waits on a pipe whose only writer is this
// process.  A "release" byte ends it quietly; the end of the pipe without
// one (this process ended, by a crash or a kill as well) makes it kill the
// office's process group.  A parent-death signal would not do: it reaches
// only the launcher, not the office that the launcher starts.  Between fork
// and _exit the child makes only async-signal-safe calls.
constexpr char kReleaseByte = 'q';

[[noreturn]] void GuardMain(int readEnd, pid_t officeGroup) {
    // Away from our terminal's signals and our process group.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        ::sigaction(signal, &ignore, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpgid(0, 0);
    const int pipeEnd = ::fcntl(readEnd, F_DUPFD, 10);
    const int null = ::open("/dev/null", O_RDWR);
    if (pipeEnd < 0 || null < 0) {
        ::kill(-officeGroup, SIGKILL);
        ::_exit(1);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        ::dup2(null, fd);
    }
    ::dup2(pipeEnd, 3);
    // Every other descriptor goes, the write end of this pipe among them.
    ::close_range(4, ~0U, 0);
    char byte = 0;
    ssize_t result = 0;
    while ((result = ::read(3, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (result == 1 && byte == kReleaseByte) {
        ::_exit(0);
    }
    ::kill(-officeGroup, SIGKILL);
    ::_exit(0);
}

}  // namespace

void OfficeProcess::StartGuard() noexcept {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;  // the office runs unguarded; it is still quit as usual
    }
    const pid_t guard = ::fork();
    if (guard == 0) {
        GuardMain(ends[0], pid_);
    }
    ::close(ends[0]);
    if (guard < 0) {
        ::close(ends[1]);
        return;
    }
    guardPid_ = guard;
    guardPipe_ = ends[1];
}

void OfficeProcess::ReleaseGuard() noexcept {
    if (guardPid_ < 0) {
        return;
    }
    const char byte = kReleaseByte;
    while (::write(guardPipe_, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(guardPipe_);
    int status = 0;
    while (::waitpid(guardPid_, &status, 0) < 0 && errno == EINTR) {
    }
    guardPid_ = -1;
    guardPipe_ = -1;
}

void OfficeProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const fs::path& log, const fs::path& temporaryFolder) {
    ReleaseGuard();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    // The environment as ours, with the temporary folder replaced.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (!temporaryFolder.empty() &&
            (variable.starts_with("TMPDIR=") || variable.starts_with("TMP="))) {
            continue;
        }
        variables.emplace_back(variable);
    }
    if (!temporaryFolder.empty()) {
        variables.push_back("TMPDIR=" + temporaryFolder.string());
        variables.push_back("TMP=" + temporaryFolder.string());
    }
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    pid_t pid = -1;
    try {
        pid = SpawnInOwnGroup(program, arguments, actions, envp.data());
    } catch (...) {
        posix_spawn_file_actions_destroy(&actions);
        throw;
    }
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
    reaped_ = false;
    StartGuard();
}

bool OfficeProcess::Running() {
    if (reaped_) {
        return false;
    }
    int status = 0;
    const pid_t result = ::waitpid(pid_, &status, WNOHANG);
    if (result == 0) {
        return true;
    }
    Reaped(result == pid_ ? status : -1);
    return false;
}

void OfficeProcess::Reaped(int status) {
    reaped_ = true;
    if (status < 0) {
        ending_ = "ended unseen";
    } else if (WIFEXITED(status)) {
        ending_ = "exit status " + std::to_string(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        ending_ = "signal " + std::to_string(WTERMSIG(status));
    }
}

std::string OfficeProcess::Ending() const {
    return ending_;
}

bool OfficeProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void OfficeProcess::Kill() noexcept {
    if (reaped_) {
        return;
    }
    // The group is ours while its leader is not reaped.
    ::kill(-pid_, SIGKILL);
    int status = 0;
    pid_t result = -1;
    while ((result = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    Reaped(result == pid_ ? status : -1);
}

}  // namespace zorv::office
