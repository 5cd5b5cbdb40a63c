// The program's folder and the look-up of files in it.  Users and installers
// name the program's files in any mix of upper and lower case, so a path is
// matched without regard to the case of ASCII letters: every component is
// looked up in its folder, an exact match first, and the real path found is
// the one to open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// The program's folder for an executable at `executable`: its folder without
// a trailing "/".  An executable in the root folder gives the empty text, so
// AppFolder + "/" + file name is right everywhere.
std::string AppFolderOf(const std::filesystem::path& executable);

// Sets `appFolder` to the program's folder of the running executable: its own
// folder when that holds the program's files, else the installed layout's
// (RunningProgramFolders in base/program_folders.h).  Throws
// ZorvError(76) when the system cannot tell where the executable lies.
void SetAppFolder(std::string& appFolder);

// The real path of the entry that `path` names when the case of ASCII letters
// is disregarded in every component, preferring exact matches (and among
// several inexact ones the first name in byte order).  Empty when there is no
// such entry or a folder on the way cannot be listed.
std::optional<std::filesystem::path> FindPathIgnoringCase(std::string_view path);

// Replaces the caller's `path` by its upper-case form without surrounding
// blanks, then tells whether a file (anything but a folder) is there, names
// matched without regard to case.  The empty text is false without asking the
// file system; any failure of the look-up counts as "not there".  Open the
// file through FindPathIgnoringCase.
bool FileExists(std::string& path);

// A file name claimed before anything is written under it: the file is made
// new and empty (never through a link, never over anything of that name), so
// that two programs choosing names in one folder never pick the same one.
// Unless kept, the file goes again when the reservation is released or
// destroyed, but only while it is still the file made here.
class FileReservation {
  public:
    FileReservation() = default;
    ~FileReservation() { Release(); }
    FileReservation(const FileReservation&) = delete;
    FileReservation& operator=(const FileReservation&) = delete;

    // Makes `path`; 0 when it was made, else the errno (EEXIST: the name is
    // taken).  A reservation held before is released first.
    int Reserve(const std::string& path);
    // What was written into the file is to stay: it is no longer removed.
    void Keep() noexcept;
    // Removes the file made by Reserve unless it was kept or is no longer the
    // same file.
    void Release() noexcept;

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

}  // namespace zorv
