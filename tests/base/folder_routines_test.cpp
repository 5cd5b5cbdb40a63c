// FolderExists, SplitPath, the joining of a folder and a file name, and the
// report folder's chooser start and choice, on real folders of the test's own.
#include "base/folder_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/report_folder.h"
#include "tests/support/temp_dir.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A folder "Reports" with the file "x.doc" in the test's folder.
class Folders : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "Reports");
        dir.Write("Reports/x.doc", "report");
    }
    std::string Path(const std::string& relative) const {
        return dir.path().string() + "/" + relative;
    }
    TempDir dir;
};

TEST_F(Folders, FolderExistsForFoldersAndFilesInAnyCaseAndTrimsTheCallersPath) {
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {Path("Reports"), true},
        {Path("Reports/"), true},
        {Path("reports"), true},
        {Path("Reports/x.doc"), true},
        {Path("REPORTS/X.DOC"), true},
        {Path("Reports/y.doc"), false},
        {Path("Reports/x.doc/inside"), false},  // a path through a file
        {"/", true},
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(FolderExists(path), c.exists) << c.path;
    }

    std::string padded = "  " + Path("Reports") + "  ";
    EXPECT_TRUE(FolderExists(padded));
    EXPECT_EQ(padded, Path("Reports"));
    std::string missing = " " + Path("Gone") + " ";
    EXPECT_FALSE(FolderExists(missing));
    EXPECT_EQ(missing, Path("Gone"));
}

TEST_F(Folders, SplitPathTellsFoldersFromFiles) {
    const struct {
        std::string path;
        std::string folder;
        std::string fileName;
    } cases[] = {
        // An existing file and one not made yet.
        {Path("Reports/x.doc"), Path("Reports/"), "x.doc"},
        {Path("Reports/y.doc"), Path("Reports/"), "y.doc"},
        // An existing folder, with or without its final "/", in any case.
        {Path("Reports"), Path("Reports/"), ""},
        {Path("Reports/"), Path("Reports/"), ""},
        {Path("REPORTS"), Path("REPORTS/"), ""},
        // A folder that is gone counts as a file in its parent.
        {Path("Gone"), dir.path().string() + "/", "Gone"},
        // The root, and nothing at all.
        {"/", "/", ""},
        {"", "", ""},
        // No "/": the whole text is the file name, and wildcards always name
        // files, whether or not any match.
        {"x.doc", "", "x.doc"},
        {"*.doc", "", "*.doc"},
        {Path("Reports/*.doc"), Path("Reports/"), "*.doc"},
        {Path("Report?"), dir.path().string() + "/", "Report?"},
        // A relative path keeps its leading part.
        {"exams/x.doc", "exams/", "x.doc"},
        // The placeholder a file dialog is answered with.
        {Path("Reports/<<< Do Not Change This Text >>> "), Path("Reports/"),
         "<<< Do Not Change This Text >>>"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        const SplitPathParts parts = SplitPath(path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.fileName, c.fileName) << c.path;
    }

    // The caller's path is left trimmed once the file system was asked.
    std::string padded = "  " + Path("Reports") + " ";
    EXPECT_EQ(SplitPath(padded).folder, Path("Reports/"));
    EXPECT_EQ(padded, Path("Reports"));
}

TEST_F(Folders, BothFormsOfAFolderGiveAUsablePathForSaving) {
    EXPECT_EQ(FilePathInFolder("/data/exams", "000123456.doc"), "/data/exams/000123456.doc");
    EXPECT_EQ(FilePathInFolder("/data/exams/", "000123456.doc"), "/data/exams/000123456.doc");
    EXPECT_EQ(FilePathInFolder("/", "000123456.doc"), "/000123456.doc");
    EXPECT_EQ(FilePathInFolder("", "000123456.doc"), "/000123456.doc");

    // The form the Open command gives and the form a choice gives save into
    // the same folder.
    const std::string openForm = Path("Reports");
    const std::string choiceForm = ChosenReportFolder(Path("Reports"));
    ASSERT_EQ(choiceForm, Path("Reports/"));
    std::ofstream(FilePathInFolder(openForm, "a.doc")) << "a";
    std::ofstream(FilePathInFolder(choiceForm, "b.doc")) << "b";
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Reports" / "a.doc"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Reports" / "b.doc"));
}

TEST_F(Folders, TheChooserStartsInTheReportFolderOrElseInTheProgramsFolder) {
    const std::string programFolder = "/opt/zorv";
    const struct {
        std::string reportFolder;
        std::string start;
    } cases[] = {
        // As the Open command and as a choice leave it.
        {Path("Reports"), Path("Reports")},
        {Path("Reports/"), Path("Reports")},
        // In the case the file system names it.
        {Path("REPORTS"), Path("Reports")},
        {" " + Path("Reports") + " ", Path("Reports")},
        // The root stays the root.
        {"/", "/"},
        // A folder that is gone names a file in its parent, where the chooser
        // opens; when the parent is gone too, the program's folder is left.
        {Path("Gone"), dir.path().string()},
        {Path("Gone/Deeper"), programFolder},
        // Nothing to start from.
        {"", programFolder},
        {"   ", programFolder},
        {"reports-nowhere", programFolder},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportFolderChooserStart(c.reportFolder, programFolder), c.start)
            << c.reportFolder;
    }
}

TEST_F(Folders, AChoiceBecomesItsFolderEndingWithASlash) {
    EXPECT_EQ(ChosenReportFolder(Path("Reports")), Path("Reports/"));
    EXPECT_EQ(ChosenReportFolder(Path("Reports/")), Path("Reports/"));
    EXPECT_EQ(ChosenReportFolder("/"), "/");
    // A file, as a file dialog returns it, counts for its folder.
    EXPECT_EQ(ChosenReportFolder(Path("Reports/x.doc")), Path("Reports/"));
    EXPECT_EQ(ChosenReportFolder(Path("Reports/<<< Do Not Change This Text >>> ")),
              Path("Reports/"));
}

}  // namespace
}  // namespace zorv
