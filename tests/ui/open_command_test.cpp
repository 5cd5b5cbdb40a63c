// The Open command on the real main window: the dialog, the messages, the
// list, ExamineeCollection, the report folder, the setting and the status
// panel, with every message word for word.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/qt/qt_file_dialogs.h"
#include "tests/support/main_window_fixture.h"

namespace zorv::ui {
namespace {

using testing::BadFormRecord;
using testing::ValidRecord;

// The shared ending of the repeated-ID message; a test puts the count-and-ID sentence before it,
// so the ending opens with the period that closes that sentence.
const char* const kDuplicateTail =
    ".\r\n\r\nYou can stop the application at this point and edit the Examinee Information File "
    "so that the IDs are unique or you can continue.\r\n\r\nIf you elect to continue and elect to "
    "have the application save the reports it generates to the folder you specify, it will save "
    "the first report to the file name containing only the ID number (if that file name has not "
    "already been used to save a report for a different batch of examinees).  Each subsequent "
    "report will be saved to a unique file name using the ID followed by a dash and then a "
    "unique number.  The unique number will start at 1.  The application will take the first "
    "ID-unique number combination which has not yet been used to save reports in the folder "
    "you select.";

// Checks a warning for a record whose test form number is bad: no title, OK and Cancel with OK as
// default, and the name as the list shows it, so BAD FORM appears as "Bad Form".
void ExpectBadFormMessage(const Message& message, const std::string& name, const std::string& id) {
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_EQ(message.title, "");
    EXPECT_EQ(message.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(message.defaultAnswer, MessageAnswer::Ok);
    // The text is compared whole, including the two blanks after "ID:", so any change of wording
    // or spacing fails.
    EXPECT_EQ(message.text, "The test form number (i.e., 1 or 2) for examinee " + name +
                                " (ID:  " + id +
                                ") is missing or incorrect. The examinee cannot be scored "
                                "without this information and will be ignored.");
}

// Open command tests on the main window fixture; each test scripts the dialog answers and message
// replies, then reads back what was asked and shown.
class OpenCommandTest : public testing::MainWindowFixture {
  protected:
    // Three examinees of a first file, loaded.
    std::string LoadFirstFile() {
        // Three records with distinct IDs, so this file alone shows neither warnings nor a
        // repeated-ID message.
        const auto path = WriteFile("first.dat", {ValidRecord("000000011", "ANN", "FIRST"),
                                                  ValidRecord("000000012", "BOB", "SECOND"),
                                                  ValidRecord("000000013", "CAY", "THIRD")});
        Open(path);
        // Tests that build on this file would check nothing useful if it failed to load.
        EXPECT_EQ(window.examineeList().RowCount(), 3);
        // Clearing the messages lets a test see only what its own later Open shows.
        messages.shown.clear();
        return path;
    }

    // Checks every trace of the first file after an Open that must change nothing: rows,
    // collection, path, report folder and tooltip.
    void ExpectFirstFileStillLoaded(const std::string& path) {
        // Each row reads ":ID:Name:UniqueID", where the UniqueID is the ID, a dash and the
        // record's running number, so the second record ends in "-2".
        EXPECT_EQ(Rows(), (std::vector<std::string>{":000000011:Ann First:000000011-1",
                                                    ":000000012:Bob Second:000000012-2",
                                                    ":000000013:Cay Third:000000013-3"}));
        EXPECT_EQ(window.examineeCollection().size(), 3u);
        // ASSERT ends the test before the next line could dereference a null result.
        ASSERT_NE(window.examineeCollection().Find("000000012-2"), nullptr);
        EXPECT_EQ(window.examineeCollection().Find("000000012-2")->lastname(), "SECOND");
        EXPECT_EQ(window.ExamineeFilePath(), path);
        EXPECT_EQ(window.reportFolderField().text().toStdString(), folder.path().string());
        EXPECT_EQ(window.StatusPanel().toolTip().toStdString(), path);
    }
};

// A file of three good, distinct records loads with no message, in file order, with names in mixed
// case.
TEST_F(OpenCommandTest, ValidDistinctRecordsFillTheListInFileOrder) {
    const auto path = WriteFile("spring.dat", {ValidRecord("000123456", "MARY", "SMITH", "J"),
                                               ValidRecord("  987654 ", "JOSE", "MU\xD1OZ"),
                                               ValidRecord("000000001", "", "PRINCE")});
    // A tooltip set beforehand shows that the command replaces it with the file's path.
    window.StatusPanel().setToolTip(QStringLiteral("old tip"));
    // The scripted dialog returns this path to its first request.
    fileDialogs.answers.push_back(QString::fromStdString(path));
    // Load is the start-up path, which asks for a file at once.
    window.Load();

    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Rows(), (std::vector<std::string>{":000123456:Mary J. Smith:000123456-1",
                                                ":000987654:Jose Mu\xF1oz:000987654-2",
                                                ":000000001: Prince:000000001-3"}));
    // After a load nothing is selected and no row is current.
    EXPECT_TRUE(HighlightedRows().empty());
    EXPECT_EQ(window.examineeList().CurrentRow(), -1);
    const auto& collection = window.examineeCollection();
    ASSERT_EQ(collection.size(), 3u);
    // The collection is keyed by UniqueID and keeps last names as the file wrote them, in upper
    // case.
    for (const auto& [key, lastname] : {std::pair{"000123456-1", "SMITH"},
                                        {"000987654-2", "MU\xD1OZ"},
                                        {"000000001-3", "PRINCE"}}) {
        ASSERT_NE(collection.Find(key), nullptr) << key;
        EXPECT_EQ(collection.Find(key)->lastname(), lastname);
    }
    EXPECT_EQ(window.ExamineeFilePath(), path);
    const std::string folderPath = folder.path().string();
    EXPECT_EQ(window.reportFolderField().text().toStdString(), folderPath);
    // The opened file's folder becomes both the report folder and the stored initial data
    // directory.
    EXPECT_EQ(InitialDataDirectory(), folderPath);
    // The status says what was loaded until the next change of the status
    // text; its tooltip names the whole path.
    EXPECT_EQ(window.StatusPanel().text().toStdString(),
              "3 examinees loaded from spring.dat; 0 records could not be scored; 0 IDs are "
              "repeated");
    EXPECT_EQ(window.StatusPanel().toolTip().toStdString(), path);
    // With no row selected, the profiling button stays off.
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());

