/*
 * Answers questions about paths on top of the case-insensitive look-up. FindEntry trims the
 * caller's text and resolves it, and FolderExists and SplitPath build on that. FilePathInFolder
 * works on text alone, while FolderUnwritableReason asks the file system's status and access
 * rights.
 */
#include "base/folder_routines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "base/file_routines.h"
#include "base/general_utility.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// The real path of the entry that `path` names, as FolderExists finds it.
std::optional<fs::path> FindEntry(std::string& path) {
    // The trimmed text is written back before the look-up, so the caller sees it even when nothing
    // is found.
    path = std::string(TrimBlanks(path));
    if (path.empty()) {
        return std::nullopt;
    }
    return FindPathIgnoringCase(path);
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

bool FolderExists(std::string& path) {
    return FindEntry(path).has_value();
}

SplitPathParts SplitPath(std::string& path) {
    // Wildcards mark a file pattern without asking the file system; the caller's path then keeps
    // its blanks.
    bool namesFile = path.find_first_of("*?") != std::string::npos;
    if (!namesFile) {
        const auto entry = FindEntry(path);
        // A name that is not there yet names a file to be made.
        namesFile = !entry || !IsFolder(*entry);
    }

    SplitPathParts parts;
    if (namesFile) {
        // E.g. "/data/exams/a.dat" gives folder "/data/exams/" and file name "a.dat"; a name
        // without "/" leaves the folder empty.
        const std::size_t lastSlash = path.rfind('/');
        if (lastSlash == std::string::npos) {
            parts.fileName = path;
        } else {
            parts.folder = path.substr(0, lastSlash + 1);
            parts.fileName = path.substr(lastSlash + 1);
        }
    } else {
        parts.folder = path;
        // The folder cannot be empty here: only a found entry reaches this branch, and FindEntry
        // rejects the empty text.
        if (parts.folder.back() != '/') {
            parts.folder += '/';
        }
    }
    return parts;
}

std::string FilePathInFolder(std::string_view folder, std::string_view fileName) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += fileName;
    return path;
}

std::optional<std::string> FolderUnwritableReason(const std::string& folder) {
    std::error_code ec;
    // An empty folder is taken as the root, as FilePathInFolder takes it.
    const auto status = std::filesystem::status(folder.empty() ? "/" : folder, ec);
    // A missing folder is tested before ec, because it also sets ec and has a reason of its own.
    if (status.type() == std::filesystem::file_type::not_found) {
        return "it does not exist";
    }
    if (ec) {
        return "it cannot be reached: " + ec.message();
    }
    if (!std::filesystem::is_directory(status)) {
        return "it is not a folder";
    }
    // Making a file needs both write and search permission on the folder; access checks them with
    // the real user's rights.
    if (::access(folder.empty() ? "/" : folder.c_str(), W_OK | X_OK) != 0) {
        return std::string("it cannot be written: ") + std::strerror(errno);
    }
    return std::nullopt;
}

}  // namespace zorv
