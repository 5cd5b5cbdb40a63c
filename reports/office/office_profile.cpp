/*
 * Works out the installed office's product version and keeps, for each full version, one seed user
 * profile that new instance profiles are copied from. The version comes from the installation's
 * main.xcd, or else from running soffice --version in a bounded wait, and is cached per program
 * path under a mutex. MakeSeed runs an office on a fresh instance folder until it quits, appends
 * the ooSetupLastVersion item to registrymodifications.xcu, writes a marker, and renames the
 * folder to seed-<full version>. PrepareProfile checks that seed with SeedIsSound, makes it when
 * needed, and copies its user installation into the new profile folder.
 */
#include "reports/office/office_profile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "reports/office/office_process.h"

extern char** environ;

namespace zorv::office {

namespace fs = std::filesystem;

namespace {

constexpr char kSeedPrefix[] = "seed-";
// Beside the seed's user installation: what the seed was made for.
constexpr char kMarkerFile[] = "seed-version";
// First line of the marker; SeedIsSound compares the whole marker file, so changing this text
// makes every existing seed fail and be made again.
constexpr char kMarkerFormat[] = "zorv office seed 1";
constexpr char kRegistryFile[] = "registrymodifications.xcu";

// A missing or unreadable file gives an empty string, because the stream fails and the iterator
// range is then empty.
std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Digits and dots only, with no dot at either end: "7.4" and "7" pass, ".4" and "7.4." fail, and
// "7..4" passes.
bool IsVersionText(std::string_view text) {
    return !text.empty() && text.front() != '.' && text.back() != '.' &&
           text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The major and minor parts of "7.4.7.2".
std::string MajorMinor(std::string_view full) {
    const auto first = full.find('.');
    if (first == std::string_view::npos) {
        return std::string(full);
    }
    return std::string(full.substr(0, full.find('.', first + 1)));
}

// The text of the first <value> inside the <prop oor:name="NAME"> element
// that starts in `text`, or nothing.
std::optional<std::string> PropValue(std::string_view text, std::string_view name) {
    // The closing quote is part of the pattern, so a search for "ooSetupVersion" does not stop at
    // "ooSetupVersionAboutBox".
    const std::string open = "<prop oor:name=\"" + std::string(name) + "\"";
    const auto prop = text.find(open);
    if (prop == std::string_view::npos) {
        return std::nullopt;
    }
    const auto end = text.find("</prop>", prop);
    const auto value = text.find("<value>", prop);
    // A <value> found after this prop's </prop> belongs to a later element, so it is not taken;
    // with no </prop> at all, any later <value> is accepted.
    if (value == std::string_view::npos || (end != std::string_view::npos && value > end)) {
        return std::nullopt;
    }
    const auto start = value + std::string_view("<value>").size();
    const auto close = text.find("</value>", start);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(text.substr(start, close - start));
}

// Runs `program` with `arguments` (no shell, in a process group of its own)
// and returns what it writes on standard output, or nothing when it cannot be
// started or does not end within `timeout` (it is killed then).
std::optional<std::string> ProgramOutput(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         std::chrono::milliseconds timeout) {
    int pipeEnds[2];
    // Both ends are close-on-exec, so the child keeps only the copy dup'd onto its standard
    // output; its standard input and error are /dev/null.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    try {
        pid = SpawnInOwnGroup(program, arguments, actions);
    } catch (const std::system_error&) {
        // Not there, or not a program: there is no output to read.
    }
    // The parent's own write end must be closed after spawning, or it would stay a writer and read
    // would never see end-of-file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // pid stays -1 when SpawnInOwnGroup threw.
    if (pid < 0) {
        ::close(pipeEnds[0]);
        return std::nullopt;
    }

    std::string output;
    bool ended = false;
    // One deadline bounds the whole run, not each poll; each poll waits only for what is left.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // Zero is a timeout and a negative result is a poll error other than EINTR; either way
        // ended stays false and the output is dropped.
        if (ready <= 0) {
            break;
        }
        char buffer[4096];
        const auto count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes means end-of-file; a read error other than EINTR is treated the same way.
        if (count <= 0) {
            ended = true;  // every writer has closed it
            break;
        }
        output.append(buffer, static_cast<std::size_t>(count));
        // Past 64 KiB the loop stops with ended false, so nothing is returned.
        if (output.size() > 65536) {
            break;  // no version text is that long
        }
    }
    ::close(pipeEnds[0]);
    // What the program started goes with it.
    ::kill(-pid, SIGKILL);
    // Reaping the child leaves no zombie; its exit status is not examined, so output from a
    // failing program is still returned.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ended) {
        return std::nullopt;
    }
    return output;
}