    // The dialog: its texts, the program's folder to start in, and the hidden
    // window that owns it, centred over the main window.
    ASSERT_EQ(fileDialogs.requests.size(), 1u);
    const auto& request = fileDialogs.requests[0];
    EXPECT_EQ(request.title, QStringLiteral("Open an Examinee Information File"));
    // The request carries description and pattern pairs split by bars.
    EXPECT_EQ(request.filter,
              QStringLiteral("Examinee Information Files (*.dat)|*.dat|All Files (*.*)|*.*"));
    // The first request starts in "/opt/zorv", the program's folder the fixture gives the window.
    EXPECT_EQ(request.initialFolder, QStringLiteral("/opt/zorv"));
    EXPECT_EQ(request.ownerName, QStringLiteral("CommonDialogWindow"));
    EXPECT_EQ(request.ownerTitle, QStringLiteral("Open File"));
    EXPECT_TRUE(request.ownerIsWindow);
    EXPECT_FALSE(request.ownerVisible);
    // The owner's centre must lie within 2 pixels of the main window's centre, summed over x and
    // y, which allows for rounding.
    EXPECT_LE((request.ownerGeometry.center() - window.frameGeometry().center()).manhattanLength(),
              2);
    // Unloaded when the command ended.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("CommonDialogWindow")), nullptr);

