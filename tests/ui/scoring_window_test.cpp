// The scoring run from the real main window's "Create Score Reports", with
// recording word processors: what the window shows while the run works (the
// list's highlight, the "Status" and "Count" panels, both bars, the
// cancel-scoring window), cancelling through the cancel window's button,
// viewing, and the window's state after the run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/error.h"
#include "examinee/scan_sheet.h"
#include "reports/scoring_run_texts.h"
#include "tests/support/main_window_fixture.h"
#include "ui/cancel_scoring.h"
#include "ui/run_summary_dialog.h"

namespace zorv::ui {
namespace {

using testing::RecordingWord;

// Two occupations in every job zone, so that matching fills every zone.
OccupationTable TwoPerZone() {
    std::vector<OccupationRow> rows;
    // Five job zones times two rows gives ten occupations, so each zone has two rows to match
    // against.
    for (int zone = 1; zone <= 5; ++zone) {
        for (int n = 0; n < 2; ++n) {
            OccupationRow row;
            // The column constants count from 1, so each is shifted by one to index the row.
            row[kJobZoneColumn - 1] = static_cast<double>(zone);
            // The code joins "1", the zone and the row's index; for example, zone 3 with n = 1
            // gives "131". Every one of the ten codes is distinct.
            row[kCodeColumn - 1] = "1" + std::to_string(zone) + std::to_string(n);
            row[kTitleColumn - 1] = "Occupation " + std::to_string(zone * 10 + n);
            for (int a = 0; a < kAbilityCount; ++a) {
                // Each estimate is 90 plus a value from 0 to 24, so it lies in 90..114. For
                // example, a = 0, zone = 1, n = 0 gives 90 + 3 = 93. The n * 11 term keeps the two
                // rows of a zone from having equal estimates.
                row[static_cast<std::size_t>(kFirstEstimateColumn - 1 + a)] =
                    90.0 + ((a * 7 + zone * 3 + n * 11) % 25);
            }
            rows.push_back(row);
        }
    }
    return OccupationTable(std::move(rows));
}

// What the window showed at one word-processor call.
struct Seen {
    std::string status;
    std::string count;
    bool countShown = false;
    // -1 marks a value that was never read; Look fills every field, so -1 never survives a
    // snapshot.
    int overall = -1;
    int overallMaximum = -1;
    int examinee = -1;
    int examineeMaximum = -1;
    bool barsShown = false;
    bool windowEnabled = true;
    // Row indices in list order, as HighlightedRows gives them.
    std::vector<std::int32_t> highlighted;
};

class ScoringWindowTest : public testing::MainWindowFixture {
  protected:
    // The occupation table is replaced before any run can use it. The window is shown so that the
    // visibility checks later in the tests (isVisible, isHidden) test something real.
    ScoringWindowTest() {
        occupations = TwoPerZone();
        window.show();
    }

    // Opens a file of `count` examinees who answered every part and marks
    // the rows `marked` (counted from 0) by clicking them.
    void OpenAndMark(std::size_t count, const std::vector<int>& marked) {
        records = tools::GenerateValidRecords(count, 11);
        path = WriteFile("exams.dat", records);
        Open(path);
        // An ASSERT in a void helper only leaves the helper, so the test goes on after a failed
        // count.
        ASSERT_EQ(window.examineeList().RowCount(), static_cast<std::int32_t>(count));
        // Each click on a row's Name cell toggles its mark, so a row listed twice in `marked` ends
        // up unmarked.
        for (const int row : marked) {
            const QRect place =
                window.examineeList().visualRect(window.examineeList().model()->index(row, 2));
            QTest::mouseClick(window.examineeList().viewport(), Qt::LeftButton, Qt::NoModifier,
                              place.center());
        }
    }

    // The trimmed full name of the examinee in `row`, as the run shows it.
    std::string Name(int row) const {
        std::string name = CFCScanSheet(records.at(static_cast<std::size_t>(row))).fullname();
        // If the name is all spaces, find_first_not_of gives npos and the whole string is erased.
        // find_last_not_of then gives npos, and npos + 1 wraps to 0, so the second erase is
        // harmless on the empty string.
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }

    // Takes a snapshot of every panel and bar the run updates. The word-processor callbacks call
    // it, so it records the window as it is partway through a run.
    Seen Look() {
        Seen seen;
        seen.status = window.StatusPanel().text().toStdString();
        seen.count = window.CountPanel().text().toStdString();
        seen.countShown = !window.CountPanel().isHidden();
        seen.overall = window.overallProgress().value();
        seen.overallMaximum = window.overallProgress().maximum();
        seen.examinee = window.examineeProgress().value();
        seen.examineeMaximum = window.examineeProgress().maximum();
        seen.barsShown =
            !window.overallProgress().isHidden() && !window.examineeProgress().isHidden();
        seen.windowEnabled = window.isEnabled();
        seen.highlighted = HighlightedRows();
        return seen;
    }

    // One character per row in list order: 'x' for marked, '-' for unmarked.
    std::string Marks() {
        std::string marks;
        for (const auto& row : Rows()) {
            marks += IsMarked(row) ? 'x' : '-';
        }
        return marks;
    }

    // The window as every run leaves it.
    void ExpectStateAfterRun(bool scoreButtonEnabled) {
        for (QProgressBar* bar : {&window.overallProgress(), &window.examineeProgress()}) {
            EXPECT_TRUE(bar->isHidden()) << bar->objectName().toStdString();
            EXPECT_EQ(bar->value(), 0) << bar->objectName().toStdString();
        }
        // Value reads the run's own double value, which is separate from the integer the bar
        // shows; both must be back at 0.
        EXPECT_EQ(window.Value(ProgressBar::Overall), 0);
        EXPECT_EQ(window.Value(ProgressBar::Examinee), 0);
        EXPECT_TRUE(window.CountPanel().isHidden());
        // After a run the "Status" panel shows the open file's path again.
        EXPECT_EQ(window.StatusPanel().text().toStdString(), path);
        EXPECT_TRUE(window.StatusPanel().toolTip().isEmpty());
        EXPECT_TRUE(HighlightedRows().empty());
        EXPECT_FALSE(window.examineeList().viewport()->testAttribute(Qt::WA_SetCursor));
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(window.isVisible());
        // The cancel-scoring window no longer exists once the run is over.
        EXPECT_EQ(window.CancelScoringWindow().Window(), nullptr);
        EXPECT_EQ(window.BeginProfilingButton().isEnabled(), scoreButtonEnabled);
        EXPECT_FALSE(window.ScoringRunning());
        // No word-processor instance may still be alive after any run, cancelled or failed ones
        // included.
        EXPECT_EQ(words.alive, 0);
    }

    std::vector<std::string> records;
    std::string path;
};

// Plays the user at the summary dialog a run ends with: keeps its title, text
// and whether it offers "Open Folder", and clicks `button`.
struct SummaryDialogSeen {
    QString title;
    QString text;
    bool openFolderOffered = false;
    // Lets the poll capture the dialog once, even though the timer keeps firing.
    bool shown = false;
};

// The summary dialog is modal and blocks inside the click that started the run. A timer is used
// because it still fires in the dialog's own event loop, where it can read and answer the dialog.
void AnswerSummaryDialog(QTimer& poll, SummaryDialogSeen& seen, const char* button) {
    poll.setInterval(20);
    // The lambda keeps references to `seen` and to `button`, so both must outlive the run. The
    // tests declare them as locals before starting the run.
    QObject::connect(&poll, &QTimer::timeout, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Skips every modal widget that is not the summary box, and every poll after the first
        // capture.
        if (box == nullptr || box->objectName() != QLatin1String("RunSummary") || seen.shown) {
            return;
        }
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        auto* openFolder = box->findChild<QAbstractButton*>(QStringLiteral("cmdOpenFolder"));
        seen.openFolderOffered = openFolder != nullptr;
        // "Open Folder" is clicked only when it was asked for and the box has it. Otherwise OK is
        // clicked, so asking for it on a viewing run falls back to OK.
        if (std::string(button) == kOpenFolderButton && openFolder != nullptr) {
            openFolder->click();
        } else {
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
}

TEST_F(ScoringWindowTest, NoMarkedRowShowsTheMessageAndStartsNoWordProcessor) {
    OpenAndMark(2, {});
    // A marker tooltip, so the test can check that the refused run leaves the tooltip untouched.
    window.StatusPanel().setToolTip(QStringLiteral("kept"));
    const QString statusBefore = window.StatusPanel().text();
    // With nothing marked, the result still has a value, but it holds no examinees.
    const auto result = window.BeginProfilingClick();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->examinees.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "No Examinee Was Selected");
    EXPECT_EQ(messages.shown[0].text,
              "No examinee was selected to be scored.  Please select one or examinees and retry.");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(words.created, 0);
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.overallProgress().isHidden());
    EXPECT_TRUE(window.CountPanel().isHidden());
    EXPECT_EQ(window.CancelScoringWindow().Window(), nullptr);
    // The run ended before its end: the "Status" panel is as it was, and
    // there is nothing to sum up.
    EXPECT_EQ(window.StatusPanel().text(), statusBefore);
    EXPECT_TRUE(runSummaries.empty());
    EXPECT_EQ(window.StatusPanel().toolTip(), QStringLiteral("kept"));
}

TEST_F(ScoringWindowTest, MarkedRowsTwoAndFiveOfSixShowTheirCountsAndStatus) {
    OpenAndMark(6, {1, 4});
    // Rows 1 and 4, counted from 0, are the second and fifth rows of the list.
    ASSERT_EQ(Marks(), "-x--x-");
    ASSERT_TRUE(window.BeginProfilingButton().isEnabled());
    window.SaveRadioButton().click();

    // emplace keeps the first snapshot for each key, so a repeated call with the same operation
    // does not overwrite it.
    std::map<std::pair<int, std::string>, Seen> seen;  // (instance, call) -> window
    bool cancelWindowShownWhileSaving = true;
    bool closeRefused = true;
    // Instance numbers run 1, 2, ... in the order the word processors are created. The
    // expectations below rely on instance 1 serving the first marked examinee and instance 2 the
    // second.
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // The operation is the text before the first space; for example, "SaveAs name.doc" gives
        // "SaveAs".
        const std::string operation = call.substr(0, call.find(' '));
        if (operation == "AddDocument" || operation == "SaveAs") {
            seen.emplace(std::make_pair(instance, operation), Look());
        }
        if (operation == "SaveAs") {
            CancelScoring* cancel = window.CancelScoringWindow().Window();
            cancelWindowShownWhileSaving = cancelWindowShownWhileSaving && cancel != nullptr &&
                                           cancel->isVisible() && cancel->isEnabled();
            // The window cannot be closed while the run works, and is not
            // asked about.
            closeRefused = closeRefused && !window.close() && messages.shown.empty();
        }
    };
    window.BeginProfilingButton().click();