std::string FolderNamePart(const std::string& text) {
    std::string name;
    for (const char c : text) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '.' || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name;
}

std::string MarkerText(const ProductVersion& version) {
    return std::string(kMarkerFormat) + "\n" + version.version + "\n" + version.full + "\n";
}

std::string RandomSuffix() {
    std::random_device random;
    char suffix[16];
    // 24 random bits as six zero-padded lowercase hex digits, e.g. 0xa3f1 gives "00a3f1".
    std::snprintf(suffix, sizeof suffix, "%06x", random() & 0xFFFFFFu);
    return suffix;
}

// Takes `folder` out of the way under a name the stale-office clean-up removes
// should this process die first, then removes it.
void Discard(const fs::path& folder) {
    // The aside name lies in the same parent, so the rename stays on one file system; when the
    // rename fails nothing is removed, and errors are not reported.
    const auto aside =
        folder.parent_path() / ("discarded-" + std::to_string(::getpid()) + "-" + RandomSuffix());
    std::error_code ec;
    fs::rename(folder, aside, ec);
    if (!ec) {
        fs::remove_all(aside, ec);
    }
}

// The user installation inside a seed folder.
fs::path SeedUserInstallation(const fs::path& seed) {
    // PrepareProfile copies only this subfolder, so the marker beside it never reaches an
    // instance.
    return seed / "user";
}

}  // namespace

// Walks each component-data element in turn; nothing is returned when the text ends without a
// match or an element lacks its '>' or closing tag.
std::optional<ProductVersion> ProductVersionFromRegistry(std::string_view mainXcd) {
    // The data (not the schema) of org.openoffice.Setup.
    std::size_t from = 0;
    for (;;) {
        const auto component = mainXcd.find("<oor:component-data", from);
        if (component == std::string_view::npos) {
            return std::nullopt;
        }
        const auto tagEnd = mainXcd.find('>', component);
        const auto end = mainXcd.find("</oor:component-data>", component);
        if (tagEnd == std::string_view::npos || end == std::string_view::npos) {
            return std::nullopt;
        }
        const auto tag = mainXcd.substr(component, tagEnd - component);
        // The next search starts at this element's closing tag, so each element is looked at once.
        from = end;
        if (tag.find("oor:name=\"Setup\"") == std::string_view::npos ||
            tag.find("oor:package=\"org.openoffice\"") == std::string_view::npos) {
            continue;
        }
        // data starts at the opening tag's '>' and runs to the closing tag.
        const auto data = mainXcd.substr(tagEnd, end - tagEnd);
        const auto product = data.find("<node oor:name=\"Product\"");
        if (product == std::string_view::npos) {
            continue;
        }
        const auto node = data.substr(product);
        const auto version = PropValue(node, "ooSetupVersion");
        if (!version || !IsVersionText(*version)) {
            continue;
        }
        // Without a usable about-box value, full repeats the short one, e.g. {"7.4", "7.4"}.
        auto full = PropValue(node, "ooSetupVersionAboutBox");
        if (!full || !IsVersionText(*full)) {
            full = version;
        }
        return ProductVersion{*version, *full};
    }
}

std::optional<ProductVersion> ProductVersionFromOutput(std::string_view output) {
    std::size_t at = 0;
    while (at < output.size()) {
        const auto start = output.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) {
            break;
        }
        auto end = output.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        const auto word = output.substr(start, end - start);
        if (IsVersionText(word) && word.find('.') != std::string_view::npos) {
            return ProductVersion{MajorMinor(word), std::string(word)};
        }
        at = end;
    }
    return std::nullopt;
}

