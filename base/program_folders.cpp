/*
 * Decides where the program's files and the user's files lie. LocateProgramFolders derives the
 * executable's folder and the installed folder from the executable's path, then picks the first
 * one that holds the marker file. RunningProgramFolders feeds it the path read from
 * /proc/self/exe. UserFilesFolder and UserFilesFolderFor choose between the program's folder and
 * HomeFolder, depending on whether the installed layout was found.
 */
#include "base/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/error.h"
#include "base/file_routines.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

std::string WithoutTrailingSlash(std::string folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

bool HoldsProgramFiles(const std::string& folder) {
    // The marker is looked up without regard to case and must be a regular file; a folder of that
    // name does not count.
    const auto found = FindPathIgnoringCase(folder + "/" + kProgramFilesMarker);
    std::error_code ec;
    return found && fs::is_regular_file(*found, ec);
}

}  // namespace

ProgramFolders LocateProgramFolders(const fs::path& executable) {
    ProgramFolders folders;
    folders.executableFolder = AppFolderOf(executable);
    const fs::path installed =
        (fs::path(folders.executableFolder + "/") / kInstalledFilesFolder).lexically_normal();
    folders.installedFolder = WithoutTrailingSlash(installed.string());
    // The executable's folder is tried first, so files beside the executable win over an installed
    // layout.
    if (HoldsProgramFiles(folders.executableFolder)) {
        folders.appFolder = folders.executableFolder;
        folders.found = true;
    } else if (HoldsProgramFiles(folders.installedFolder)) {
        folders.appFolder = folders.installedFolder;
        folders.installed = true;
        folders.found = true;
    } else {
        folders.appFolder = folders.executableFolder;
    }
    return folders;
}

ProgramFolders RunningProgramFolders() {
    std::error_code ec;
    // The link /proc/self/exe leads to the running executable's path.
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec || executable.empty()) {
        throw ZorvError(errors::kPathNotFound,
                        "The folder of the program cannot be found: " + ec.message());
    }
    return LocateProgramFolders(executable);
}

std::string ProgramFilesNotFoundNote(const ProgramFolders& folders) {
    // The root folder, kept as the empty text, is shown as "/".
    const auto shown = [](const std::string& folder) { return folder.empty() ? "/" : folder; };
    return std::string("zorv: the program's files (") + kProgramFilesMarker + ") are in neither '" +
           shown(folders.executableFolder) + "' nor '" + shown(folders.installedFolder) + "'.\n";
}

std::string HomeFolder() {
    // Only an absolute value is used; a relative or empty HOME falls through to the account entry.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return home;
    }
    if (const passwd* account = ::getpwuid(::getuid());
        account != nullptr && account->pw_dir != nullptr && *account->pw_dir == '/') {
        return account->pw_dir;
    }
    return "/";
}

std::string UserFilesFolder(const ProgramFolders& folders) {
    return folders.installed ? HomeFolder() : folders.appFolder;
}

std::string UserFilesFolderFor(const std::string& appFolder) {
    try {
        const ProgramFolders running = RunningProgramFolders();
        // Only the running program's own installed folder maps to the home folder; any other
        // folder is returned as it is.
        if (running.installed && running.appFolder == appFolder) {
            return UserFilesFolder(running);
        }
    } catch (const ZorvError&) {
        // Where the executable lies is unknown: nothing tells it is installed.
    }
    return appFolder;
}

}  // namespace zorv