    ASSERT_EQ(words.created, 2);
    const Seen& first = seen.at({1, "AddDocument"});
    EXPECT_EQ(first.status, "Opening report template (this may take a few seconds)");
    EXPECT_EQ(first.count, "1 of 2");
    EXPECT_TRUE(first.countShown);
    EXPECT_TRUE(first.barsShown);
    // Each examinee counts 640 units, so two marked examinees give an overall maximum of 2 × 640 =
    // 1280.
    EXPECT_EQ(first.overallMaximum, 1280);
    EXPECT_EQ(first.examineeMaximum, 640);
    // When the template is opened, both bars stand at 2 units.
    EXPECT_EQ(first.overall, 2);
    EXPECT_EQ(first.examinee, 2);
    EXPECT_FALSE(first.windowEnabled);
    EXPECT_TRUE(first.highlighted.empty());

    const Seen& firstSaving = seen.at({1, "SaveAs"});
    EXPECT_EQ(firstSaving.status, "Processing " + Name(1) + ":  Saving file");
    EXPECT_EQ(firstSaving.highlighted, std::vector<std::int32_t>{1});
    // At "SaveAs", 630 of the examinee's 640 units are done.
    EXPECT_EQ(firstSaving.examinee, 630);
    EXPECT_EQ(firstSaving.overall, 630);

    const Seen& second = seen.at({2, "AddDocument"});
    EXPECT_EQ(second.count, "2 of 2");
    // The second examinee starts from the first one's full 640 units, plus the same 2 units for
    // opening the template.
    EXPECT_EQ(second.overall, 640 + 2);
    EXPECT_EQ(second.examinee, 2);
    const Seen& secondSaving = seen.at({2, "SaveAs"});
    EXPECT_EQ(secondSaving.status, "Processing " + Name(4) + ":  Saving file");
    EXPECT_EQ(secondSaving.highlighted, std::vector<std::int32_t>{4});
    EXPECT_EQ(secondSaving.count, "2 of 2");

