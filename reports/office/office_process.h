// The private office processes behind the word-processor instances: one
// profile folder per instance under a per-user root, the office started on
// it, and the clean-up of offices whose client has died.
//
// An instance folder holds the office's user profile ("user/"), its output
// ("office.log") and a "client" file naming the process that started it (PID
// and start time, so a reused PID is not taken for the client).  An office
// counts as stale, and is ended, only when that client is no longer alive.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorv::office {

// The root for instance folders: ZORV_OFFICE_PROFILES when set, else
// $XDG_RUNTIME_DIR/zorv-office, else ~/.cache/zorv/office.
std::filesystem::path DefaultProfileRoot();

// The start time of process `pid` in clock ticks since boot, or nothing when
// there is no such process.
std::optional<unsigned long long> ProcessStartTime(pid_t pid);

// The "file://" URL of an absolute path, with every byte outside the
// unreserved set percent-encoded.
std::string FileUrl(const std::filesystem::path& absolutePath);

// The "-env:UserInstallation=" argument that points an office at `profile`.
std::string UserInstallationArgument(const std::filesystem::path& profile);

// The processes whose command line holds `argument` as one of its words.
std::vector<pid_t> ProcessesWithArgument(const std::string& argument);
// Kills those processes and waits (a few seconds at most) until they have
// ended.  Zombies no longer show their command line, so they do not count.
void EndProcessesWithArgument(const std::string& argument);

// The socket files an office on `profile` listening on `pipeName` leaves in
// the system's temporary folder: its own pipe and its single-instance pipe
// (named after an MD5 hash of the profile's URL).  The office does not remove
// them when it ends.
std::vector<std::filesystem::path> OfficeSocketFiles(const std::filesystem::path& profile,
                                                     const std::string& pipeName);
// Removes those of them that are sockets of this user.
void RemoveOfficeSocketFiles(const std::filesystem::path& profile, const std::string& pipeName);

// Starts `program` with `arguments` (no shell) in a process group of its own,
// no signal blocked and every signal at its default.  `actions` set up the
// child's standard descriptors; every descriptor from 3 on is closed.  The
// child gets `environment` (a null-ended list), or ours when it is null.
// Returns the PID; throws std::system_error when the program cannot start.
pid_t SpawnInOwnGroup(const std::string& program, const std::vector<std::string>& arguments,
                      posix_spawn_file_actions_t& actions, char* const* environment = nullptr);

// One instance folder, owned by this process: made in the constructor,
// removed with everything in it by Remove().
class InstanceFolder {
  public:
    // Makes a new folder under `root` (made with mode 0700 when missing) and
    // records this process as its client.  Throws std::system_error.
    explicit InstanceFolder(const std::filesystem::path& root);

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path profile() const { return path_ / "user"; }
    std::filesystem::path log() const { return path_ / "office.log"; }
    // A pipe name unique to this folder.
    std::string pipeName() const { return PipeName(path_); }
    static std::string PipeName(const std::filesystem::path& folder);

    void Remove() noexcept;

  private:
    std::filesystem::path path_;
};

// Ends the office of every instance folder under `root` whose client is no
// longer alive, and removes those folders.  Folders of live clients (this
// process included) and seed profiles are left alone.  Returns how many folders were removed.
int CleanUpStaleOffices(const std::filesystem::path& root);

// The office process started for one instance: the launcher and everything it
// starts run in a process group of their own.
class OfficeProcess {
  public:
    OfficeProcess() = default;
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;
    ~OfficeProcess();

    // Starts `program` with `arguments` (no shell), standard input from
    // /dev/null and both outputs into `log`; with a `temporaryFolder`, the
    // program's TMPDIR (and TMP) is that folder.  A guard process is started
    // beside it that kills the process group when this program ends without
    // releasing the guard, however it ends.  Throws std::system_error when
    // the program cannot be started.
    void Start(const std::string& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& log, const std::filesystem::path& temporaryFolder = {});

    pid_t pid() const { return pid_; }
    // False once the launcher has ended (it is reaped then).
    bool Running();
    // Waits up to `timeout` for the launcher to end; true when it has.
    bool WaitForExit(std::chrono::milliseconds timeout);
    // Kills the whole process group and reaps the launcher.
    void Kill() noexcept;
    // How the launcher ended ("exit status 1", "signal 9"); empty while it runs.
    std::string Ending() const;
    // Ends the guard without letting it kill anything: for when every process
    // of the office is known to have ended.  Kill and the destructor do this.
    void ReleaseGuard() noexcept;
    // For tests: the guard's process, -1 when there is none.
    pid_t guardPid() const { return guardPid_; }

  private:
    void Reaped(int status);
    void StartGuard() noexcept;

    pid_t pid_ = -1;
    bool reaped_ = true;
    std::string ending_;
    pid_t guardPid_ = -1;
    int guardPipe_ = -1;  // its write end: closed unreleased, the guard kills
};

}  // namespace zorv::office
