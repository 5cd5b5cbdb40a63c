/*
 * Checks how LocateProgramFolders finds the folder holding the program's files from an executable
 * path. It also checks the note printed when neither candidate folder has them, where the user's
 * files go, and how HomeFolder falls back. The tests build real layouts in a temporary folder.
 * ScopedEnv changes an environment variable for one block and restores it afterwards, so no test
 * leaves HOME changed for the next. Each table of cases runs in a loop under SCOPED_TRACE, so a
 * failure names its case.
 */
#include "base/program_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    // The old value is saved before anything changes. A null value unsets the variable for the
    // object's life instead of setting it to the empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts the saved value back, or unsets the variable when it had none, so a HOME that was unset
    // before the test is unset after it.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is deleted because two copies would each restore the old value in their destructors.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ProgramFolders, BuildTreeInstalledLayoutAndNeither) {
    TempDir dir;
    const std::string root = dir.path().string();
    // A build tree: the database beside the executable, in any case.
    fs::create_directories(dir.path() / "build/program");
    // The name is spelled occdata.MDB here and OccData.mdb elsewhere, so the check for the
    // database ignores case.
    dir.Write("build/program/occdata.MDB", "x");
    // An installed prefix: bin/zorv with its files in share/zorv.
    fs::create_directories(dir.path() / "usr/bin");
    fs::create_directories(dir.path() / "usr/share/zorv");
    dir.Write("usr/share/zorv/OccData.mdb", "x");
    // Both: the executable's own folder wins.
    fs::create_directories(dir.path() / "both/bin");
    fs::create_directories(dir.path() / "both/share/zorv");
    dir.Write("both/bin/OccData.mdb", "x");
    dir.Write("both/share/zorv/OccData.mdb", "x");
    // Neither: a folder named like the database does not count.
    fs::create_directories(dir.path() / "none/bin/OccData.mdb");

    const struct {
        const char* name;
        const char* executable;
        const char* appFolder;
        bool installed;
        bool found;
    } cases[] = {
        {"build tree", "build/program/zorv", "build/program", false, true},
        {"installed", "usr/bin/zorv", "usr/share/zorv", true, true},
        {"both", "both/bin/zorv", "both/bin", false, true},
        {"neither", "none/bin/zorv", "none/bin", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No executable file is ever written; the result depends only on the path and the folders
        // and files around it.
        const ProgramFolders folders = LocateProgramFolders(dir.path() / c.executable);
        EXPECT_EQ(folders.appFolder, root + "/" + c.appFolder);
        EXPECT_EQ(folders.installed, c.installed);
        EXPECT_EQ(folders.found, c.found);
        EXPECT_EQ(folders.executableFolder, (dir.path() / c.executable).parent_path().string());
    }
}

TEST(ProgramFolders, TheNoteNamesBothFoldersLookedIn) {
    // Nothing exists here. The installed candidate comes from the executable folder's parent plus
    // share/zorv, so /nonexistent-zorv/bin gives /nonexistent-zorv/share/zorv.
    const ProgramFolders folders = LocateProgramFolders("/nonexistent-zorv/bin/zorv");
    EXPECT_FALSE(folders.found);
    EXPECT_EQ(folders.installedFolder, "/nonexistent-zorv/share/zorv");
    EXPECT_EQ(ProgramFilesNotFoundNote(folders),
              "zorv: the program's files (OccData.mdb) are in neither '/nonexistent-zorv/bin' "
              "nor '/nonexistent-zorv/share/zorv'.\n");
    // At the root the executable's folder is the empty text, shown as "/".
    const ProgramFolders atRoot = LocateProgramFolders("/zorv");
    EXPECT_EQ(atRoot.executableFolder, "");
    EXPECT_EQ(atRoot.installedFolder, "/share/zorv");
    EXPECT_NE(ProgramFilesNotFoundNote(atRoot).find("neither '/' nor '/share/zorv'"),
              std::string::npos);
}

TEST(ProgramFolders, AnInstalledProgramKeepsTheUsersFilesInTheHomeFolder) {
    TempDir dir;
    fs::create_directories(dir.path() / "usr/bin");
    fs::create_directories(dir.path() / "usr/share/zorv");
    dir.Write("usr/share/zorv/OccData.mdb", "x");
    fs::create_directories(dir.path() / "build");
    dir.Write("build/OccData.mdb", "x");
    const ScopedEnv home("HOME", "/home/ann");

    const ProgramFolders installed = LocateProgramFolders(dir.path() / "usr/bin/zorv");
    // An installed layout sends the user's files to HOME, while a build tree keeps them in the
    // executable's folder.
    EXPECT_EQ(UserFilesFolder(installed), "/home/ann");
    const ProgramFolders buildTree = LocateProgramFolders(dir.path() / "build/zorv");
    EXPECT_EQ(UserFilesFolder(buildTree), (dir.path() / "build").string());
    // This test program runs from the build tree, so its own folder stays.
    EXPECT_EQ(UserFilesFolderFor("/opt/zorv"), "/opt/zorv");
}

TEST(ProgramFolders, HomeFolderFromTheEnvironmentElseTheAccount) {
    {
        const ScopedEnv home("HOME", "/home/ann");
        EXPECT_EQ(HomeFolder(), "/home/ann");
    }
    // Unset, empty and relative HOME all fall back to an absolute folder; only the leading '/' is
    // checked, not which folder it is.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        const ScopedEnv home("HOME", value);
        const std::string folder = HomeFolder();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.front(), '/');
    }
}

}  // namespace
}  // namespace zorv