    // The next Open starts in the file's folder.
    window.ToolbarButton(QStringLiteral("Open")).trigger();
    // No answer is left in the script, so this second request is cancelled, yet it is still
    // recorded.
    ASSERT_EQ(fileDialogs.requests.size(), 2u);
    // After a load, the next dialog starts in the loaded file's folder.
    EXPECT_EQ(fileDialogs.requests[1].initialFolder, QString::fromStdString(folderPath));
}

// A bad record's warning is shown during reading, and the repeated-ID message comes only
// afterwards.
TEST_F(OpenCommandTest, RepeatedIdsAreReportedAfterTheValidationMessages) {
    const auto path = WriteFile(
        "batch.dat",
        {ValidRecord("000000001", "ANN", "ONE"), ValidRecord("000000002", "BOB", "TWO"),
         BadFormRecord("000000003", "BAD", "FORM"), ValidRecord("000000002", "BEA", "TWIN"),
         ValidRecord("000000004", "DAN", "FOUR"), ValidRecord("000000005", "EVE", "FIVE")});
    Open(path);

    // Exactly two messages: one warning for the bad form number and one for the ID used twice.
    ASSERT_EQ(messages.shown.size(), 2u);
    ExpectBadFormMessage(messages.shown[0], "Bad Form", "000000003");
    const Message& duplicate = messages.shown[1];
    // The repeated-ID message has no icon and only an OK button.
    EXPECT_EQ(duplicate.icon, MessageIcon::None);
    EXPECT_EQ(duplicate.title, "");
    EXPECT_EQ(duplicate.buttons, MessageButtons::Ok);
    EXPECT_EQ(duplicate.text,
              std::string("The Examinee Information File you selected has 2 test booklets with "
                          "the ID number 000000002") +
                  kDuplicateTail);
    // Both are listed, apart by their UniqueID; the running number skips the
    // record that was left out.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          ":000000001:Ann One:000000001-1", ":000000002:Bob Two:000000002-2",
                          ":000000002:Bea Twin:000000002-3", ":000000004:Dan Four:000000004-4",
                          ":000000005:Eve Five:000000005-5"}));
    // The second record with ID 000000002 is found by its own UniqueID.
    EXPECT_EQ(window.examineeCollection().Find("000000002-3")->firstname(), "BEA");
    // A count of one takes the singular, "1 record" and "1 ID is", unlike the plural forms for
    // zero.
    EXPECT_EQ(window.StatusPanel().text().toStdString(),
              "5 examinees loaded from batch.dat; 1 record could not be scored; 1 ID is repeated");
    // The record that cannot be scored is kept for the scores spreadsheet.
    ASSERT_EQ(window.openCommand().RejectedRecords().size(), 1u);
    // line is the record's 1-based place in the file; the bad record was third.
    EXPECT_EQ(window.openCommand().RejectedRecords()[0].line, 3u);
    EXPECT_EQ(window.openCommand().RejectedRecords()[0].id, "000000003");
    // The stored message is the exact text the warning showed.
    EXPECT_EQ(window.openCommand().RejectedRecords()[0].message, messages.shown[0].text);
}

// Cancel in a bad-form warning drops the whole load, whether or not a file was open before.
TEST_F(OpenCommandTest, CancelInTheThirdValidationMessageLeavesAnEmptyList) {
    const auto path = WriteFile(
        "bad.dat",
        {BadFormRecord("000000001", "ONE", "BAD"), ValidRecord("000000002", "A", "B"),
         BadFormRecord("000000003", "TWO", "BAD"), ValidRecord("000000002", "C", "D"),
         BadFormRecord("000000005", "THREE", "BAD"), BadFormRecord("000000006", "FOUR", "BAD")});
    // The first pass starts from an empty window; the second from a loaded file with an altered
    // row and the button on, to show that both are cleared.
    for (const bool loadedBefore : {false, true}) {
        SCOPED_TRACE(loadedBefore);
        std::string before;
        if (loadedBefore) {
            LoadFirstFile();
            // An altered row text could not pass for a freshly listed row.
            window.examineeList().SetRowText(0, "x" + window.examineeList().RowText(0));
            window.BeginProfilingButton().setEnabled(true);
        }
        messages.shown.clear();
        // OK to the first two warnings and Cancel to the third, so the fourth bad record never
        // gets a message.
        messages.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::Cancel};
        Open(path);

        ASSERT_EQ(messages.shown.size(), 3u);  // no duplicate message after Cancel
        ExpectBadFormMessage(messages.shown[0], "One Bad", "000000001");
        ExpectBadFormMessage(messages.shown[1], "Two Bad", "000000003");
        ExpectBadFormMessage(messages.shown[2], "Three Bad", "000000005");
        EXPECT_EQ(window.examineeList().RowCount(), 0);
        EXPECT_TRUE(window.examineeCollection().empty());
        // The new path is kept even though nothing was listed.
        EXPECT_EQ(window.ExamineeFilePath(), path);
        EXPECT_EQ(window.StatusPanel().text(), QStringLiteral("Ready"));
        EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
        // A blank report folder falls back to the program's folder; one
        // already chosen stays.
        const std::string expectedFolder = loadedBefore ? folder.path().string() : "/opt/zorv";
        // With nothing loaded before, the blank field falls back to the program's folder; after
        // the first file, that file's folder stays.
        EXPECT_EQ(window.reportFolderField().text().toStdString(), expectedFolder);
        EXPECT_EQ(InitialDataDirectory(), expectedFolder);
    }
}