    EXPECT_TRUE(cancelWindowShownWhileSaving);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(messages.shown.empty());
    // Every examinee finished, so the run unmarks both rows.
    EXPECT_EQ(Marks(), "------");
    ExpectStateAfterRun(false);
}

TEST_F(ScoringWindowTest, CancelConfirmedDuringTheThirdOfFiveKeepsTheRestMarked) {
    OpenAndMark(5, {0, 1, 2, 3, 4});
    window.SaveRadioButton().click();
    bool clicked = false;
    bool cancelUsableWhileMainDisabled = false;
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // The `clicked` guard makes the cancel happen only at the first "Run OnOpen" of the third
        // instance.
        if (instance == 3 && call == "Run OnOpen" && !clicked) {
            clicked = true;
            CancelScoring* cancel = window.CancelScoringWindow().Window();
            ASSERT_NE(cancel, nullptr);
            cancelUsableWhileMainDisabled =
                !window.isEnabled() && cancel->isVisible() && cancel->isEnabled();
            // The user's click waits among the window events until the run
            // yields; the question is answered Yes.
            messages.answers.push_back(MessageAnswer::Yes);
            // A queued call delivers the click only when the run next handles window events, not
            // inside this callback. This is how a real user's click would arrive.
            QMetaObject::invokeMethod(&cancel->cancelScoringButton(), &QPushButton::click,
                                      Qt::QueuedConnection);
        }
    };
    // With the real summary dialog, the run ends with a modal QMessageBox that the poll answers.
    realSummaryDialog = true;
    QTimer poll;
    SummaryDialogSeen seen;
    AnswerSummaryDialog(poll, seen, "OK");
    const auto result = window.BeginProfilingClick();

    ASSERT_TRUE(clicked);
    EXPECT_TRUE(cancelUsableWhileMainDisabled);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Cancel Scoring");
    EXPECT_EQ(messages.shown[0].text,
              "Do you want to cancel the scoring of this examinee and the remaining examinees?");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.shown[0].defaultAnswer, MessageAnswer::No);
    // The cancel request is still set after the run ends.
    EXPECT_TRUE(window.CancelRequestFlag().IsRequested());

    // The third report was closed unsaved after "AllowClose" and
    // "DontPromptForSaving"; no fourth instance was started.
    EXPECT_EQ(words.created, 3);
    std::vector<std::string> third;
    for (const auto& event : wordLog) {
        // rfind(prefix, 0) == 0 checks for a prefix. The call names filtered out here are the
        // calls that fill in the report's content, so only the control calls remain.
        if (event.rfind("word3 ", 0) == 0 && event.find("Run Insert") == std::string::npos &&
            event.find("GoToBookmark") == std::string::npos &&
            event.find("TypeText") == std::string::npos &&
            event.find("SetVariable") == std::string::npos &&
            event.find("KeyLine") == std::string::npos) {
            // Dropping the 6 characters of "word3 " leaves only the call itself.
            third.push_back(event.substr(6));
        }
    }
    const std::vector<std::string> afterOnOpen = {
        "Run OnOpen",      "AddTextProperty Transfer", "Run DontPrintInTheBackground",
        "Run AllowClose",  "Run DontPromptForSaving",  "DocumentCount",
        "CloseDocument 1", "SetNormalTemplateSaved",   "Quit",
        "dropped"};
    // Only the tail of the third instance's calls is compared. What happened before "Run OnOpen"
    // is not checked here.
    ASSERT_GE(third.size(), afterOnOpen.size());
    EXPECT_EQ(std::vector<std::string>(
                  third.end() - static_cast<std::ptrdiff_t>(afterOnOpen.size()), third.end()),
              afterOnOpen);
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->examinees.size(), 5u);
    // Examinee 2 is the one cancelled during its scoring. Examinee 3 was never reached.
    EXPECT_TRUE(result->examinees[1].Finished());
    EXPECT_FALSE(result->examinees[2].Finished());
    EXPECT_FALSE(result->examinees[3].reached);

    // The first two reports were saved, so their rows were unmarked. The cancelled examinee and
    // the two after it keep their marks.
    EXPECT_EQ(Marks(), "--xxx");
    ExpectStateAfterRun(true);

    // The summary counts what was saved and what stays marked.
    ASSERT_TRUE(seen.shown);
    // Two of five examinees were saved, so 3 of 5 are counted as not finished.
    EXPECT_EQ(seen.text.toStdString(), "2 reports saved in " + window.ReportFolder() +
                                           "\n3 examinees of 5 not finished.\n" + kStayMarkedText);
    EXPECT_TRUE(openedFolders.empty());
}