std::optional<ProductVersion> InstalledProductVersion(const std::string& soffice,
                                                      std::chrono::milliseconds timeout) {
    // The lock covers only the map, so two threads may both work out the same version; emplace
    // then keeps the first. Failures are not cached, so a later call tries again.
    static std::mutex mutex;
    static std::map<std::string, ProductVersion> known;
    {
        const std::lock_guard lock(mutex);
        if (const auto found = known.find(soffice); found != known.end()) {
            return found->second;
        }
    }
    std::optional<ProductVersion> version;
    std::error_code ec;
    // soffice lies in the installation's program/ folder; /usr/bin/soffice
    // is a link to it.
    const auto program = fs::canonical(soffice, ec);
    if (!ec) {
        // E.g. /usr/lib/libreoffice/program/soffice leads to
        // /usr/lib/libreoffice/share/registry/main.xcd.
        const auto registry =
            program.parent_path().parent_path() / "share" / "registry" / "main.xcd";
        if (fs::is_regular_file(registry, ec)) {
            version = ProductVersionFromRegistry(ReadWholeFile(registry));
        }
    }
    if (!version) {
        if (const auto output = ProgramOutput(soffice, {"--version"}, timeout)) {
            version = ProductVersionFromOutput(*output);
        }
    }
    if (version) {
        const std::lock_guard lock(mutex);
        known.emplace(soffice, *version);
    }
    return version;
}

bool IsSeedFolderName(const std::string& name) {
    // A match only at position 0, so "old-seed-7.4" is not a seed name.
    return name.rfind(kSeedPrefix, 0) == 0;
}

fs::path SeedFolder(const fs::path& root, const ProductVersion& version) {
    // Named by the full version, so two builds sharing "7.4" get separate seeds.
    return root / (kSeedPrefix + FolderNamePart(version.full));
}

