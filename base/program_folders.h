// Where the program's own files lie, and where the user's files go when no
// folder of the user's is known yet.  A build tree, or a copy unpacked as one
// folder, keeps the program's files beside the executable; an installed
// program keeps them in <prefix>/share/zorv beside <prefix>/bin/zorv, a
// folder that belongs to the system and is no place for examinee data.
#pragma once

#include <filesystem>
#include <string>

namespace zorv {

// The file whose presence tells that a folder holds the program's files.
inline constexpr char kProgramFilesMarker[] = "OccData.mdb";
// The program's files of an installed program, from the executable's folder.
inline constexpr char kInstalledFilesFolder[] = "../share/zorv";

struct ProgramFolders {
    // The executable's folder (AppFolderOf).
    std::string executableFolder;
    // <executableFolder>/../share/zorv, without the "..".
    std::string installedFolder;
    // The program's folder (AppFolder): the executable's folder when it holds
    // the marker, else the installed folder when that holds it, else the
    // executable's folder again.
    std::string appFolder;
    // The program's files lie in the installed folder.
    bool installed = false;
    // One of the two folders holds the marker.
    bool found = false;
};

// The folders for an executable at `executable`; names are matched without
// regard to case, as for every program file.
ProgramFolders LocateProgramFolders(const std::filesystem::path& executable);

// The folders of the running executable.  Throws ZorvError(76) when the
// system cannot tell where the executable lies.
ProgramFolders RunningProgramFolders();

// One line for standard error when neither folder holds the program's files:
// it names both folders looked in.
std::string ProgramFilesNotFoundNote(const ProgramFolders& folders);

// The user's home folder: $HOME, else the account's home folder, else "/".
std::string HomeFolder();

// Where the user's files go when no folder of the user's is known: the
// program's folder in a build tree (a developer's or tester's own folder),
// the home folder for an installed program.
std::string UserFilesFolder(const ProgramFolders& folders);

// The same for a program whose folder is `appFolder`: the home folder when
// that is the running program's installed folder, else `appFolder` itself.
std::string UserFilesFolderFor(const std::string& appFolder);

}  // namespace zorv
