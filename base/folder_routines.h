// Folder routines: whether a path names anything, how a path splits into its
// folder and file name, and how a file name is put into a folder.  Paths here
// have no drive letters; "/" separates the parts and the root "/" is the
// top.  Names are matched without regard to the case of ASCII letters, as
// FileExists matches them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// Removes the surrounding blanks from the caller's `path`, then tells whether
// the file system has an entry there: an existing folder or an existing file
// (names matched without regard to case).  False for the empty text and on
// any failure of the look-up.
bool FolderExists(std::string& path);

// The two parts of a path.  `folder` is empty or ends with "/"; `fileName`
// may be empty.
struct SplitPathParts {
    std::string folder;
    std::string fileName;
};

// Splits `path` into its folder and file name.  A path with "*" or "?", a
// path that names nothing yet, and an existing file name a file: the folder
// is everything up to and including the last "/" and the file name the rest.
// An existing folder gives the whole path as the folder, with one "/" added
// unless it ends with one, and an empty file name.  The caller's `path` is
// left without its surrounding blanks when the file system was asked.
SplitPathParts SplitPath(std::string& path);

// `folder`, "/" and `fileName`, without doubling a "/" that `folder` already
// ends with: a folder as the Open command gives it ("/data/exams") and as a
// folder choice gives it ("/data/exams/") name the same file.  An empty
// folder stands for the root, so the file lies in "/".
std::string FilePathInFolder(std::string_view folder, std::string_view fileName);

// Why files cannot be made in `folder` ("it does not exist", "it is not a
// folder", "it cannot be written: Permission denied"), or nothing when they
// can, as far as this user's rights on it tell.
std::optional<std::string> FolderUnwritableReason(const std::string& folder);

}  // namespace zorv
