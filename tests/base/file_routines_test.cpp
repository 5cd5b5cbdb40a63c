/*
 * Tests path helpers and two scoped file types. AppFolderOf and SetAppFolder take the running
 * executable's folder, and FolderOfPath cuts at the last slash. FileExists and
 * FindPathIgnoringCase find regular files whatever the letter case. FileReservation makes a new
 * empty file exclusively and removes it on release unless kept. TemporaryFolder makes an
 * owner-only folder under TMPDIR that goes away with its contents.
 */
#include "base/file_routines.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/general_utility.h"
#include "base/temporary_folder.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(AppFolder, IsTheExecutablesFolderWithoutATrailingSlash) {
    EXPECT_EQ(AppFolderOf("/opt/zorv/zorv"), "/opt/zorv");
    EXPECT_EQ(AppFolderOf("/usr/lib/zorv/bin/zorv"), "/usr/lib/zorv/bin");
    // At the root the folder is the empty text, so AppFolder + "/" + name works.
    EXPECT_EQ(AppFolderOf("/zorv"), "");

    // Starts as a marker, so the check proves SetAppFolder overwrote it with the parent of
    // /proc/self/exe.
    std::string appFolder = "unset";
    SetAppFolder(appFolder);
    EXPECT_EQ(appFolder, fs::read_symlink("/proc/self/exe").parent_path().string());
}

TEST(FolderOfPath, EverythingBeforeTheLastSlashAndTheRootAsSlash) {
    // A name with no slash comes back whole, and a trailing slash is cut like any other last
    // slash: /home/ann/exams/ gives /home/ann/exams.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/home/ann/exams/spring.dat", "/home/ann/exams"},
        {"/exams.dat", "/"},
        {"/", "/"},
        {"exams.dat", "exams.dat"},
        {"", ""},
        {"exams/spring.dat", "exams"},
        {"/home/ann/exams/", "/home/ann/exams"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    }
}

class FileLookUp : public ::testing::Test {
  protected:
    void SetUp() override {
        // The mixed-case names let the lookups below use spellings that differ from them only in
        // case.
        fs::create_directories(dir.path() / "Program Folder");
        dir.Write("Program Folder/OccData.mdb", "db");
        dir.Write("Program Folder/User Agreement.rtf", "rtf");
    }
    std::string Path(const std::string& relative) const { return (dir.path() / relative).string(); }
    TempDir dir;
};

TEST_F(FileLookUp, FindsAFileInAnyCaseAndHandsBackTheTrimmedUpperCasePath) {
    // Surrounding spaces and lower case go in, and FileExists rewrites the path it is given by
    // reference.
    std::string path = "  " + dir.path().string() + "/program folder/occdata.mdb  ";
    EXPECT_TRUE(FileExists(path));
    std::string upper = dir.path().string() + "/PROGRAM FOLDER/OCCDATA.MDB";
    // Only ASCII letters are raised, the temporary folder's own part included, to build the
    // rewritten path expected.
    for (auto& c : upper) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    EXPECT_EQ(path, upper);
    // The upper-case path it hands back still finds the file, and the real
    // path is the one to open.
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(FindPathIgnoringCase(path), fs::path(Path("Program Folder/OccData.mdb")));
}

TEST_F(FileLookUp, FoldersEmptyTextsAndMissingFilesAreNotFiles) {
    // A folder, blank text, an absent file, a missing parent and a path through a file all give
    // false.
    const std::string cases[] = {Path("Program Folder"),
                                 "",
                                 "   ",
                                 Path("Program Folder/Help.hlp"),
                                 Path("Missing Folder/OccData.mdb"),
                                 Path("Program Folder/OccData.mdb/inside")};
    for (const auto& c : cases) {
        std::string path = c;
        EXPECT_FALSE(FileExists(path)) << c;
    }
}