TEST_F(OpenCommandTest, CancellingTheDialogKeepsLoadedExamineesUsable) {
    const auto path = LoadFirstFile();
    // Select All turns the profiling button on, so its state afterwards shows that the list was
    // left usable.
    window.SelectAllButton().click();
    // The dialog starts where this setting points, and a cancel leaves the setting alone instead
    // of taking the report folder.
    settings.WriteText("Startup", "Initial Data Directory", "/elsewhere");
    window.OpenMenuItem().trigger();  // the script cancels

    EXPECT_EQ(fileDialogs.requests.back().initialFolder, QStringLiteral("/elsewhere"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window.examineeList().RowCount(), 3);
    // Row 1 keeps the text it had after Select All, its leading "x" included, so the list was not
    // rebuilt.
    EXPECT_EQ(window.examineeList().RowText(1), "x:000000012:Bob Second:000000012-2");
    EXPECT_EQ(window.examineeCollection().size(), 3u);
    EXPECT_EQ(window.ExamineeFilePath(), path);
    EXPECT_EQ(window.reportFolderField().text().toStdString(), folder.path().string());
    EXPECT_EQ(InitialDataDirectory(), "/elsewhere");
    EXPECT_TRUE(window.BeginProfilingButton().isEnabled());
    // The hidden owner window is removed after a cancel too.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("CommonDialogWindow")), nullptr);
}

// At start-up a cancelled dialog leaves the window shown and empty, with a blank report folder set
// to the program's folder.
TEST_F(OpenCommandTest, CancellingTheDialogAtStartUpFallsBackToTheProgramsFolder) {
    window.reportFolderField().setText(QStringLiteral("   "));  // only blanks counts as empty
    window.Load();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.examineeList().RowCount(), 0);
    EXPECT_EQ(window.reportFolderField().text(), QStringLiteral("/opt/zorv"));
    EXPECT_EQ(InitialDataDirectory(), "/opt/zorv");
    EXPECT_EQ(window.StatusPanel().text(), QStringLiteral("Ready"));
    EXPECT_EQ(window.ExamineeFilePath(), "");
    EXPECT_TRUE(messages.shown.empty());

    // A program in the root folder shows and keeps "/".
    testing::MemorySettingsStore rootSettings;
    // This window gets the empty string as its program folder, and the dialog then starts in "/".
    MainWindow atRoot(messages, help, MainWindow::Calls{[](bool) {}},
                      MainWindow::OpenParts{rootSettings, fileDialogs, ""},
                      MainWindow::ScoringParts{words, occupations, testing::kTestReportTemplate},
                      QString::fromLatin1(ZORV_PROGRAM_DIR));
    // The scripted answers are used up, so this request is cancelled.
    atRoot.RunOpenCommand();
    EXPECT_EQ(fileDialogs.requests.back().initialFolder, QStringLiteral("/"));
    EXPECT_EQ(atRoot.reportFolderField().text(), QStringLiteral("/"));
    // "<absent>" is returned only when the key is missing, so reading "/" shows the setting was
    // written.
    EXPECT_EQ(rootSettings.ReadText("Startup", "Initial Data Directory", "<absent>"), "/");
}