TEST_F(ScoringWindowTest, ARunWithAFailedSaveEndsWithTheSummaryDialog) {
    OpenAndMark(3, {0, 2});
    window.SaveRadioButton().click();
    words.onCall = [](int instance, RecordingWord&, const std::string& call) {
        // Instance 2 serves the second marked row, row 2. Its save throws, so that examinee does
        // not finish.
        if (instance == 2 && call.rfind("SaveAs", 0) == 0) {
            throw ZorvError(errors::kPathNotFound, "The folder does not exist.");
        }
    };
    realSummaryDialog = true;
    QTimer poll;
    SummaryDialogSeen seen;
    AnswerSummaryDialog(poll, seen, kOpenFolderButton);
    window.BeginProfilingButton().click();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString::fromUtf8(kRunSummaryTitle));
    EXPECT_EQ(seen.text.toStdString(), "1 report saved in " + window.ReportFolder() +
                                           "\n1 examinee of 2 not finished.\n" + kStayMarkedText);
    EXPECT_TRUE(seen.openFolderOffered);
    // Clicking "Open Folder" opens the report folder exactly once.
    EXPECT_EQ(openedFolders, std::vector<std::string>{window.ReportFolder()});
    // Row 0 saved and was unmarked; row 2's failed save keeps its mark.
    EXPECT_EQ(Marks(), "--x");
}

TEST_F(ScoringWindowTest, AViewingRunsSummaryOffersNoFolder) {
    OpenAndMark(1, {0});
    words.onCall = [](int, RecordingWord& word, const std::string& call) {
        if (call == "Maximize") {
            // With no document left open, the run does not wait for the user to close the report.
            word.documents = 0;  // the user closed the report at once
        }
    };
    realSummaryDialog = true;
    QTimer poll;
    SummaryDialogSeen seen;
    AnswerSummaryDialog(poll, seen, kOpenFolderButton);
    window.BeginProfilingButton().click();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.text.toStdString(), "1 report viewed.");
    EXPECT_FALSE(seen.openFolderOffered);
    EXPECT_TRUE(openedFolders.empty());
}

// File > Export Scores: every line of the file in order, the repeated ID on
// both its rows, and the reports saved since the file was opened.
TEST_F(ScoringWindowTest, ExportScoresWritesEveryLineWithTheReportsSavedSinceTheOpen) {
    // The fourth record repeats the first one's ID, and the third has a bad form. Between them
    // they test a duplicate ID and a rejected line.
    path = WriteFile("exams.dat", {testing::ValidRecord("000000001", "ANN", "ONE"),
                                   testing::ValidRecord("000000002", "BOB", "TWO"),
                                   testing::BadFormRecord("000000003", "BAD", "FORM"),
                                   testing::ValidRecord("000000001", "ANA", "UNO")});
    Open(path);
    ASSERT_TRUE(window.ExportScoresMenuItem().isEnabled());
    const QRect place =
        window.examineeList().visualRect(window.examineeList().model()->index(0, 2));
    QTest::mouseClick(window.examineeList().viewport(), Qt::LeftButton, Qt::NoModifier,
                      place.center());
    window.SaveRadioButton().click();
    window.BeginProfilingButton().click();
    ASSERT_EQ(window.SavedReports().at("000000001-1").size(), 1u);
    const std::string saved = window.SavedReports().at("000000001-1")[0];
    EXPECT_EQ(saved, (folder.path() / "000000001.doc").string());

    const auto csv = folder.path() / "class.csv";
    // The scripted file dialog returns this path at the next save request, so the answer must be
    // queued before the trigger.
    fileDialogs.answers.push_back(QString::fromStdString(csv.string()));
    window.ExportScoresMenuItem().trigger();
    ASSERT_EQ(fileDialogs.requests.back().kind, testing::ScriptedFileDialogs::Kind::SaveFile);
    EXPECT_EQ(fileDialogs.requests.back().title, QStringLiteral("Export Scores"));
    EXPECT_EQ(fileDialogs.requests.back().initialFolder.toStdString(),
              (folder.path() / "exams scores.csv").string());

    std::ifstream in(csv, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The text must start with the three bytes of the UTF-8 byte-order mark, then the header.
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBFline,accepted,")) << text;
    std::vector<std::string> rows;
    // Splitting starts past the three-byte mark and steps over each two-character CRLF. Every row,
    // the last one included, must end in CRLF, or the ASSERT stops the test.
    for (std::size_t start = 3, end; start < text.size(); start = end + 2) {
        end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        rows.push_back(text.substr(start, end - start));
    }
    // One header row plus the four lines of the file.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].starts_with("1,yes,,000000001,000000001-1,ONE,ANN,,Ann One,")) << rows[1];
    // Only the row whose UniqueID has a saved report ends with that report's path.
    EXPECT_TRUE(rows[1].ends_with(",yes," + saved)) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("2,yes,,000000002,000000002-2,TWO,BOB,")) << rows[2];
    EXPECT_TRUE(rows[2].ends_with(",no,")) << rows[2];
    EXPECT_TRUE(
        rows[3].starts_with("3,no,\"The test form number (i.e., 1 or 2) for examinee Bad "
                            "Form (ID:  000000003) is missing"))
        << rows[3];
    // The error message is quoted because it holds commas. The row then ends with the ID and 47
    // commas, one before each remaining empty field.
    EXPECT_TRUE(rows[3].ends_with("ignored.\",000000003" + std::string(47, ','))) << rows[3];
    EXPECT_TRUE(rows[4].starts_with("4,yes,,000000001,000000001-3,UNO,ANA,")) << rows[4];
    // The repeated ID gets its own UniqueID, 000000001-3, so row 1's saved report is not listed on
    // this row.
    EXPECT_TRUE(rows[4].ends_with(",yes,")) << rows[4];
    EXPECT_EQ(window.StatusPanel().text().toStdString(),
              "Scores of 4 records exported to " + csv.string());

    // A file that cannot be written says so and leaves nothing behind.
    const auto nowhere = folder.path() / "gone" / "class.csv";
    fileDialogs.answers.push_back(QString::fromStdString(nowhere.string()));
    window.ExportScoresMenuItem().trigger();
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back().title, "Export Scores");
    EXPECT_EQ(messages.shown.back().icon, MessageIcon::Error);
    EXPECT_TRUE(messages.shown.back().text.starts_with("The scores could not be saved.\r\n\r\n" +
                                                       nowhere.string()))
        << messages.shown.back().text;
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    // The examinee file itself is never replaced.
    const auto examineeFileBefore = std::filesystem::file_size(path);
    fileDialogs.answers.push_back(QString::fromStdString(path));
    window.ExportScoresMenuItem().trigger();
    EXPECT_TRUE(
        messages.shown.back().text.ends_with("the examinee file itself, which is kept as "
                                             "it is."))
        << messages.shown.back().text;
    EXPECT_EQ(std::filesystem::file_size(path), examineeFileBefore);

    // Opening the file again starts the reports saved afresh.
    Open(path);
    EXPECT_TRUE(window.SavedReports().empty());
}