bool ProfileHoldsVersion(const fs::path& userInstallation, const std::string& version) {
    // A missing file reads as empty, which gives false.
    const auto registry = ReadWholeFile(userInstallation / "user" / kRegistryFile);
    // The office writes one item a line, as we do.
    std::size_t start = 0;
    while (start < registry.size()) {
        auto end = registry.find('\n', start);
        if (end == std::string::npos) {
            end = registry.size();
        }
        const std::string_view line(registry.data() + start, end - start);
        // The item path and the prop must share one line, which is why MakeSeed writes its item as
        // a single line; a nullopt from PropValue never equals `version`.
        if (line.find("oor:path=\"/org.openoffice.Setup/Product\"") != std::string_view::npos &&
            PropValue(line, "ooSetupLastVersion") == version) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool SeedIsSound(const fs::path& seed, const ProductVersion& version) {
    return ReadWholeFile(seed / kMarkerFile) == MarkerText(version) &&
           ProfileHoldsVersion(SeedUserInstallation(seed), version.version);
}

void MakeSeed(const fs::path& root, const std::string& soffice, const ProductVersion& version,
              std::chrono::milliseconds timeout) {
    // Only digit-and-dot versions go into the registry item, the marker and the folder name.
    if (!IsVersionText(version.version)) {
        throw std::runtime_error("no seed profile for the office version '" + version.version +
                                 "'");
    }
    // Made in an instance folder of its own: should this process die while
    // making it, the next start cleans it up as any stale office.
    InstanceFolder builder(root);
    // Runs folder.Remove() on every way out of MakeSeed, whether it returns or throws.
    struct RemoveUnlessPlaced {
        InstanceFolder& folder;
        ~RemoveUnlessPlaced() { folder.Remove(); }
    } removeUnlessPlaced{builder};

    const auto profile = builder.profile();
    {
        OfficeProcess office;
        // --terminate_after_init lets the office quit once its profile is set up; WaitForExit
        // bounds that by `timeout`.
        office.Start(soffice,
                     {UserInstallationArgument(profile), "--headless", "--norestore", "--nologo",
                      "--nodefault", "--nolockcheck", "--terminate_after_init"},
                     builder.log());
        const bool ended = office.WaitForExit(timeout);
        // Killing the office and ending every process named with this profile happen even when it
        // ended in time, so no office still writes the profile while it is edited below.
        office.Kill();
        EndProcessesWithArgument(UserInstallationArgument(profile));
        RemoveOfficeSocketFiles(profile, builder.pipeName());
        if (!ended) {
            throw std::runtime_error("the office did not set up its profile in time");
        }
    }

    const auto registry = profile / "user" / kRegistryFile;
    auto text = ReadWholeFile(registry);
    // The item goes just before the last </oor:items>, ending with a newline so
    // ProfileHoldsVersion sees it as one line.
    const auto close = text.rfind("</oor:items>");
    if (close == std::string::npos) {
        throw std::runtime_error("the office wrote no configuration in " + registry.string());
    }
    text.insert(close,
                "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" +
                    version.version + "</value></prop></item>\n");
    {
        std::ofstream out(registry, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            throw std::system_error(errno, std::generic_category(), registry.string());
        }
    }
    // Reads the file back from disk, so a write that left other text in it still fails here.
    if (!ProfileHoldsVersion(profile, version.version)) {
        throw std::runtime_error("the seed profile does not hold the office version");
    }
    std::error_code ec;
    fs::remove(builder.path() / "client", ec);
    fs::remove(builder.log(), ec);
    {
        // The marker is written only after the profile checks pass.
        std::ofstream marker(builder.path() / kMarkerFile, std::ios::binary | std::ios::trunc);
        marker << MarkerText(version);
        if (!marker.flush()) {
            throw std::system_error(errno, std::generic_category(),
                                    (builder.path() / kMarkerFile).string());
        }
    }

    const auto seed = SeedFolder(root, version);
    // symlink_status makes a dangling link at that name count as present, so it is discarded too.
    if (fs::exists(fs::symlink_status(seed, ec))) {
        if (SeedIsSound(seed, version)) {
            // The guard then removes the builder folder.
            return;  // another process was quicker
        }
        Discard(seed);
    }
    // Atomic: the seed is there whole or not at all.  A folder another
    // process renamed into place first stays.
    if (::rename(builder.path().c_str(), seed.c_str()) != 0 && errno != EEXIST &&
        errno != ENOTEMPTY) {
        // EEXIST or ENOTEMPTY means a non-empty folder already took the name; that one stays.
        throw std::system_error(errno, std::generic_category(), "cannot place " + seed.string());
    }
    // Seeds of other versions of the office are of no more use.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        // Every seed folder other than this one is discarded; errors while listing the root are
        // ignored.
        const auto name = entry.path().filename().string();
        if (IsSeedFolderName(name) && entry.path() != seed) {
            Discard(entry.path());
        }
    }
}

bool PrepareProfile(const fs::path& root, const std::string& soffice,
                    const fs::path& userInstallation, std::chrono::milliseconds timeout) {
    // The version lookup uses its own default timeout; `timeout` bounds only making the seed.
    const auto version = InstalledProductVersion(soffice);
    if (!version || !IsVersionText(version->version)) {
        return false;
    }
    const auto seed = SeedFolder(root, *version);
    try {
        if (!SeedIsSound(seed, *version)) {
            MakeSeed(root, soffice, *version, timeout);
        }
        // fs::copy without overwrite options throws when the target already holds a file of the
        // same name; that throw lands in the catch below.
        fs::copy(SeedUserInstallation(seed), userInstallation, fs::copy_options::recursive);
        // Checked again on the copy, so a copy that lacks the value is not used.
        if (ProfileHoldsVersion(userInstallation, version->version)) {
            return true;
        }
    } catch (const std::exception&) {
        // No seed: a new profile, as the office would have without one.
    }
    std::error_code ec;
    // On any failure the folder is removed whole, so the office makes a new profile there.
    fs::remove_all(userInstallation, ec);
    return false;
}

}  // namespace zorv::office