TEST_F(OpenCommandTest, AFileInTheRootFolderGivesTheRootAsReportFolder) {
    std::random_device random;
    // A random number in the name keeps runs from meeting each other's file at the root.
    const std::string path = "/zorv-test-" + std::to_string(random()) + ".dat";
    {
        std::ofstream file(path, std::ios::binary);
        file << tools::JoinLines({ValidRecord("000000001", "ANN", "ROOT")});
        // The stream is checked after the write, so a root that cannot be written skips the test
        // instead of failing it.
        if (!file) {
            GTEST_SKIP() << "the root folder is not writable here";
        }
    }
    Open(path);
    // The file is removed before any check, so a failing expectation still leaves nothing at the
    // root.
    std::filesystem::remove(path);
    EXPECT_EQ(Rows(), std::vector<std::string>{":000000001:Ann Root:000000001-1"});
    // A file at the root gives "/" as its folder, not an empty text.
    EXPECT_EQ(window.reportFolderField().text(), QStringLiteral("/"));
    EXPECT_EQ(InitialDataDirectory(), "/");
    EXPECT_EQ(window.StatusPanel().toolTip().toStdString(), path);
}

TEST_F(OpenCommandTest, AnEmptyFileListsNothingButTakesTheFolder) {
    // A file of zero bytes holds no records, yet it still counts as opened.
    const auto path = folder.Write("empty.dat", "");
    LoadFirstFile();
    // Selecting all first means the button going off shows the old list was emptied.
    window.SelectAllButton().click();
    Open(path);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window.examineeList().RowCount(), 0);
    EXPECT_TRUE(window.examineeCollection().empty());
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
    EXPECT_EQ(window.StatusPanel().toolTip().toStdString(), path);
    EXPECT_EQ(InitialDataDirectory(), folder.path().string());
}

TEST_F(OpenCommandTest, AFileThatCannotBeReadChangesNothing) {
    // Two paths that fail to read in different ways; each gives its own error line in the message.
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"/proc/self/mem", "Error 57:  Device I/O error."},    // reading fails
        {"/proc/self", "Error 75:  Path/File access error."},  // a folder
    };
    const auto path = LoadFirstFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        messages.shown.clear();
        // The first file stays loaded across both cases, since each failed Open must leave it
        // untouched.
        Open(c.path);
        ASSERT_EQ(messages.shown.size(), 1u);
        const Message& message = messages.shown[0];
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_EQ(message.title, "");
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
        // Blank lines made of CR LF pairs set off the path and the error line within the text.
        EXPECT_EQ(
            message.text,
            std::string("The Examinee Information File you selected cannot be read.\r\n\r\n") +
                c.path + "\r\n\r\n" + c.error +
                "\r\n\r\nThe list of examinees has not been changed.");
        ExpectFirstFileStillLoaded(path);
        EXPECT_EQ(InitialDataDirectory(), folder.path().string());
    }

    // At start-up it falls back to the program's folder as a cancel does.
    MainWindow fresh(messages, help, MainWindow::Calls{[](bool) {}},
                     MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                     MainWindow::ScoringParts{words, occupations, testing::kTestReportTemplate},
                     QString::fromLatin1(ZORV_PROGRAM_DIR));
    // The only answer is a path that cannot be read, so this fresh window has nothing to keep.
    fileDialogs.answers.push_back(QStringLiteral("/proc/self/mem"));
    fresh.RunOpenCommand();
    EXPECT_EQ(fresh.reportFolderField().text(), QStringLiteral("/opt/zorv"));
    EXPECT_EQ(fresh.StatusPanel().text(), QStringLiteral("Ready"));
    // A failed read at start-up records no file path.
    EXPECT_EQ(fresh.ExamineeFilePath(), "");
}