TEST_F(ScoringWindowTest, AViewedReportHidesTheMainWindowUntilTheUserClosesIt) {
    OpenAndMark(1, {0});
    // View is the output already chosen when the window opens.
    ASSERT_TRUE(window.ViewRadioButton().isChecked());
    Seen whileShown;
    bool mainHidden = false;
    bool cancelHidden = false;
    bool closedDuringPause = false;
    words.onCall = [&](int, RecordingWord& word, const std::string& call) {
        if (call == "Maximize") {
            whileShown = Look();
            mainHidden = window.isHidden();
            CancelScoring* cancel = window.CancelScoringWindow().Window();
            cancelHidden = cancel != nullptr && cancel->isHidden();
            // The user closes the report while the run waits.
            QTimer::singleShot(50, &window, [&word, &closedDuringPause] {
                word.documents = 0;
                closedDuringPause = true;
            });
        }
    };
    window.BeginProfilingButton().click();

    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(cancelHidden);
    EXPECT_TRUE(closedDuringPause);
    // When the report is shown, the examinee's work is complete: 640 of 640 units on both bars.
    EXPECT_EQ(whileShown.status, "Finished processing " + Name(0));
    EXPECT_EQ(whileShown.examinee, 640);
    EXPECT_EQ(whileShown.overall, 640);
    EXPECT_NE(std::find(wordLog.begin(), wordLog.end(), "word1 SetVisible true"), wordLog.end());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(Marks(), "-");
    ExpectStateAfterRun(false);
}