TEST_F(FileLookUp, ExactNamesComeFirstAndLinksAreFollowed) {
    // Two files differ only in case, and each exact spelling finds its own file.
    dir.Write("Program Folder/help.hlp", "lower");
    dir.Write("Program Folder/HELP.HLP", "upper");
    EXPECT_EQ(FindPathIgnoringCase(Path("Program Folder/help.hlp")),
              fs::path(Path("Program Folder/help.hlp")));
    EXPECT_EQ(FindPathIgnoringCase(Path("Program Folder/HELP.HLP")),
              fs::path(Path("Program Folder/HELP.HLP")));
    // Neither name matches exactly: the first in byte order.
    EXPECT_EQ(FindPathIgnoringCase(Path("program folder/Help.Hlp")),
              fs::path(Path("Program Folder/HELP.HLP")));

    // A link to a real file counts as a file even under another case, while a link to nothing does
    // not.
    fs::create_symlink(Path("Program Folder/OccData.mdb"), Path("link.mdb"));
    fs::create_symlink(Path("nowhere.mdb"), Path("broken.mdb"));
    std::string link = Path("LINK.MDB");
    EXPECT_TRUE(FileExists(link));
    std::string broken = Path("broken.mdb");
    EXPECT_FALSE(FileExists(broken));
}

TEST_F(FileLookUp, RelativePathsStartAtTheCurrentFolder) {
    const auto previous = fs::current_path();
    fs::current_path(dir.path());
    // A relative path gives a relative result with each part in its real case: PROGRAM FOLDER/user
    // agreement.RTF gives Program Folder/User Agreement.rtf.
    const auto found = FindPathIgnoringCase("PROGRAM FOLDER/user agreement.RTF");
    fs::current_path(previous);
    EXPECT_EQ(found, fs::path("Program Folder/User Agreement.rtf"));
}

TEST(FileReservation, ANameIsTakenOnceAndGoesAgainUnlessKept) {
    TempDir dir;
    const auto path = (dir.path() / "100000000.doc").string();
    FileReservation first;
    // Reserve returns 0 or an errno value, and success leaves an empty regular file at the name.
    ASSERT_EQ(first.Reserve(path), 0);
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    // Another program choosing the same name finds it taken.
    FileReservation second;
    EXPECT_EQ(second.Reserve(path), EEXIST);
    EXPECT_FALSE(second.held());
    // What the save wrote into the reserved file goes with it unless kept.
    dir.Write("100000000.doc", "half a report");
    // Release removes the file even though it now holds content.
    first.Release();
    EXPECT_FALSE(fs::exists(path));
    {
        FileReservation kept;
        ASSERT_EQ(kept.Reserve(path), 0);
        dir.Write("100000000.doc", "the report");
        // Keep leaves the file in place when the reservation is destroyed.
        kept.Keep();
    }
    EXPECT_EQ(fs::file_size(path), std::string("the report").size());
}

TEST(FileReservation, NeverGoesThroughALinkNorRemovesAFileItDidNotMake) {
    TempDir dir;
    const auto target = dir.path() / "elsewhere.doc";
    const auto link = dir.path() / "planted.doc";
    fs::create_symlink(target, link);
    FileReservation reservation;
    // A symbolic link at the name counts as taken, and its target is not created; a missing parent
    // folder gives ENOENT.
    EXPECT_EQ(reservation.Reserve(link.string()), EEXIST);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(reservation.Reserve((dir.path() / "missing" / "x.doc").string()), ENOENT);

    // A file put in the reserved one's place by someone else stays.
    const auto path = dir.path() / "200000000.doc";
    ASSERT_EQ(reservation.Reserve(path.string()), 0);
    // The reserved file is swapped for another at the same name, and Release then leaves that one
    // alone.
    fs::remove(path);
    dir.Write("200000000.doc", "someone else's");
    reservation.Release();
    EXPECT_TRUE(fs::exists(path));
}

// Made under $TMPDIR, for its user alone, and gone with what it holds.
TEST(TemporaryFolder, PrivateUnderTmpdirAndRemovedWithItsFiles) {
    TempDir dir;
    // TMPDIR is saved and then restored, or unset if it was unset, so later tests see the
    // environment as before.
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    fs::path made;
    {
        TemporaryFolder folder("zorv-test-");
        made = folder.path();
        EXPECT_EQ(made.parent_path(), dir.path());
        EXPECT_EQ(made.filename().string().rfind("zorv-test-", 0), 0u);
        // owner_all alone means read, write and search for the owner and nothing for group or
        // others.
        EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
        fs::create_directory(made / "inner");
        std::ofstream(made / "inner" / "part.pdf") << "a part";
    }
    // Leaving the scope removed the folder together with its nested folder and file.
    EXPECT_FALSE(fs::exists(made));
    if (before != nullptr) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}

}  // namespace
}  // namespace zorv