// A file of more records than the memory left can list is refused before it
// is read whole; what was loaded stays.
TEST_F(OpenCommandTest, AFileTooLargeToListChangesNothing) {
    // The built-in limit is far above the handful of records in these tests.
    EXPECT_GT(window.openCommand().MaxRecords(), 100000u);
    const auto path = LoadFirstFile();
    // Lowering the limit to 2 lets a three-record file exceed it.
    window.openCommand().SetMaxRecords(2);
    const auto large = WriteFile("large.dat", {ValidRecord("000000021", "DAN", "ONE"),
                                               ValidRecord("000000022", "EVE", "TWO"),
                                               ValidRecord("000000023", "FAY", "THREE")});
    Open(large);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The message states the limit in use, here 2, and names the refused file.
    EXPECT_EQ(messages.shown[0].text,
              "The Examinee Information File you selected holds more records than this program "
              "can list with the memory this computer has left (at most 2).\r\n\r\n" +
                  large +
                  "\r\n\r\nThe list of examinees has not been changed.  Divide the file into "
                  "smaller files and open them one at a time.");
    ExpectFirstFileStillLoaded(path);
}

TEST_F(OpenCommandTest, AnOpenAskedForWhileOneRunsDoesNothing) {
    const auto path = WriteFile("one.dat", {ValidRecord("000000001", "ANN", "ONE")});
    fileDialogs.answers.push_back(QString::fromStdString(path));
    // This hook runs while the dialog is open and asks for Open again; it clears itself first, so
    // it runs only once.
    fileDialogs.whileOpen = [this] {
        fileDialogs.whileOpen = nullptr;
        window.OpenMenuItem().trigger();
    };
    window.OpenMenuItem().trigger();
    // Only one dialog was asked for, so the nested request did nothing, and the first Open still
    // loaded its record.
    EXPECT_EQ(fileDialogs.requests.size(), 1u);
    EXPECT_EQ(window.examineeList().RowCount(), 1);
}

// The real dialog: its title, filters and folder, owned by the hidden window.
TEST_F(OpenCommandTest, TheRealDialogIsAskedAndAnswered) {
    const auto path = WriteFile("real.dat", {ValidRecord("000000007", "REAL", "DIALOG")});
    // The setting points the real dialog at the test's folder, which is checked below.
    settings.WriteText("Startup", "Initial Data Directory", folder.path().string());
    QtFileDialogs realDialogs;
    MainWindow real(messages, help, MainWindow::Calls{[](bool) {}},
                    MainWindow::OpenParts{settings, realDialogs, "/opt/zorv"},
                    MainWindow::ScoringParts{words, occupations, testing::kTestReportTemplate},
                    QString::fromLatin1(ZORV_PROGRAM_DIR));
    real.show();
    QString title;
    QStringList filters;
    QString selectedFilter;
    QString directory;
    QString owner;
    bool existingFile = false;
    // A zero-delay timer fires once the modal dialog's event loop runs, so the lambda can read and
    // answer the dialog while RunOpenCommand waits.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        directory = dialog->directory().absolutePath();
        owner = dialog->parentWidget()->objectName();
        existingFile = dialog->fileMode() == QFileDialog::ExistingFile;
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();  // checks the file as the OK button does
    });
    real.RunOpenCommand();
    EXPECT_EQ(title, QStringLiteral("Open an Examinee Information File"));
    // The real dialog gets two name filters, matching the request's pairs, with the all-files
    // pattern given as "*".
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Examinee Information Files (*.dat)"),
                                    QStringLiteral("All Files (*)")}));
    EXPECT_EQ(selectedFilter, filters.value(0));
    EXPECT_EQ(directory.toStdString(), folder.path().string());
    EXPECT_EQ(owner, QStringLiteral("CommonDialogWindow"));
    EXPECT_TRUE(existingFile);
    EXPECT_EQ(real.ExamineeFilePath(), path);
    EXPECT_EQ(real.examineeList().RowCount(), 1);

    // Cancelled, it changes nothing.
    QTimer::singleShot(0, [] {
        // The reject happens only if a modal dialog is up, so a dialog that never opened leaves
        // nothing to close.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            qobject_cast<QDialog*>(dialog)->reject();
        }
    });
    real.RunOpenCommand();
    // After a reject, the loaded file and its row stay.
    EXPECT_EQ(real.ExamineeFilePath(), path);
    EXPECT_EQ(real.examineeList().RowCount(), 1);
}

}  // namespace
}  // namespace zorv::ui