TEST_F(ScoringWindowTest, BarsShowLongRangesScaledAndKeepTheRunsValues) {
    // 640,000 fits in the bar's int range, so the bar keeps that maximum. The value 1282.5 is
    // rounded to 1283 on the bar, while Value returns the exact double.
    window.SetProgressMaximum(ProgressBar::Overall, 640.0 * 1000);
    window.SetValue(ProgressBar::Overall, 1282.5);
    EXPECT_EQ(window.overallProgress().maximum(), 640000);
    EXPECT_EQ(window.overallProgress().value(), 1283);
    EXPECT_EQ(window.Value(ProgressBar::Overall), 1282.5);

    // 640 x 100,000 examinees: more units than the bar counts in.
    window.SetProgressMaximum(ProgressBar::Overall, 640.0 * 100000);
    window.SetValue(ProgressBar::Overall, 640.0 * 50000 + 2);
    EXPECT_EQ(window.overallProgress().maximum(), kProgressBarUnits);
    EXPECT_EQ(window.overallProgress().value(), kProgressBarUnits / 2);
    EXPECT_EQ(window.Value(ProgressBar::Overall), 640.0 * 50000 + 2);
    window.SetValue(ProgressBar::Overall, 640.0 * 100000);
    EXPECT_EQ(window.overallProgress().value(), kProgressBarUnits);

    // The examinee bar is scaled on its own; its small range is shown unscaled, and the overall
    // bar keeps its scaled maximum.
    window.SetProgressMaximum(ProgressBar::Examinee, 640);
    window.SetValue(ProgressBar::Examinee, 30);
    EXPECT_EQ(window.examineeProgress().maximum(), 640);
    EXPECT_EQ(window.examineeProgress().value(), 30);
    EXPECT_EQ(window.overallProgress().maximum(), kProgressBarUnits);
}

// The PDF check boxes reach the run only with an output that saves: a PDF
// beside each report, and one PDF of the run named after its date and time
// in the report folder.
// The "Printer" choice lists the printers with the default chosen, is usable
// with the outputs that print, and is remembered; the printer chosen reaches
// each print.
TEST_F(ScoringWindowTest, ThePrinterChoiceListsThePrintersAndReachesTheRun) {
    QComboBox& choice = window.PrinterComboBox();
    // The printer list has two printers, and "Hall Printer" is the default.
    ASSERT_EQ(choice.count(), 2);
    EXPECT_EQ(choice.itemText(0), QStringLiteral("Office Printer"));
    EXPECT_EQ(choice.itemText(1), QStringLiteral("Hall Printer"));
    EXPECT_EQ(choice.currentText(), QStringLiteral("Hall Printer"));
    // Each output option paired with whether the printer choice is usable under it.
    const struct {
        QRadioButton* option;
        bool enabled;
    } outputs[] = {{&window.PrintRadioButton(), true},
                   {&window.SaveRadioButton(), false},
                   {&window.PrintSaveRadioButton(), true},
                   {&window.ViewRadioButton(), false}};
    // View is the starting output, so the printer choice starts disabled.
    EXPECT_FALSE(choice.isEnabled());
    for (const auto& output : outputs) {
        output.option->click();
        SCOPED_TRACE(output.option->objectName().toStdString());
        EXPECT_EQ(choice.isEnabled(), output.enabled);
    }

    // Chosen as the user does (Alt+E opens nothing here, so by the list's
    // own activation): remembered at once.
    window.PrintRadioButton().click();
    choice.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to act as the user.
    emit choice.activated(0);
    EXPECT_EQ(settings.ReadText("Options", "Printer", ""), "Office Printer");
    OpenAndMark(2, {0, 1});
    const auto result = window.BeginProfilingClick();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->EveryExamineeFinished());
    // Counts the log entries whose text from " PrintOut" onward is exactly " PrintOut" plus
    // `printer`. The argument carries its own leading space, so prints("") counts prints with no
    // printer named.
    const auto prints = [&](const std::string& printer) {
        return std::count_if(wordLog.begin(), wordLog.end(), [&](const std::string& call) {
            const auto at = call.find(" PrintOut");
            return at != std::string::npos && call.substr(at) == " PrintOut" + printer;
        });
    };
    // Both marked examinees were printed on the remembered printer, and none without a printer.
    EXPECT_EQ(prints(" Office Printer"), 2);
    EXPECT_EQ(prints(""), 0);

    // The next start shows the printer remembered; one that has gone since
    // gives way to the default.
    MainWindow next(messages, help, MainWindow::Calls{[](bool) {}},
                    MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                    MainWindow::ScoringParts{words, occupations, "Report.dotm", nullptr, &printers},
                    QString::fromLatin1(ZORV_PROGRAM_DIR));
    EXPECT_EQ(next.PrinterComboBox().currentText(), QStringLiteral("Office Printer"));
    // This list lacks "Office Printer", so the stored choice cannot be used and the list's default
    // is shown.
    const FixedPrinterList others({"Lab Printer", "Hall Printer"}, "Hall Printer");
    MainWindow moved(messages, help, MainWindow::Calls{[](bool) {}},
                     MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                     MainWindow::ScoringParts{words, occupations, "Report.dotm", nullptr, &others},
                     QString::fromLatin1(ZORV_PROGRAM_DIR));
    EXPECT_EQ(moved.PrinterComboBox().currentText(), QStringLiteral("Hall Printer"));
}

