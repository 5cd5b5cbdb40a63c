// "Select Folder Where to Save Reports" on the real main window: where the
// folder chooser opens, its title, what a choice makes of the report folder's
// text and tooltip, and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "app/qt/qt_file_dialogs.h"
#include "base/folder_routines.h"
#include "tests/support/main_window_fixture.h"

namespace zorv::ui {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedFileDialogs;
using testing::ValidRecord;

const QString kTitle = QStringLiteral("Select the Folder For the Score Reports");
const QString kProgramFolder = QString::fromLatin1(ZORV_PROGRAM_DIR);

class ReportFolderTest : public testing::MainWindowFixture {
  protected:
    ReportFolderTest() {
        fs::create_directories(folder.path() / "Reports");
        fs::create_directories(folder.path() / "Other");
    }

    QString Path(const std::string& relative) const {
        return QString::fromStdString(folder.path().string() + "/" + relative);
    }

    // Opens an examinee file in the test's folder, which becomes the report
    // folder.
    void OpenExamineeFile() {
        Open(WriteFile("exams.dat", {ValidRecord("000000011", "ANN", "FIRST")}));
        ASSERT_EQ(window.reportFolderField().text().toStdString(), folder.path().string());
    }

    // Clicks the button, the chooser answering `answer` (nothing: Cancel),
    // and returns what the chooser was asked.
    ScriptedFileDialogs::Request Choose(std::optional<QString> answer) {
        fileDialogs.answers.push_back(std::move(answer));
        fileDialogs.requests.clear();
        window.SelectFolder().click();
        EXPECT_EQ(fileDialogs.requests.size(), 1u);
        return fileDialogs.requests.empty() ? ScriptedFileDialogs::Request{}
                                            : fileDialogs.requests.back();
    }

    void ExpectReportFolder(const QString& expected) {
        EXPECT_EQ(window.reportFolderField().text(), expected);
        EXPECT_EQ(window.reportFolderField().toolTip(), expected);
    }
};

TEST_F(ReportFolderTest, AChoiceBecomesTheReportFolderAndStartsTheNextChoice) {
    OpenExamineeFile();
    EXPECT_EQ(window.reportFolderField().toolTip(), QString());

    const auto first = Choose(Path("Reports"));
    EXPECT_EQ(first.kind, ScriptedFileDialogs::Kind::Folder);
    EXPECT_EQ(first.title, kTitle);
    EXPECT_EQ(first.initialFolder.toStdString(), folder.path().string());
    EXPECT_EQ(first.ownerName, QStringLiteral("MainWindow"));
    ExpectReportFolder(Path("Reports/"));

    // Cancelling a second choice keeps the first; the chooser opened in it.
    const auto second = Choose(std::nullopt);
    EXPECT_EQ(second.initialFolder, Path("Reports"));
    ExpectReportFolder(Path("Reports/"));

    // Reports are saved into the folder whichever form the field holds.
    EXPECT_EQ(FilePathInFolder(window.reportFolderField().text().toStdString(), "000000011.doc"),
              folder.path().string() + "/Reports/000000011.doc");

    // The next Open sets the folder again from the examinee file, and the
    // tooltip follows it.
    OpenExamineeFile();
    EXPECT_EQ(window.reportFolderField().toolTip().toStdString(), folder.path().string());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ReportFolderTest, TheRootIsShownAsASingleSlash) {
    OpenExamineeFile();
    Choose(QStringLiteral("/"));
    ExpectReportFolder(QStringLiteral("/"));
    EXPECT_EQ(Choose(std::nullopt).initialFolder, QStringLiteral("/"));
    ExpectReportFolder(QStringLiteral("/"));
}

TEST_F(ReportFolderTest, AFileChosenCountsForItsFolder) {
    OpenExamineeFile();
    folder.Write("Other/old.doc", "report");
    Choose(Path("Other/old.doc"));
    ExpectReportFolder(Path("Other/"));
}

TEST_F(ReportFolderTest, WithoutAnExistingFolderTheChooserOpensInTheProgramsFolder) {
    // Before any Open the field is empty.
    EXPECT_EQ(Choose(std::nullopt).initialFolder, kProgramFolder);
    ExpectReportFolder(QString());

    // A report folder that is gone with its parent, as on a removed drive.
    window.reportFolderField().setText(Path("Removed/Reports"));
    EXPECT_EQ(Choose(std::nullopt).initialFolder, kProgramFolder);
    EXPECT_EQ(window.reportFolderField().text(), Path("Removed/Reports"));
    EXPECT_TRUE(messages.shown.empty());
}

// The real folder chooser: its title, folder mode and first folder, over the
// main window; a folder chosen there and Cancel.
TEST_F(ReportFolderTest, TheRealChooserIsAskedAndAnswered) {
    QtFileDialogs realDialogs;
    MainWindow real(messages, help, MainWindow::Calls{[](bool) {}},
                    MainWindow::OpenParts{settings, realDialogs, testing::kTestAppFolder},
                    MainWindow::ScoringParts{words, occupations, testing::kTestReportTemplate},
                    kProgramFolder);
    real.show();
    real.reportFolderField().setText(QString::fromStdString(folder.path().string()));

    QString title;
    QString directory;
    QString owner;
    bool folderMode = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        owner = dialog->parentWidget()->objectName();
        folderMode = dialog->fileMode() == QFileDialog::Directory;
        dialog->selectFile(Path("Other"));
        static_cast<QDialog*>(dialog)->accept();
    });
    real.SelectFolder().click();
    EXPECT_EQ(title, kTitle);
    EXPECT_EQ(directory.toStdString(), folder.path().string());
    EXPECT_EQ(owner, QStringLiteral("MainWindow"));
    EXPECT_TRUE(folderMode);
    EXPECT_EQ(real.reportFolderField().text(), Path("Other/"));
    EXPECT_EQ(real.reportFolderField().toolTip(), Path("Other/"));

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        directory = dialog->directory().absolutePath();
        dialog->reject();
    });
    real.SelectFolder().click();
    EXPECT_EQ(directory, Path("Other"));
    EXPECT_EQ(real.reportFolderField().text(), Path("Other/"));
}

}  // namespace
}  // namespace zorv::ui