// Without a printer a run that prints says so once and starts nothing: no
// word processor, every mark kept.  Saving alone goes on as before.
TEST_F(ScoringWindowTest, APrintingRunWithoutAPrinterSaysSoOnceAndStartsNothing) {
    OpenAndMark(2, {0, 1});
    // The window already filled its list from the printers it started with, so the combo box is
    // also cleared to leave no printer at all.
    printers = FixedPrinterList({}, "");
    window.PrintSaveRadioButton().click();
    window.PrinterComboBox().clear();
    window.BeginProfilingClick();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "No Printer");
    EXPECT_EQ(messages.shown[0].text,
              "There is no printer to print the score reports on.  Set up a printer for this "
              "computer or choose another one, or choose an output option without printing.  No "
              "report was made.");
    EXPECT_EQ(words.created, 0);
    EXPECT_EQ(Marks(), "xx");
    EXPECT_TRUE(runSummaries.empty());
    // The marks are kept, so the score button stays enabled.
    ExpectStateAfterRun(true);

    window.SaveRadioButton().click();
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        if (call.rfind("SaveAs ", 0) == 0) {
            // Writing the named file makes each save exist on disk, as the run expects.
            std::ofstream(folder.path() / call.substr(7)) << call;
        }
    };
    const auto saved = window.BeginProfilingClick();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->EveryExamineeFinished());
    // The message count is still 1: the save-only run raised no message of its own.
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ScoringWindowTest, ThePdfCheckBoxesReachTheRunWithTheOutputsThatSave) {
    OpenAndMark(2, {0, 1});
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        // Both saves and PDF exports write their named file. Relative names are placed in the test
        // folder, absolute ones are used as given.
        for (const std::string operation : {"SaveAs ", "ExportPdf "}) {
            if (call.rfind(operation, 0) == 0) {
                const std::filesystem::path name = call.substr(operation.size());
                std::ofstream(name.is_absolute() ? name : folder.path() / name) << call;
            }
        }
    };
    window.SaveRadioButton().click();
    window.SavePdfCheckBox().click();
    window.CombinedPdfCheckBox().click();
    const auto result = window.BeginProfilingClick();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->EveryExamineeFinished());
    const std::string reports = window.ReportFolder();
    for (const auto& examinee : result->examinees) {
        // Each examinee has its report and then its PDF, in that order.
        ASSERT_EQ(examinee.savedFiles.size(), 2u);
        EXPECT_EQ(examinee.savedFiles[1].substr(examinee.savedFiles[1].size() - 4), ".pdf");
    }
    // One join makes the combined PDF out of the two per-examinee PDFs, taken in examinee order.
    ASSERT_EQ(joiner.joins.size(), 1u);
    EXPECT_EQ(joiner.joins[0].parts.size(), 2u);
    EXPECT_EQ(joiner.joins[0].parts[1].file, result->examinees[1].savedFiles[1]);
    const std::string combined = joiner.joins[0].target;
    // The combined file's name carries the run's date and time in the form "YYYY-MM-DD HH-MM".
    EXPECT_TRUE(std::regex_match(combined, std::regex(".*/Score Reports [0-9]{4}-[0-9]{2}-[0-9]{2} "
                                                      "[0-9]{2}-[0-9]{2}\\.pdf")))
        << combined;
    EXPECT_EQ(std::filesystem::path(combined).parent_path(), folder.path());
    EXPECT_TRUE(std::filesystem::exists(combined));
    EXPECT_TRUE(messages.shown.empty());
    ExpectStateAfterRun(false);

    // Printing alone: the boxes stay checked but are not for this output.
    window.SelectAllButton().click();
    window.PrintRadioButton().click();
    ASSERT_TRUE(window.SavePdfCheckBox().isChecked());
    const auto printed = window.BeginProfilingClick();
    ASSERT_TRUE(printed.has_value());
    EXPECT_TRUE(printed->EveryExamineeFinished());
    EXPECT_FALSE(printed->combinedPdf.has_value());
    EXPECT_EQ(joiner.joins.size(), 1u);
    // Both ExportPdf calls come from the save run; the print run exported no PDF.
    EXPECT_EQ(std::count_if(wordLog.begin(), wordLog.end(),
                            [](const std::string& call) {
                                return call.find(" ExportPdf ") != std::string::npos;
                            }),
              2);
}

}  // namespace
}  // namespace zorv::ui
