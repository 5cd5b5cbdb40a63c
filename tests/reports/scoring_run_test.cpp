/*
 * Drives ScoringRun end to end against recording fakes and checks what each run leaves behind. The
 * fakes are a window that logs every status, bar and count change, a factory of word-processor
 * instances that logs every call and can be told to throw, and message boxes that keep what was
 * shown. Harness builds an examinee list from generated records, marks rows, runs the scoring
 * once, and reads back the shared event log, the row marks, the per-examinee result and the files
 * in a temporary report folder. The onCall and onStatus hooks are set before RunScoring and fire
 * inside it, so a test can throw, cancel or write a file at an exact step. Smaller tests cover the
 * plain helpers for file names, template choice, row IDs and time-left texts.
 */
#include "reports/scoring_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "base/error.h"
#include "examinee/record_layout.h"
#include "examinee/scan_sheet.h"
#include "reports/report_file_name.h"
#include "reports/report_template.h"
#include "reports/scoring_run_texts.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_pdf_joiner.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::RecordingMessageBoxes;
using testing::RecordingPdfJoiner;
using testing::RecordingRunWindow;
using testing::RecordingWord;
using testing::RecordingWordFactory;
using testing::TempDir;

// The disconnected error: the run answers it by redoing the examinee on a new instance rather than
// showing a message (see WordGoneRedoesTheExamineeFromANewDocument).
constexpr long kGone = word_errors::kDisconnected;

// Two occupations in every job zone.
OccupationTable SmallTable() {
    // Ten rows, zones 1 to 5 with two each; the column constants are one-based, hence the -1 on
    // every index.
    std::vector<OccupationRow> rows;
    for (int zone = 1; zone <= 5; ++zone) {
        for (int n = 0; n < 2; ++n) {
            OccupationRow row;
            // The zone is stored as a double, as a number read from a sheet would be.
            row[kJobZoneColumn - 1] = static_cast<double>(zone);
            // Codes are "1", zone, n: zone 3 and n 1 give "131", so every code is distinct.
            row[kCodeColumn - 1] = std::string("1") + std::to_string(zone) + std::to_string(n);
            // Titles use zone * 10 + n, for example "Occupation 31" for zone 3 and n 1.
            row[kTitleColumn - 1] = "Occupation " + std::to_string(zone * 10 + n);
            for (int a = 0; a < kAbilityCount; ++a) {
                // Estimates stay within 90..114 because the modulus is 25; ability 0 in zone 1
                // with n 0 gives 90 + 3 = 93, and the mix of factors varies them across rows.
                row[static_cast<std::size_t>(kFirstEstimateColumn - 1 + a)] =
                    90.0 + ((a * 7 + zone * 3 + n * 11) % 25);
            }
            rows.push_back(row);
        }
    }
    // The rows are moved in, so the table owns them.
    return OccupationTable(std::move(rows));
}

// Examinees whose every test part was answered.
std::vector<std::string> Records(std::size_t count) {
    // Each call generates a fresh set; tests take as many as they mark rows for.
    return tools::GenerateValidRecords(count, 7);
}

std::string WithId(std::string record, const std::string& id) {
    // Overwrites the ID field of the copy, so a distinct examinee can share another's ID, as the
    // numbered-name tests need.
    tools::PutField(record, record::kId, id);
    return record;
}

std::string IdOf(const std::string& record) {
    // Reads the ID back through the scan sheet parser, so expected file names use the same text
    // the run derives.
    return CFCScanSheet(record).ID();
}

std::string NameOf(const std::string& record) {
    std::string name = CFCScanSheet(record).fullname();
    // Strips leading blanks only. An all-blank name gives npos here, and erase(0, npos) then
    // empties the string.
    name.erase(0, name.find_first_not_of(' '));
    return name;
}

// A test part left wholly blank: matching does not run.
std::string WithPartOmitted(std::string record) {
    // Blanks the responses of one part (index 2 of kPartResponses); the run then skips matching,
    // which MovesTheBars shows costs 1 on the bars instead of 20.
    tools::PutField(record, record::kPartResponses[2], "");
    return record;
}

// A run's window, word processors and messages, with the examinees it runs on.
struct Harness {
    // Declared first on purpose: members are built in declaration order, and window and words take
    // a reference to this log, so it must exist before them. Both append to it in the order events
    // happen.
    std::vector<std::string> log;
    RecordingRunWindow window{log};
    RecordingWordFactory words{log};
    RecordingMessageBoxes messages;
    // A fresh folder per harness; table tests build one harness per case so no file carries over
    // between cases.
    TempDir reportFolder;
    std::vector<std::string> records;
    // Filled by Load; RunScoring passes it by reference in the setup.
    ExamineeCollection examinees;
    OccupationTable occupations = SmallTable();
    // These two paths appear verbatim in expected events such as "word1 AddDocument
    // /opt/zorv/Report.dotm" and the final "status /data/exams.dat".
    std::string appFolder = "/opt/zorv";
    const std::string examineeFile = "/data/exams.dat";
    // Left empty, the run is asked for no combined PDF and its result holds none.
    std::optional<CombinedPdfRequest> combinedPdf;
    // Null means no printer list: the printer check is skipped, as for printing into files.
    const PrinterList* printers = nullptr;

    // One list row per record, marked where `marks` says so.
    void Load(std::vector<std::string> lines, const std::vector<bool>& marks) {
        // Every record is accepted, in order, so entry i always belongs to records[i].
        records = std::move(lines);
        std::vector<std::size_t> accepted(records.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            accepted[i] = i;
        }
        // The accepted indices are 0..n-1, one per record.
        examinees = BuildExamineeCollection(records, accepted);
        for (std::size_t i = 0; i < examinees.entries().size(); ++i) {
            const auto& entry = examinees.entries()[i];
            const auto row = ExamineeListRow(entry.sheet, entry.uniqueId);
            // marks.at throws when marks is shorter than the entries. A marked row's text gets an
            // "x" prefix, which IsMarked later reads back in Marks().
            window.list.AddRow(marks.at(i) ? "x" + row : row);
        }
        // The window hands this folder to the run; tests may point it elsewhere after loading, as
        // the gone-folder test does.
        window.reportFolder = reportFolder.path().string();
    }
    void LoadMarked(std::vector<std::string> lines) {
        // Marks every row.
        const std::vector<bool> marks(lines.size(), true);
        Load(std::move(lines), marks);
    }

    // Empty: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock;

    // Builds a new setup for each run from the harness's current members, so changes made after
    // loading still reach the run.
    ScoringRunResult RunScoring() {
        ScoringRunSetup setup{examinees, occupations, examineeFile, appFolder, "Report.dotm"};
        setup.combinedPdf = combinedPdf;
        setup.clock = clock;
        setup.printers = printers;
        // The run works through the window's roles, the message boxes and the instance factory;
        // everything it does lands in the log or in the result.
        return ScoringRun(window.Roles(), messages, words, setup);
    }

    // Each save and export writes its file, as the office does: a bare name
    // into the report folder, holding "word<N>" for instance N.
    void WriteFiles() {
        // Replaces any earlier onCall; tests that need both behaviours keep this one as "write"
        // and chain it.
        words.onCall = [this](int instance, RecordingWord&, const std::string& call) {
            // A call is logged as "<operation> <path>", and rfind(operation, 0) == 0 is a prefix
            // test.
            for (const std::string operation : {"SaveAs ", "ExportPdf "}) {
                if (call.rfind(operation, 0) == 0) {
                    // A bare name is joined to the report folder, since the run has handed that
                    // folder over; an absolute path is written where it points.
                    const fs::path name = call.substr(operation.size());
                    // The content "word<N>" lets the combined-PDF test check which instance made
                    // each joined part.
                    std::ofstream(name.is_absolute() ? name : reportFolder.path() / name)
                        << "word" << instance;
                }
            }
        };
    }
    // The outline title of record `i`'s report.
    std::string Title(std::size_t i) const {
        // The form "name (ID)" is the outline title the combined-PDF tests expect for each part.
        return NameOf(records[i]) + " (" + IdOf(records[i]) + ")";
    }

    std::vector<bool> Marks() const {
        std::vector<bool> marks;
        // Reads the marks back from the row texts the run has rewritten.
        for (std::int32_t row = 0; row < window.list.RowCount(); ++row) {
            marks.push_back(IsMarked(window.list.RowText(row)));
        }
        return marks;
    }
    // Counts exact matches only.
    std::size_t Count(const std::string& event) const {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), event));
    }
    // Counts prefix matches.
    std::size_t CountStartingWith(const std::string& prefix) const {
        return static_cast<std::size_t>(std::count_if(
            log.begin(), log.end(), [&](const auto& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // Message titles in the order shown.
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& message : messages.shown) {
            titles.push_back(message.title);
        }
        return titles;
    }
    // The log without the fillers' own calls, the bars and yields.
    std::vector<std::string> Steps() const {
        // The fillers' calls, removed so that whole-run sequences stay readable and do not depend
        // on what the report holds.
        static const std::vector<std::string> left = {
            "GoToBookmark", "TypeText",   "HomeKeyLine", "EndKeyLineExtend",
            "SetVariable",  "Run Insert", "SetTitle"};
        std::vector<std::string> steps;
        for (const auto& event : log) {
            // Drops yields, bar moves (the "overall " and "examinee " events) and the
            // occupation-insertion statuses, which repeat once per occupation.
            if (event == "yield" || event.rfind("overall ", 0) == 0 ||
                event.rfind("examinee ", 0) == 0 ||
                event.find("Inserting occupation information") != std::string::npos) {
                continue;
            }
            const auto space = event.find(' ');
            // An event is a filler call when it starts with "word" (an instance's call, "word<N>
            // <call>") and the text after its first space begins with a listed call. "word1
            // GoToBookmark VAscore" is dropped, while "word1 Run UpdateFields" is kept because
            // only "Run Insert" is listed.
            const bool filler = event.rfind("word", 0) == 0 && space != std::string::npos &&
                                std::any_of(left.begin(), left.end(), [&](const std::string& call) {
                                    return event.compare(space + 1, call.size(), call) == 0;
                                });
            if (!filler) {
                steps.push_back(event);
            }
        }
        return steps;
    }
    std::string Processing(const std::string& record, std::string_view activity) const {
        // The status text for an examinee's step, as the log records it.
        return "status " + run_texts::ProcessingStatus(NameOf(record), activity);
    }
};

// The fixture gives TEST_F bodies direct access to the Harness members; plain TESTs make their own
// Harness instead.
class ScoringRunTest : public ::testing::Test, protected Harness {};

TEST_F(ScoringRunTest, SavesOneExamineeStepByStep) {
    // A single marked examinee with the default output, which saves.
    LoadMarked(Records(1));
    const auto& r = records[0];
    const auto result = RunScoring();

    const std::string folder = reportFolder.path().string();
    // The whole run in order. The cancel flag is cleared and the main window disabled first, and
    // both bar maxima are set to 640 before any instance exists. The document is made from the
    // template in the app folder. After the fields are updated the folder is handed over, so the
    // save gets a bare name. The report is closed and the instance quit, and the window is then
    // restored.
    const std::vector<std::string> expected = {
        "cancel cleared",
        "main window disabled",
        "status Opening LibreOffice for background processing",
        "maximum overall 640",
        "maximum examinee 640",
        "bars shown",
        "status Opening LibreOffice for background processing (this may take a few seconds)",
        "count shown",
        "count 1 of 1",
        "create word",
        "word1 SetVisible false",
        "status Opening report template (this may take a few seconds)",
        "word1 AddDocument /opt/zorv/Report.dotm",
        "cancel window shown",
        Processing(r, ":  Scoring"),
        Processing(r, ":  Identifying Occupations"),
        Processing(r, ":  Opening Report Form (will take a few seconds)"),
        "word1 Run OnOpen",
        "word1 AddTextProperty Transfer",
        "word1 Run DontPrintInTheBackground",
        Processing(r, ":  Inserting ID info"),
        Processing(r, ":  Inserting raw scores"),
        Processing(r, ":  Inserting percentiles"),
        "word1 Run GoToEndOfDocument",
        "word1 Run UpdateFields",
        "word1 Run GoToStartOfDocument",
        "word1 SetProperty Transfer " + folder,
        "word1 Run ChangeDirectoryToSaveIn",
        "word1 Run NoTemplateSave",
        "word1 SetVisible false",
        Processing(r, ":  Saving file"),
        "word1 SaveAs " + IdOf(r) + ".doc",
        "word1 Run AllowClose",
        "word1 Run ResetSettings",
        "word1 Run DontPromptForSaving",
        "word1 CloseActiveDocument",
        "status Finished processing " + NameOf(r),
        "word1 DocumentCount",
        "word1 SetNormalTemplateSaved",
        "word1 Quit",
        "word1 dropped",
        "bars hidden",
        "list pointer default",
        "count hidden",
        "status /data/exams.dat",
        "status tooltip ",
        "cancel window unloaded",
        "score button disabled",
        "main window enabled",
        "main window shown",
    };
    // Steps() hides fills, bars and yields, so this checks only the run's own calls.
    EXPECT_EQ(Steps(), expected);
    EXPECT_TRUE(messages.shown.empty());
    // Saving the report clears its row's mark.
    EXPECT_EQ(Marks(), std::vector<bool>{false});
    // The row's highlight is cleared as well.
    EXPECT_FALSE(window.list.Highlighted(0));
    ASSERT_EQ(result.examinees.size(), 1u);
    EXPECT_TRUE(result.examinees[0].Finished());
    // The result keeps the full path even though the save call was given a bare name.
    EXPECT_EQ(result.examinees[0].savedFiles,
              std::vector<std::string>{folder + "/" + IdOf(r) + ".doc"});
    // Both bars are back at zero and hidden when the run ends.
    EXPECT_EQ(window.overall, 0);
    EXPECT_EQ(window.examinee, 0);
    EXPECT_FALSE(window.barsVisible);
    // Every created instance has been dropped.
    EXPECT_EQ(words.alive, 0);
}

TEST_F(ScoringRunTest, MovesTheBarsBy640PerExamineeOr621WithoutMatching) {
    // The second examinee has a blank part, so no matching runs for it.
    auto lines = Records(2);
    lines[1] = WithPartOmitted(lines[1]);
    LoadMarked(lines);
    // emplace keeps the first value for each status and never overwrites it; only the first
    // examinee's statuses are looked up.
    std::map<std::string, std::pair<double, double>> at;  // status -> (ProgressBar2, ProgressBar1)
    std::vector<double> overallWhenFinished;
    window.onStatus = [&](const std::string& status) {
        // Stores the bars' positions at the moment each status is set.
        at.emplace(status, std::make_pair(window.examinee, window.overall));
        if (status.rfind("Finished processing", 0) == 0) {
            overallWhenFinished.push_back(window.overall);
        }
    };
    RunScoring();
    const auto& r = records[0];
    const auto bars = [&](std::string_view activity) {
        return at.at(run_texts::ProcessingStatus(NameOf(r), activity));
    };
    // Each status is set before the bars of its step move.
    EXPECT_EQ(bars(run_texts::kOpeningReportForm), std::make_pair(50.0, 50.0));  // +20 matching
    // From 50 to 60: opening the report form adds 10 before the ID info begins.
    EXPECT_EQ(bars(run_texts::kInsertingIdInfo), std::make_pair(60.0, 60.0));
    EXPECT_EQ(bars(run_texts::kInsertingRawScores), std::make_pair(65.0, 65.0));
    EXPECT_EQ(bars(run_texts::kInsertingPercentiles), std::make_pair(80.0, 80.0));
    // The insertion steps between percentiles and saving bring both bars to 630.
    EXPECT_EQ(bars(run_texts::kSavingFile), std::make_pair(630.0, 630.0));
    // Finished: 630 before the last 10, for 640 in all; the second examinee
    // adds 1 instead of 20 for matching.
    EXPECT_EQ(overallWhenFinished, (std::vector<double>{630, 640 + 611}));
    // The maximum is 640 per marked examinee whether matching runs or not: 2 * 640.
    EXPECT_EQ(window.overallMaximum, 1280);
}

TEST_F(ScoringRunTest, NoMarkedRowShowsTheMessageAndStartsNoWordProcessor) {
    // No row is marked.
    Load(Records(2), {false, false});
    // The button is set beforehand so the test shows that the run turns it off.
    window.scoreButton = true;
    const auto result = RunScoring();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "No Examinee Was Selected");
    EXPECT_EQ(messages.shown[0].text,
              "No examinee was selected to be scored.  Please select one or examinees and retry.");
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    // The run stops before creating any instance.
    EXPECT_EQ(words.created, 0);
    EXPECT_EQ(window.scoreButton, false);
    EXPECT_EQ(window.cancelWindow, "unloaded");
    EXPECT_TRUE(window.mainEnabled);
    EXPECT_FALSE(window.barsVisible);
    // No examinee is reached, and an empty result counts as every examinee finished.
    EXPECT_TRUE(result.examinees.empty());
    EXPECT_TRUE(result.EveryExamineeFinished());
}

TEST_F(ScoringRunTest, MarkedRowsTwoAndFiveOfSix) {
    // Rows at indices 1 and 4 are marked; the others are passed over.
    Load(Records(6), {false, true, false, false, true, false});
    window.list.SetHighlight(0, true);
    const auto result = RunScoring();
    std::vector<std::string> counts;
    for (const auto& event : log) {
        // Keeps only the "n of m" texts; m counts marked rows, not all rows.
        if (event.rfind("count ", 0) == 0 && event != "count shown" && event != "count hidden") {
            counts.push_back(event);
        }
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"count 1 of 2", "count 2 of 2"}));
    // Every row reached announces a new instance and sets ProgressBar2 to 0.
    EXPECT_EQ(Count("status Opening LibreOffice for background processing (this may take a few "
                    "seconds)"),
              6u);
    // Only marked rows get an instance, even though every row sends the status counted above.
    EXPECT_EQ(words.created, 2);
    // Both marks and the highlight set on row 0 are cleared.
    EXPECT_EQ(Marks(), std::vector<bool>(6, false));
    for (std::int32_t row = 0; row < 6; ++row) {
        EXPECT_FALSE(window.list.Highlighted(row)) << row;
    }
    ASSERT_EQ(result.examinees.size(), 2u);
    EXPECT_EQ(result.examinees[0].row, 1);
    EXPECT_EQ(result.examinees[1].row, 4);
    // The unique ID is the sheet ID with "-5" added for the fifth record.
    EXPECT_EQ(result.examinees[1].uniqueId, IdOf(records[4]) + "-5");
    EXPECT_EQ(window.scoreButton, false);
    // The status is back to the examinee file's path and its tooltip is empty.
    EXPECT_EQ(window.status, examineeFile);
    EXPECT_EQ(window.statusToolTip, "");
    EXPECT_FALSE(window.countVisible);
    EXPECT_EQ(window.cancelWindow, "unloaded");
    EXPECT_TRUE(window.mainEnabled);
    EXPECT_TRUE(window.mainVisible);
}

// ReportFileName returns a bare file name and queries exists with full paths under the folder.
TEST(ReportFileName, PlainNameFirstThenTheFirstFreeNumber) {
    struct Case {
        const char* name;
        std::set<std::string> existing;
        const char* expected;
    };
    const Case cases[] = {
        {"empty folder", {}, "000123456.doc"},
        {"plain name taken", {"/r/000123456.doc"}, "000123456 - 1.doc"},
        {"plain and 1 taken", {"/r/000123456.doc", "/r/000123456 - 1.doc"}, "000123456 - 2.doc"},
        {"only a numbered name taken", {"/r/000123456 - 1.doc"}, "000123456.doc"},
        {"a gap", {"/r/000123456.doc", "/r/000123456 - 2.doc"}, "000123456 - 1.doc"},
    };
    for (const auto& c : cases) {
        // The predicate takes a non-const string reference, matching what ReportFileName passes.
        const auto exists = [&](std::string& path) { return c.existing.count(path) > 0; };
        // A padded ID and a trailing slash on the folder give the same result, so the ID is
        // trimmed and the folder is joined with one slash. In "a gap", " - 1" is free and taken
        // before " - 2", which is already used: numbering looks for the first free number, not for
        // one after the highest.
        EXPECT_EQ(ReportFileName("/r", " 000123456 ", exists), c.expected) << c.name;
        EXPECT_EQ(ReportFileName("/r/", "000123456", exists), c.expected) << c.name;
    }
}

TEST(ReportTemplateForVersion, WordAfterVersion11GetsTheNewTemplate) {
    // Versions 12 and up pick the .dotm template; 11.0, 8.0 and an empty version string pick .dot.
    EXPECT_EQ(ReportTemplateForVersion("16.0"), "Report.dotm");
    EXPECT_EQ(ReportTemplateForVersion("12"), "Report.dotm");
    EXPECT_EQ(ReportTemplateForVersion("11.0"), "Report.dot");
    EXPECT_EQ(ReportTemplateForVersion("8.0"), "Report.dot");
    EXPECT_EQ(ReportTemplateForVersion(""), "Report.dot");
}

TEST(RowUniqueID, IsTheTextAfterTheLastColon) {
    // Everything after the last colon is the unique ID, so a colon inside the name does no harm.
    EXPECT_EQ(RowUniqueID("x:000123456:Mary Smith:000123456-1"), "000123456-1");
    EXPECT_EQ(RowUniqueID(":000123456:Mary: Smith:000123456-12"), "000123456-12");
}

TEST_F(ScoringRunTest, SavesUnderTheFirstFreeNameAndNamesWithTheirFolder) {
    // Three examinees with one ID; the folder already holds its plain name and
    // " - 1".  Each save writes the file, as the word processor does.
    const auto base = Records(1)[0];
    // The shared ID of all three examinees.
    const std::string id = IdOf(base);
    // Two copies of one record plus a distinct record forced onto the same ID.
    LoadMarked({base, base, WithId(Records(2)[1], id)});
    // The plain name and " - 1" are taken before the run starts.
    reportFolder.Write(id + ".doc", "old");
    reportFolder.Write(id + " - 1.doc", "old");
    // Each save writes its file, so the name chosen for the next examinee sees it as taken.
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        if (call.rfind("SaveAs ", 0) == 0) {
            // substr(7) skips "SaveAs ".
            const fs::path name = call.substr(7);
            reportFolder.Write(name.filename().string(), "report");
        }
    };
    const auto result = RunScoring();
    const std::string folder = reportFolder.path().string();
    std::vector<std::string> saves;
    for (const auto& event : log) {
        if (event.find(" SaveAs ") != std::string::npos) {
            saves.push_back(event.substr(event.find("SaveAs")));
        }
    }
    // Each examinee takes the next free number, and every numbered name is given together with its
    // folder.
    EXPECT_EQ(saves, (std::vector<std::string>{"SaveAs " + folder + "/" + id + " - 2.doc",
                                               "SaveAs " + folder + "/" + id + " - 3.doc",
                                               "SaveAs " + folder + "/" + id + " - 4.doc"}));
    ASSERT_EQ(result.examinees.size(), 3u);
    EXPECT_EQ(result.examinees[2].savedFiles,
              std::vector<std::string>{folder + "/" + id + " - 4.doc"});
    // All three finish even though they share one ID.
    EXPECT_TRUE(result.EveryExamineeFinished());
}

TEST_F(ScoringRunTest, TwoExamineesWithOneIdIntoAnEmptyFolder) {
    const auto base = Records(1)[0];
    // Two copies of one record into an empty folder.
    LoadMarked({base, base});
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        if (call.rfind("SaveAs ", 0) == 0) {
            reportFolder.Write(fs::path(call.substr(7)).filename().string(), "report");
        }
    };
    RunScoring();
    const std::string id = IdOf(base);
    // The first save takes the plain name, bare, since the folder was handed over.
    EXPECT_EQ(Count("word1 SaveAs " + id + ".doc"), 1u);
    // The second finds the plain name taken and gets " - 1", given with its folder.
    EXPECT_EQ(Count("word2 SaveAs " + reportFolder.path().string() + "/" + id + " - 1.doc"), 1u);
}

TEST_F(ScoringRunTest, PrintAndSaveSavesBeforePrinting) {
    LoadMarked(Records(1));
    // Print and save together.
    window.output = ReportOutput::PrintSave;
    RunScoring();
    const auto steps = Steps();
    // The first save call among the steps.
    const auto save = std::find_if(steps.begin(), steps.end(),
                                   [](const auto& s) { return s.find(" SaveAs ") != s.npos; });
    const auto print = std::find(steps.begin(), steps.end(), "word1 PrintOut");
    ASSERT_NE(save, steps.end());
    ASSERT_NE(print, steps.end());
    // The report is saved before it is printed.
    EXPECT_LT(save, print);
    // The printing status comes right before the print call.
    EXPECT_EQ(*std::prev(print), Processing(records[0], ":  Printing file"));
    // The mark is cleared once both outputs are done.
    EXPECT_EQ(Marks(), std::vector<bool>{false});
}

TEST_F(ScoringRunTest, PrintOnlyPrints) {
    LoadMarked(Records(1));
    window.output = ReportOutput::Print;
    const auto result = RunScoring();
    // Printing only: one print call and no save call.
    EXPECT_EQ(Count("word1 PrintOut"), 1u);
    EXPECT_EQ(CountStartingWith("word1 SaveAs"), 0u);
    // The result records that the report was printed.
    EXPECT_TRUE(result.examinees[0].printed);
    EXPECT_EQ(Marks(), std::vector<bool>{false});
}

// A run that prints checks its printer before anything else: without it, one
// message, no instance, no file claimed, every mark kept.  A run that does
// not print, or one with no printer list (printing into files), is not held.
TEST(ScoringRun, APrintingRunWithoutItsPrinterMakesNoReport) {
    // A printer list with no printers and an empty default.
    const FixedPrinterList none({}, "");
    // Two printers, with "Office" as the default.
    const FixedPrinterList two({"Office", "Hall"}, "Office");
    const std::string noPrinterText =
        "There is no printer to print the score reports on.  Set up a printer for this "
        "computer or choose another one, or choose an output option without printing.  No "
        "report was made.";
    const std::string goneText =
        "The printer 'Lab' is not available.  Set up a printer for this computer or choose "
        "another one, or choose an output option without printing.  No report was made.";
    struct Case {
        std::string name;
        ReportOutput output;
        const PrinterList* printers;
        std::string printer;
        std::string message;  // empty: the run prints, on `printed`
        std::string printed;
    };
    // With an empty printer name the default is used and PrintOut is called without a name; with a
    // name the call carries it. Without a printer list a name goes through unchecked.
    const std::vector<Case> cases = {
        {"print, no printer", ReportOutput::Print, &none, "", noPrinterText, ""},
        {"print and save, no printer", ReportOutput::PrintSave, &none, "", noPrinterText, ""},
        {"a named printer that is gone", ReportOutput::Print, &two, "Lab", goneText, ""},
        {"the default printer", ReportOutput::Print, &two, "", "", "word1 PrintOut"},
        {"a named printer", ReportOutput::PrintSave, &two, "Hall", "", "word1 PrintOut Hall"},
        {"printing into files", ReportOutput::Print, nullptr, "Lab", "", "word1 PrintOut Lab"},
        {"saving needs no printer", ReportOutput::Save, &none, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness per case, so logs, files and marks do not carry over.
        Harness h;
        RecordingPdfJoiner joiner;
        h.LoadMarked(Records(2));
        h.window.output = c.output;
        h.window.printer = c.printer;
        h.printers = c.printers;
        const auto combined = h.reportFolder.path() / "All.pdf";
        // A combined PDF is requested in every case, so the refused cases can show that none is
        // started.
        h.combinedPdf = CombinedPdfRequest{&joiner, combined.string(), false};
        h.RunScoring();
        // A refused run: one message, no instance created, marks and score button kept, and no
        // combined PDF file.
        if (!c.message.empty()) {
            ASSERT_EQ(h.messages.shown.size(), 1u);
            EXPECT_EQ(h.messages.shown[0].title, "No Printer");
            EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::Error);
            EXPECT_EQ(h.messages.shown[0].text, c.message);
            EXPECT_EQ(h.words.created, 0);
            EXPECT_EQ(h.Marks(), (std::vector<bool>{true, true}));
            EXPECT_EQ(h.window.scoreButton, true);
            EXPECT_TRUE(h.window.mainEnabled);
            EXPECT_FALSE(fs::exists(combined));
            continue;
        }
        // A run that goes ahead shows no message and clears both marks.
        EXPECT_TRUE(h.messages.shown.empty());
        EXPECT_EQ(h.Marks(), (std::vector<bool>{false, false}));
        if (!c.printed.empty()) {
            EXPECT_EQ(h.Count(c.printed), 1u);
        }
        // Instance 1 prints at most once: only when the case expects printing.
        EXPECT_EQ(h.CountStartingWith("word1 PrintOut"), c.printed.empty() ? 0u : 1u);
    }
}

// Each failure at a chosen call of the first examinee's instance, handled by
// its number; the second examinee is always marked as well.
TEST(ScoringRun, ErrorTable) {
    // Each case makes one call fail and states what the run must leave behind.
    struct Case {
        const char* name;
        std::string call;  // the first call of instance 1 that starts with this fails
        long number;
        std::vector<std::string> titles;
        std::vector<bool> marks;  // after the run
        bool cancelled;           // CancelRequested at the end
        std::string nextCall;     // a call of instance 1 made after the failure
    };
    // The title shown when the template cannot be found.
    const std::string template5151 =
        "Vocarra® Aptivane Scoring Program:  Expected File Was Not Found";
    // Only "template" and "drive" end the whole run, and only "drive" leaves the cancel flag set.
    // In "folder gone" the folder still exists, so only the first examinee's mark stays.
    const Case cases[] = {
        {"template",
         "AddDocument",
         word_errors::kTemplateNotOpened,
         {template5151},
         {true, true},
         false,
         ""},
        {"drive",
         "SaveAs",
         word_errors::kFileNameNotPossible,
         {"Invalid Drive"},
         {true, true},
         true,
         ""},
        {"remote server",
         "Run UpdateFields",
         word_errors::kRemoteServerUnavailable,
         {},
         {false, false},
         false,
         "Run GoToStartOfDocument"},
        {"bookmark missing",
         "GoToBookmark VAscore",
         word_errors::kBookmarkMissing,
         {"Unexpected Error Occurred"},
         {false, false},
         false,
         "SetVariable InsertAR"},
        {"folder gone",
         "SaveAs",
         errors::kPathNotFound,
         {"Unexpected Error Occurred"},
         {true, false},
         false,
         "Run AllowClose"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness per case.
        Harness h;
        auto& window = h.window;
        auto& words = h.words;
        h.LoadMarked(Records(2));
        bool failed = false;
        // Throws once only, from instance 1, at the first call that starts with the case's text;
        // later calls run normally, so the run's recovery can be watched.
        words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
            if (instance == 1 && !failed && call.rfind(c.call, 0) == 0) {
                failed = true;
                throw ZorvError(c.number, "The failure");
            }
        };
        const auto result = h.RunScoring();
        EXPECT_TRUE(failed);
        // The titles shown, in order; the remote-server case shows none.
        EXPECT_EQ(h.Titles(), c.titles);
        EXPECT_EQ(h.Marks(), c.marks);
        // The cancel flag at the end of the run.
        EXPECT_EQ(window.cancel, c.cancelled);
        // The score button stays on exactly when some row is still marked.
        EXPECT_EQ(window.scoreButton, c.marks[0] || c.marks[1]);
        EXPECT_EQ(words.alive, 0);
        if (!c.nextCall.empty()) {
            // Instance 1 carried on after the failure and made this call once.
            EXPECT_EQ(h.CountStartingWith("word1 " + c.nextCall), 1u);
        }
        // These two errors end the run, so the second examinee never gets an instance; the others
        // let it have its own.
        const bool endedTheRun = c.number == word_errors::kTemplateNotOpened ||
                                 c.number == word_errors::kFileNameNotPossible;
        EXPECT_EQ(words.created, endedTheRun ? 1 : 2);
        // The result flags an unexpected error exactly when that message was shown.
        EXPECT_EQ(result.examinees[0].unexpectedError,
                  c.titles == std::vector<std::string>{"Unexpected Error Occurred"});
        // No instance begun ahead is left over after any of these failures.
        EXPECT_FALSE(words.ahead);
        // All scoring cancelled: the report is closed after AllowClose and
        // DontPromptForSaving; a missing template closes it without them.
        EXPECT_EQ(h.Count("word1 Run AllowClose"),
                  c.number == word_errors::kTemplateNotOpened ? 0u : 1u);
    }
}

// A template in its place that the word processor cannot open is told as
// unusable, with what the word processor said, and ends the run before any
// report: the marks stay.
TEST(ScoringRun, ADamagedTemplateIsToldAsUnusableNotAsMissing) {
    // The app folder is a temporary one, so the template can really exist.
    Harness h;
    TempDir program;
    h.appFolder = program.path().string();
    // The template file exists but holds noise. The error thrown below is the same as in the error
    // table's "template" case, and only the file's presence changes the message.
    std::ofstream(program.path() / "Report.dotm") << "noise";
    h.LoadMarked(Records(2));
    h.words.onCall = [&](int, RecordingWord&, const std::string& call) {
        if (call.rfind("AddDocument", 0) == 0) {
            // Every AddDocument fails, whatever the instance.
            throw ZorvError(word_errors::kTemplateNotOpened, "It cannot be read.");
        }
    };
    h.RunScoring();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    const auto& shown = h.messages.shown[0];
    EXPECT_EQ(shown.title, "Vocarra® Aptivane Scoring Program:  Report Template Cannot Be Used");
    // The message names the full template path and adds the word processor's own text after a
    // blank line.
    EXPECT_EQ(shown.text, "The template '" + (program.path() / "Report.dotm").string() +
                              "' is there, but it cannot be used: it may be empty, cut short or "
                              "damaged.  No report was made.  Put back an undamaged copy of "
                              "'Report.dotm', or reinstall the application.\r\n\r\nIt cannot "
                              "be read.");
    // The run ends before any report, so both marks stay.
    EXPECT_EQ(h.Marks(), (std::vector<bool>{true, true}));
    // One instance is created and dropped.
    EXPECT_EQ(h.words.created, 1);
    EXPECT_EQ(h.words.alive, 0);
}

// A template that opens but lacks bookmarks ends the run before any report,
// with one message that names what it lacks; the marks stay.
TEST(ScoringRun, ATemplateThatFallsShortEndsTheRunWithOneMessage) {
    Harness h;
    h.LoadMarked(Records(3));
    // When the document opens, the recording instance loses the VAscore bookmark and ARBar is put
    // outside a table, so the template check finds two faults.
    h.words.onCall = [](int, RecordingWord& word, const std::string& call) {
        if (call.rfind("AddDocument", 0) == 0) {
            word.bookmarks.erase("VAscore");
            word.outsideTables.insert("ARBar");
        }
    };
    const auto result = h.RunScoring();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].title,
              "Vocarra® Aptivane Scoring Program:  Report Template Cannot Be Used");
    // Both faults are listed, each on its own line, in this order.
    EXPECT_EQ(h.messages.shown[0].text,
              "The template '/opt/zorv/Report.dotm' lacks what the score reports need, so no "
              "report was made:\r\n\r\n- the bookmark 'VAscore' is missing\r\n- the "
              "bookmark 'ARBar' is not in a table\r\n\r\nPut back the template that came "
              "with the program, or add what is missing to this one.");
    EXPECT_EQ(h.Marks(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(h.words.created, 1);
    EXPECT_EQ(h.words.alive, 0);
    // No bookmark is visited and nothing is saved: the check comes before the first report is
    // filled.
    EXPECT_EQ(h.CountStartingWith("word1 GoToBookmark"), 0u);
    EXPECT_EQ(h.CountStartingWith("word1 SaveAs"), 0u);
    // The first examinee's report was never put out.
    EXPECT_FALSE(result.examinees[0].putOut);
}

TEST_F(ScoringRunTest, MessagesOfTheErrorTableWordForWord) {
    LoadMarked(Records(1));
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        // Fails on the raw-score bookmark of the only examinee.
        if (call.rfind("GoToBookmark ARscore", 0) == 0) {
            throw ZorvError(word_errors::kBookmarkMissing, "This bookmark does not exist.");
        }
    };
    RunScoring();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].icon, MessageIcon::Error);
    // The message gives the error number and the thrown description, each on its own line.
    EXPECT_EQ(messages.shown[0].text,
              "An error occurred. Program will try to resume.  Score report(s) may not be "
              "correct.\r\n\r\nError number:  5101\r\nError Description:  This bookmark does not "
              "exist.");
    // The texts of the other error cases, checked straight from run_texts.
    const auto missing = run_texts::TemplateNotFoundMessage("Report.dotm", "/opt/zorv");
    EXPECT_EQ(missing.icon, MessageIcon::Error);
    EXPECT_EQ(
        missing.text,
        "The template 'Report.dotm' was not found in path '/opt/zorv'.  Check to see that the "
        "file exists there.  If you renamed it, please rename it back to 'Report.dotm'.  If "
        "you don't know where this file is, please reinstall the application.");
    const auto drive = run_texts::InvalidDriveMessage();
    EXPECT_EQ(drive.text,
              "The drive to which you are attempting to save the report can only handle file "
              "names with a maximum of 8 characters and a 3 character extension.  All scoring is "
              "being cancelled.  Please specify a location where to save the reports which can "
              "handle long file names.");
}

// A report folder that goes away during the run: the first save that fails
// says so once and ends the run; the examinees not saved keep their marks
// and no further office is started.  The same failure in a folder that is
// still there stays one examinee's error (see the error table).
TEST_F(ScoringRunTest, AReportFolderThatIsGoneEndsTheRunWithOneMessage) {
    LoadMarked(Records(3));
    // Saving only, so no print step is involved.
    window.output = ReportOutput::Save;
    // The report folder of its own, so that removing it leaves the fixture's.
    const auto gone = reportFolder.path() / "gone";
    // A subfolder is created for the run.
    std::filesystem::create_directory(gone);
    // Points the run at the subfolder, so removing it leaves the fixture's own folder in place.
    window.reportFolder = gone.string();
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // Instance 2 belongs to the second examinee; the folder is handed over just before that
        // instance saves.
        if (instance == 2 && call == "Run ChangeDirectoryToSaveIn") {
            // The folder is removed before the throw, so the run finds it gone. That is what makes
            // this end the run instead of staying one examinee's error.
            std::filesystem::remove_all(gone);
            throw ZorvError(errors::kPathNotFound, "Path not found");
        }
    };
    const auto result = RunScoring();
    ASSERT_EQ(Titles(), std::vector<std::string>{"Reports Cannot Be Saved"});
    EXPECT_EQ(messages.shown[0].text,
              "The score reports cannot be saved in the report folder\r\n\r\n" + gone.string() +
                  "\r\n\r\nbecause it does not exist.  The run has ended; the examinees whose "
                  "reports were not saved stay marked.  Choose another report folder and run "
                  "again.");
    // The first report is saved; the second and third stay marked.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(result.examinees[0].Finished());
    EXPECT_FALSE(result.examinees[1].Finished());
    // The third examinee is never reached.
    EXPECT_FALSE(result.examinees[2].reached);
    // No third instance is created.
    EXPECT_EQ(words.created, 2);
    EXPECT_EQ(words.alive, 0);
    EXPECT_FALSE(words.ahead);
    // The score button stays on because marks remain.
    EXPECT_TRUE(window.scoreButton);
}

TEST(ScoringRunTexts, TimeLeftInWholeMinutesOrHoursAndMinutes) {
    using std::chrono::seconds;
    // Times round to the nearest minute, with halves up: 29 s is under a minute, 30 s is about 1,
    // 90 s is about 2, and 59 min 29 s stays at 59. From an hour up, hours are shown with any
    // minutes.
    const std::pair<seconds, const char*> cases[] = {
        {seconds(0), "less than a minute left"},
        {seconds(29), "less than a minute left"},
        {seconds(30), "about 1 minute left"},
        {seconds(89), "about 1 minute left"},
        {seconds(90), "about 2 minutes left"},
        {seconds(59 * 60 + 29), "about 59 minutes left"},
        {seconds(3600), "about 1 hour left"},
        {seconds(2 * 3600 + 5 * 60), "about 2 hours 5 minutes left"},
    };
    for (const auto& [left, text] : cases) {
        // The seconds are printed when a case fails.
        EXPECT_EQ(run_texts::TimeLeftText(left), text) << left.count();
    }
}

// Once two examinees are done, the count says how long the rest will take
// at their pace: each of these takes 90 seconds.
TEST_F(ScoringRunTest, TheCountEstimatesTheTimeLeftOnceTwoAreDone) {
    LoadMarked(Records(5));
    // Saving only, so each examinee reads the clock the same number of times.
    window.output = ReportOutput::Save;
    std::chrono::steady_clock::time_point now{};
    // Each call returns the current fake time and then moves it on 90 s, so two successive reads
    // differ by 90 s.
    clock = [&now] {
        const auto at = now;
        now += std::chrono::seconds(90);
        return at;
    };
    RunScoring();
    std::vector<std::string> counts;
    for (const auto& event : log) {
        if (event.rfind("count ", 0) == 0 && event != "count shown" && event != "count hidden") {
            // Keeps the text after "count ".
            counts.push_back(event.substr(6));
        }
    }
    // There is no estimate until two are done. At "3 of 5", three examinees remain, counting the
    // one starting, so 3 * 90 = 270 s, which rounds to about 5 minutes. At "4 of 5", 180 s gives
    // about 3. At "5 of 5", 90 s gives about 2.
    EXPECT_EQ(counts, (std::vector<std::string>{"1 of 5", "2 of 5", "3 of 5, about 5 minutes left",
                                                "4 of 5, about 3 minutes left",
                                                "5 of 5, about 2 minutes left"}));
}

TEST_F(ScoringRunTest, AFailedPrintKeepsTheMarkOfAReportThatWasSaved) {
    LoadMarked(Records(2));
    window.output = ReportOutput::PrintSave;
    // Only instance 1's print fails; its save has already happened.
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        if (instance == 1 && call == "PrintOut") {
            throw ZorvError(482, "There is no printer to print the report on.");
        }
    };
    const auto result = RunScoring();
    EXPECT_EQ(Titles(), std::vector<std::string>{"Unexpected Error Occurred"});
    // The first examinee keeps its mark although its report was saved, because the print failed.
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
    // The saved file is still recorded.
    EXPECT_EQ(result.examinees[0].savedFiles.size(), 1u);
    EXPECT_FALSE(result.examinees[0].Finished());
    // The second examinee is unaffected.
    EXPECT_TRUE(result.examinees[1].Finished());
    EXPECT_EQ(window.scoreButton, true);
}

TEST_F(ScoringRunTest, WordGoneRedoesTheExamineeFromANewDocument) {
    LoadMarked(Records(2));
    double overallAtFailure = -1;
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // Fails while the ID variables are being set, after the bars have moved past 60.
        if (instance == 1 && call.rfind("SetVariable InsertVA", 0) == 0) {
            overallAtFailure = window.overall;
            throw ZorvError(kGone, "The object invoked has disconnected from its clients.");
        }
    };
    const auto result = RunScoring();
    // The failure comes after the bars have moved for this examinee.
    EXPECT_GT(overallAtFailure, 60);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(words.created, 3);  // one redo, then the second examinee
    // The new instance opens a new document from the template and runs OnOpen again.
    EXPECT_EQ(Count("word2 AddDocument /opt/zorv/Report.dotm"), 1u);
    EXPECT_EQ(Count("word2 Run OnOpen"), 1u);
    // Both bars back where they were when the examinee started, right after
    // the failure.
    const auto failure = std::find(log.begin(), log.end(), "word1 dropped");
    ASSERT_NE(failure, log.end());
    // After the dropped instance, the examinee bar and then the overall bar go back to 0, which is
    // where the first examinee started.
    EXPECT_EQ(*std::next(failure), "examinee 0");
    EXPECT_EQ(*std::next(failure, 2), "overall 0");
    // Both finish and neither keeps a mark.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(result.EveryExamineeFinished());
    ASSERT_EQ(result.examinees[0].savedFiles.size(), 1u);
    // The redone report is saved by instance 2 under the plain name.
    EXPECT_EQ(Count("word2 SaveAs " + IdOf(records[0]) + ".doc"), 1u);
}

TEST_F(ScoringRunTest, AfterThreeRedosTheExamineeKeepsItsMarkAndTheRunGoesOn) {
    LoadMarked(Records(2));
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // OnOpen fails on instances 1 to 4: the first try and three redos. Instance 5 goes to the
        // second examinee.
        if (instance <= 4 && call == "Run OnOpen") {
            throw ZorvError(word_errors::kServerUnavailable, "The RPC server is unavailable.");
        }
    };
    const auto result = RunScoring();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].title, "Unexpected Error Occurred");
    // The message carries the failing error's number.
    EXPECT_NE(messages.shown[0].text.find("Error number:  -2147023174"), std::string::npos);
    // Four instances for the first examinee and one for the second.
    EXPECT_EQ(words.created, 5);
    EXPECT_EQ(Marks(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(result.examinees[0].Finished());
    EXPECT_TRUE(result.examinees[1].Finished());
    EXPECT_EQ(words.alive, 0);
}

TEST_F(ScoringRunTest, WordGoneAfterSavingIsNotRedone) {
    LoadMarked(Records(1));
    window.output = ReportOutput::PrintSave;
    // Instance 1 is gone while printing after its save; instance 2, the redo, is gone after its
    // print.
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        if (instance == 1 && call == "PrintOut") {
            throw ZorvError(kGone, "gone while printing");
        }
        if (instance == 2 && call == "Run AllowClose") {
            throw ZorvError(kGone, "gone after printing");
        }
    };
    const auto result = RunScoring();
    // Gone while printing: redone, and printed without saving again; gone
    // after printing: nothing left to redo.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(words.created, 2);
    // Only instance 1 saved the report.
    EXPECT_EQ(CountStartingWith("word1 SaveAs"), 1u);
    // The redo prints without saving again.
    EXPECT_EQ(CountStartingWith("word2 SaveAs"), 0u);
    EXPECT_EQ(Count("word2 PrintOut"), 1u);
    // The redo is not taken further: nothing else is done on instance 2 after it is gone.
    EXPECT_EQ(Count("word2 Run ResetSettings"), 0u);
    EXPECT_EQ(Marks(), std::vector<bool>{false});
    EXPECT_TRUE(result.examinees[0].Finished());
    // The examinee bar ends at 0.
    EXPECT_EQ(window.examinee, 0);
}

TEST_F(ScoringRunTest, AWordProcessorThatCannotStartKeepsTheMark) {
    LoadMarked(Records(2));
    // Every creation fails with this error.
    words.createError = word_errors::kCannotCreateObject;
    const auto result = RunScoring();
    // One message for each examinee.
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"Unexpected Error Occurred", "Unexpected Error Occurred"}));
    EXPECT_EQ(Marks(), (std::vector<bool>{true, true}));
    EXPECT_FALSE(result.examinees[1].Finished());
    // The second examinee was still reached even though the first could not be scored.
    EXPECT_TRUE(result.examinees[1].reached);
}

TEST_F(ScoringRunTest, ViewsEachReportUntilTheUserClosesIt) {
    LoadMarked(Records(2));
    // Viewing: each report is shown until the user closes it.
    window.output = ReportOutput::View;
    RecordingWord* current = nullptr;
    // Remembers the instance of the latest call, so a pause can close its report.
    words.onCall = [&](int, RecordingWord& word, const std::string&) { current = &word; };
    int pauses = 0;
    // At each pause the main window is hidden and the cancel window is too.
    window.onPause = [&] {
        EXPECT_FALSE(window.mainVisible);
        EXPECT_EQ(window.cancelWindow, "hidden");
        // pauses is read before it is incremented: values 0 and 1 belong to the first examinee, 2
        // and 3 to the second.
        EXPECT_EQ(window.status, "Finished processing " + NameOf(records[pauses < 2 ? 0 : 1]));
        // Every second pause closes the report, so each examinee waits through two pauses: the
        // first DocumentCount still finds a document open and the second finds none.
        if (++pauses % 2 == 0) {
            current->documents = 0;  // the user closes the report
        }
    };
    const auto result = RunScoring();
    EXPECT_EQ(pauses, 4);
    EXPECT_EQ(Count("pause 3000"), 4u);
    const auto steps = Steps();
    const auto shown = std::find(steps.begin(), steps.end(), "word1 EnableFirstMenu");
    ASSERT_NE(shown, steps.end());
    // The 14 steps from showing the report to quitting the instance.
    const std::vector<std::string> viewing(shown, shown + 14);
    EXPECT_EQ(viewing, (std::vector<std::string>{
                           "word1 EnableFirstMenu", "word1 SetVisible true", "main window hidden",
                           "word1 Activate", "word1 Maximize", "pause 3000", "word1 DocumentCount",
                           "pause 3000", "word1 DocumentCount", "word1 SetVisible false",
                           "main window shown", "word1 DocumentCount",
                           "word1 SetNormalTemplateSaved", "word1 Quit"}));
    // The user closed the report, so the run does not close it.
    EXPECT_EQ(CountStartingWith("word1 Run AllowClose"), 0u);
    // The user may keep a report open for long: no instance waits meanwhile.
    EXPECT_EQ(words.startedAhead, 0);
    // Viewing counts as done for both, and both marks are cleared.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(result.EveryExamineeFinished());
    EXPECT_TRUE(window.mainVisible);
}

TEST_F(ScoringRunTest, QuittingTheWordProcessorWhileViewingCountsAsViewed) {
    LoadMarked(Records(2));
    window.output = ReportOutput::View;
    words.onCall = [&](int instance, RecordingWord& word, const std::string& call) {
        // The first instance fails its document count during viewing, as a quit instance would.
        if (instance == 1 && call == "DocumentCount") {
            throw ZorvError(word_errors::kServerUnavailable, "The RPC server is unavailable.");
        }
        // The second instance's report is closed as soon as it is maximized.
        if (instance == 2 && call == "Maximize") {
            word.documents = 0;  // the user closes the second report at once
        }
    };
    const auto result = RunScoring();
    // No message and no redo: quitting counts as viewed.
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(words.created, 2);  // no new instance for the first examinee
    EXPECT_EQ(Marks(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(result.EveryExamineeFinished());
    EXPECT_TRUE(window.mainVisible);
}

TEST_F(ScoringRunTest, AReportThatCannotBeShownIsNotWaitedFor) {
    LoadMarked(Records(1));
    window.output = ReportOutput::View;
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        // Showing the report fails.
        if (call == "SetVisible true") {
            throw ZorvError(30001, "The report cannot be shown: there is no display.");
        }
    };
    const auto result = RunScoring();
    // No pause at all: there is nothing to wait for.
    EXPECT_EQ(Count("pause 3000"), 0u);
    // The mark stays and the examinee is not finished, but the main window is shown again.
    EXPECT_EQ(Marks(), std::vector<bool>{true});
    EXPECT_FALSE(result.examinees[0].Finished());
    EXPECT_TRUE(window.mainVisible);
}

// The user confirms cancelling during the second of three examinees.
TEST(ScoringRun, CancellationPoints) {
    struct Case {
        const char* name;
        std::string status;      // cancel when a status ending with this is set ...
        std::string call;        // ... or when this call is made
        std::string notReached;  // a status or call that never comes for examinee 2
    };
    // Each case cancels at one point in the second examinee's work, by a status suffix or a call
    // prefix, and names a step that must then never come.
    const Case cases[] = {
        {"when the cancel window shows", "", "AddDocument", ":  Scoring"},
        {"while scoring", ":  Scoring", "", ":  Identifying Occupations"},
        {"while identifying occupations", ":  Identifying Occupations", "",
         ":  Opening Report Form (will take a few seconds)"},
        {"while typing the ID info", ":  Inserting ID info", "", ":  Inserting raw scores"},
        {"while typing occupations", "job zone 1", "", "GoToEndOfDocument"},
        {"before saving", ":  Saving file", "", "SaveAs"},
        {"right after saving", "", "SaveAs", "Run ResetSettings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // References into the case's own harness, for the hooks below.
        auto& log = h.log;
        auto& window = h.window;
        auto& words = h.words;
        h.LoadMarked(Records(3));
        // Cancels only while the second instance is the newest (words.created == 2) and the status
        // ends with the case's text.
        window.onStatus = [&](const std::string& status) {
            if (!c.status.empty() && words.created == 2 && status.size() >= c.status.size() &&
                status.compare(status.size() - c.status.size(), c.status.size(), c.status) == 0) {
                window.cancel = true;
            }
        };
        // Cancels when instance 2 makes a call starting with the case's text.
        words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
            if (!c.call.empty() && instance == 2 && call.rfind(c.call, 0) == 0) {
                window.cancel = true;
            }
        };
        const auto result = h.RunScoring();
        // The first examinee is done; the second and third stay marked.
        EXPECT_EQ(h.Marks(), (std::vector<bool>{false, true, true}));
        // No third instance is created.
        EXPECT_EQ(words.created, 2);
        EXPECT_EQ(words.alive, 0);
        // Only events after the second examinee's count are searched.
        const auto second = std::find(log.begin(), log.end(), "count 2 of 3");
        ASSERT_NE(second, log.end());
        // The step named notReached never appears after cancelling.
        EXPECT_TRUE(std::none_of(second, log.end(), [&](const std::string& event) {
            return event.size() >= c.notReached.size() &&
                   (event.find(c.notReached) != std::string::npos);
        }));
        // The report left open is closed without a question, then the
        // instance quit.
        const auto closing = std::find(second, log.end(), "cancel window unloaded");
        ASSERT_NE(closing, log.end());
        // The two events right after the cancel window is unloaded.
        EXPECT_EQ(
            std::vector<std::string>(std::next(closing), std::next(closing, 3)),
            (std::vector<std::string>{"word2 Run AllowClose", "word2 Run DontPromptForSaving"}));
        // Marks remain, so the score button stays on and the main window is enabled again.
        EXPECT_EQ(window.scoreButton, true);
        EXPECT_TRUE(window.mainEnabled);
        EXPECT_TRUE(result.examinees[0].Finished());
        EXPECT_FALSE(result.examinees[1].Finished());
        EXPECT_FALSE(result.examinees[2].reached);
        EXPECT_TRUE(h.messages.shown.empty());
        // An instance begun for examinee 3 is dropped, after examinee 2's.
        EXPECT_FALSE(words.ahead);
        // Every instance begun ahead is either handed out or dropped.
        EXPECT_EQ(words.startedAhead,
                  words.handedOutAhead + static_cast<int>(h.Count("drop ahead")));
        // When one was begun for examinee 3, its drop comes after instance 2 is dropped.
        const auto drop = std::find(second, log.end(), "drop ahead");
        if (drop != log.end()) {
            EXPECT_GT(drop - std::find(second, log.end(), "word2 dropped"), 0);
        }
    }
}

// The next marked examinee's instance starts while a report is put out: after
// the report is made, before it is saved or printed; never for a report the
// user views, nor when no marked row follows.
TEST(ScoringRun, StartsTheNextInstanceWhileAReportIsPutOut) {
    struct Case {
        ReportOutput output;
        std::string putOutCall;  // the first call that puts the report out
    };
    // Viewing: ViewsEachReportUntilTheUserClosesIt.
    const Case cases[] = {
        {ReportOutput::Save, "word1 SaveAs"},
        {ReportOutput::Print, "word1 PrintOut"},
        {ReportOutput::PrintSave, "word1 SaveAs"},
    };
    // One run per output; viewing is covered by ViewsEachReportUntilTheUserClosesIt.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.output));
        Harness h;
        h.window.output = c.output;
        // Rows 1 and 3 of 4: an unmarked row between them and after the last.
        h.Load(Records(4), {true, false, true, false});
        const auto result = h.RunScoring();
        EXPECT_TRUE(result.EveryExamineeFinished());
        // Exactly one instance is begun ahead, for the second marked row; none is begun after the
        // last marked row.
        EXPECT_EQ(h.words.startedAhead, 1);
        // That one instance is handed to the next examinee and is never begun twice.
        EXPECT_EQ(h.words.handedOutAhead, 1);
        EXPECT_EQ(h.words.startedTwice, 0);
        EXPECT_FALSE(h.words.ahead);
        EXPECT_EQ(h.Count("drop ahead"), 0u);
        const auto& log = h.log;
        // The log index of the first matching event, or log.size() if there is none.
        const auto at = [&](const std::string& event) {
            return std::find(log.begin(), log.end(), event) - log.begin();
        };
        const auto ahead = at("start ahead");
        // Begun ahead only after the report is made.
        EXPECT_LT(at("word1 Run NoTemplateSave"), ahead);
        // Begun ahead before the report is saved or printed.
        EXPECT_LT(ahead, at(c.putOutCall));
        // Handed to the second examinee once the first instance is quit.
        EXPECT_LT(at("word1 dropped"), at("count 2 of 2"));
        // Two instances in all, one per marked row.
        EXPECT_EQ(h.words.created, 2);
    }
}

// An instance gone while the report is saved: the redo takes the instance
// begun ahead, and the next examinee one begun anew.
TEST_F(ScoringRunTest, ARedoTakesTheInstanceBegunAhead) {
    LoadMarked(Records(2));
    bool failed = false;
    words.onCall = [&](int instance, RecordingWord&, const std::string& call) {
        // Only instance 1's first save fails.
        if (instance == 1 && !failed && call.rfind("SaveAs", 0) == 0) {
            failed = true;
            throw ZorvError(kGone, "Gone");
        }
    };
    const auto result = RunScoring();
    EXPECT_TRUE(result.EveryExamineeFinished());
    // Three instances: the failed one, the one begun ahead and taken by the redo, and another
    // begun while the redo was put out and handed to the second examinee.
    EXPECT_EQ(words.created, 3);
    // Both instances begun ahead are handed out, none is begun twice and none is left over.
    EXPECT_EQ(words.startedAhead, 2);
    EXPECT_EQ(words.handedOutAhead, 2);
    EXPECT_EQ(words.startedTwice, 0);
    EXPECT_FALSE(words.ahead);
    // All three are dropped by the end.
    EXPECT_EQ(words.alive, 0);
}

TEST_F(ScoringRunTest, AFolderNotHandedOverNeverGetsABareFileName) {
    LoadMarked(Records(1));
    words.onCall = [&](int, RecordingWord&, const std::string& call) {
        // Handing over the folder fails, so the instance does not save into it.
        if (call == "Run ChangeDirectoryToSaveIn") {
            throw ZorvError(errors::kPathNotFound, "The folder for the reports does not exist.");
        }
    };
    RunScoring();
    // The save then carries the full path, even for the plain name.
    EXPECT_EQ(
        Count("word1 SaveAs " + reportFolder.path().string() + "/" + IdOf(records[0]) + ".doc"),
        1u);
}

// A face without windows (the command line) gives the run no windows role.
// Its reports are typed and saved as the main window's are, and nothing is
// asked of windows it does not have.
TEST(ScoringRun, AFaceWithoutWindowsGetsTheSameReports) {
    const auto lines = Records(2);
    // Collects the typed text, the set variables and the saves, which together are what a report
    // holds and where it goes.
    const auto typed = [](const std::vector<std::string>& log) {
        std::vector<std::string> texts;
        for (const auto& event : log) {
            if (event.find(" TypeText ") != std::string::npos ||
                event.find(" SetVariable ") != std::string::npos ||
                event.find(" SaveAs ") != std::string::npos) {
                texts.push_back(event);
            }
        }
        return texts;
    };

    Harness withWindows;
    withWindows.LoadMarked(lines);
    // The reference run, with the full window roles.
    withWindows.RunScoring();

    Harness without;
    without.LoadMarked(lines);
    // A fixed choice to save into the same kind of folder the window names.
    const FixedReportChoice choice(ReportOutput::Save, without.window.reportFolder);
    const ScoringRunSetup setup{without.examinees, without.occupations, without.examineeFile,
                                without.appFolder, "Report.dotm"};
    // Only the status window, the list and the fixed choice are passed: no windows role.
    const auto result = ScoringRun({without.window, without.window.list, choice}, without.messages,
                                   without.words, setup);

    EXPECT_TRUE(result.EveryExamineeFinished());
    EXPECT_EQ(without.Marks(), (std::vector<bool>{false, false}));
    EXPECT_EQ(without.words.alive, 0);
    // The comparison is not vacuous: the run without windows did type something.
    EXPECT_FALSE(typed(without.log).empty());
    // The same texts in the same order.
    EXPECT_EQ(typed(without.log), typed(withWindows.log));
    // The windows' calls went nowhere.
    EXPECT_EQ(without.window.cancelWindow, "not loaded");
    EXPECT_FALSE(without.window.scoreButton.has_value());
    // No main-window call and no list pointer change were made.
    EXPECT_EQ(without.CountStartingWith("main window"), 0u);
    EXPECT_EQ(without.Count("list pointer default"), 0u);
}

// With a PDF beside each report, the name is one that neither file has in
// the folder (without regard to case); no earlier file is touched.
TEST(ScoringRun, AReportAndItsPdfTakeANameFreeForBoth) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;  // files in the folder, "ID" standing for the ID
        bool alsoPdf;
        std::string expected;  // the name both files get
    };
    // A name is used only when it is free for both the report and the PDF. Case is ignored, so
    // "ID.PDF" blocks "ID", and a numbered PDF alone leaves the plain name free.
    const Case cases[] = {
        {"empty folder", {}, true, "ID"},
        {"only its PDF there", {"ID.pdf"}, true, "ID - 1"},
        {"only its report there", {"ID.doc"}, true, "ID - 1"},
        {"the PDF's case differs", {"ID.PDF"}, true, "ID - 1"},
        {"each name half taken", {"ID.pdf", "ID - 1.doc"}, true, "ID - 2"},
        {"a numbered PDF only", {"ID - 1.pdf"}, true, "ID"},
        {"a PDF there, none asked for", {"ID.pdf"}, false, "ID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.LoadMarked(Records(1));
        h.window.alsoSavePdf = c.alsoPdf;
        // Saves and exports write real files, so the name search sees them.
        h.WriteFiles();
        const std::string id = IdOf(h.records[0]);
        const auto named = [&](const std::string& name) {
            // Replaces the leading "ID" with the examinee's real ID.
            return std::regex_replace(name, std::regex("^ID"), id);
        };
        for (const auto& file : c.existing) {
            h.reportFolder.Write(named(file), "old");
        }
        const auto result = h.RunScoring();
        // The folder path and the expected name, without an extension.
        const std::string base = h.reportFolder.path().string() + "/" + named(c.expected);
        std::vector<std::string> expected = {base + ".doc"};
        if (c.alsoPdf) {
            expected.push_back(base + ".pdf");
            // The PDF is exported under the same name as the report.
            EXPECT_EQ(h.Count("word1 ExportPdf " + base + ".pdf"), 1u);
        }
        // The report first, then its PDF.
        EXPECT_EQ(result.examinees[0].savedFiles, expected);
        EXPECT_TRUE(result.examinees[0].Finished());
        // Files already in the folder keep their "old" content.
        for (const auto& file : c.existing) {
            std::ifstream in(h.reportFolder.path() / named(file));
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << file;
        }
        // No export is made when no PDF is asked for.
        EXPECT_EQ(h.CountStartingWith("word1 ExportPdf"), c.alsoPdf ? 1u : 0u);
    }
}

TEST_F(ScoringRunTest, ThePdfFollowsItsReportAndBothMustBeSavedForTheMark) {
    LoadMarked(Records(2));
    // Printed and saved, with a PDF beside each report.
    window.output = ReportOutput::PrintSave;
    window.alsoSavePdf = true;
    WriteFiles();
    // Keeps the file-writing hook and wraps it, so that failing only the second export still
    // writes every other file.
    const auto write = words.onCall;
    words.onCall = [&](int instance, RecordingWord& word, const std::string& call) {
        if (instance == 2 && call.rfind("ExportPdf ", 0) == 0) {
            // Instance 2's export fails.
            throw ZorvError(61, "The drive is full.");
        }
        write(instance, word, call);
    };
    const auto result = RunScoring();
    const auto steps = Steps();
    // The index of the first step with this prefix, or steps.size() if there is none.
    const auto at = [&](const std::string& prefix) {
        return std::find_if(steps.begin(), steps.end(),
                            [&](const auto& step) { return step.rfind(prefix, 0) == 0; }) -
               steps.begin();
    };
    // Save, then the PDF status, then the export right after it, then the print.
    EXPECT_LT(at("word1 SaveAs"), at(Processing(records[0], ":  Saving PDF file")));
    EXPECT_EQ(at(Processing(records[0], ":  Saving PDF file")) + 1, at("word1 ExportPdf"));
    EXPECT_LT(at("word1 ExportPdf"), at("word1 PrintOut"));
    // The second report's PDF could not be written: its report stays, the
    // PDF's claimed name is given back, and the row keeps its mark.
    const std::string second = reportFolder.path().string() + "/" + IdOf(records[1]);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Unexpected Error Occurred"});
    // The second row keeps its mark because its PDF failed, even though its report was saved.
    EXPECT_EQ(Marks(), (std::vector<bool>{false, true}));
    // Only the report is recorded for the second examinee.
    EXPECT_EQ(result.examinees[1].savedFiles, std::vector<std::string>{second + ".doc"});
    EXPECT_TRUE(fs::exists(second + ".doc"));
    // The failed PDF leaves no file behind.
    EXPECT_FALSE(fs::exists(second + ".pdf"));
    EXPECT_EQ(window.scoreButton, true);
}

TEST(CombinedPdfFileName, DateAndTimeOfTheRunInTheName) {
    std::tm time{};
    // tm_year counts from 1900, and tm_mon is zero-based, so 2 gives "03" in the name; hours and
    // minutes are zero-padded.
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;
    time.tm_mday = 5;
    time.tm_hour = 9;
    time.tm_min = 7;
    EXPECT_EQ(CombinedPdfFileName(time), "Score Reports 2024-03-05 09-07.pdf");
}

// Every report put out goes into the combined PDF, in run order, under its
// outline title: a PDF made for it alone when it is printed, the one beside
// it when it is saved with one.
TEST(ScoringRun, TheCombinedPdfHoldsEveryReportInRunOrder) {
    struct Case {
        const char* name;
        ReportOutput output;
        bool alsoPdf;
        // In that case "All.pdf" is written beforehand and numbering is allowed.
        bool numbered;  // the target's name is taken and a numbered one is used
    };
    const Case cases[] = {
        {"printed", ReportOutput::Print, false, false},
        {"saved", ReportOutput::Save, false, true},
        {"saved with PDFs beside", ReportOutput::PrintSave, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        RecordingPdfJoiner joiner;
        // Rows 0, 2 and 3 are marked.
        h.Load(Records(4), {true, false, true, true});
        h.window.output = c.output;
        h.window.alsoSavePdf = c.alsoPdf;
        h.WriteFiles();
        const std::string folder = h.reportFolder.path().string();
        if (c.numbered) {
            // The target name is taken, so " - 1" is expected.
            h.reportFolder.Write("All.pdf", "old");
        }
        h.combinedPdf = CombinedPdfRequest{&joiner, folder + "/All.pdf", c.numbered};
        const auto result = h.RunScoring();

        EXPECT_TRUE(h.messages.shown.empty());
        EXPECT_TRUE(result.EveryExamineeFinished());
        const std::string target = folder + (c.numbered ? "/All - 1.pdf" : "/All.pdf");
        // One join, into the target, which exists by then.
        ASSERT_EQ(joiner.joins.size(), 1u);
        const auto& join = joiner.joins[0];
        EXPECT_EQ(join.target, target);
        EXPECT_TRUE(join.targetThere);
        ASSERT_EQ(join.parts.size(), 3u);
        // Each part holds the text its instance wrote, in run order.
        EXPECT_EQ(join.contents, (std::vector<std::string>{"word1", "word2", "word3"}));
        for (std::size_t part = 0; part < 3; ++part) {
            // Maps part index to record index: 0, 2, 3.
            const auto row = std::vector<std::size_t>{0, 2, 3}[part];
            EXPECT_EQ(join.parts[part].title, h.Title(row));
            // A saved PDF is kept; one made for the combined PDF alone is not.
            const auto& saved = result.examinees[part].savedFiles;
            // With PDFs beside the reports, each part is the examinee's saved PDF, the last of its
            // saved files.
            EXPECT_EQ(join.parts[part].file == (saved.empty() ? "" : saved.back()), c.alsoPdf);
            // Parts made only for the combined PDF are gone after the run; saved PDFs remain.
            EXPECT_EQ(fs::exists(join.parts[part].file), c.alsoPdf);
        }
        // Instance 1 exports once in every case: printing alone still exports a PDF for the
        // combined file.
        EXPECT_EQ(h.CountStartingWith("word1 ExportPdf"), 1u);
        ASSERT_TRUE(result.combinedPdf.has_value());
        EXPECT_EQ(result.combinedPdf->path, target);
        // Three reports are counted, and the file is written.
        EXPECT_EQ(result.combinedPdf->reports, 3u);
        EXPECT_TRUE(result.combinedPdf->written);
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "word1\nword2\nword3\n");
        if (c.numbered) {
            // The taken file keeps its content.
            std::ifstream old(folder + "/All.pdf");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
        }
    }
}

// A run that does not put out every report still writes the combined PDF of
// those it did, and says so; with none there is no file, and a joining that
// fails leaves none either.
TEST(ScoringRun, TheCombinedPdfOfARunThatFellShort) {
    struct Case {
        const char* name;
        std::string cancelAt;      // cancel when this status is set, if any
        std::string printFailsAt;  // the first PrintOut of this instance fails, if any
        bool joinFails;
        std::vector<std::size_t> parts;  // the examinees in the combined PDF
        std::vector<std::string> titles;
        std::string text;  // the last message's text; "PATH" is the combined PDF's path
    };
    const std::string partial =
        "Not every report was finished, so the combined PDF 'PATH' holds only ";
    // A cancelAt is a status text and, after "#", the instance count at which to cancel.
    // printFailsAt is an instance number as text.
    const Case cases[] = {
        {"cancelled in the second report",
         ":  Inserting ID info#2",
         "",
         false,
         {0},
         {"Combined PDF of the Finished Reports"},
         partial + "the 1 report that was finished."},
        {"the second could not be printed",
         "",
         "2",
         false,
         {0, 2},
         {"Unexpected Error Occurred", "Combined PDF of the Finished Reports"},
         partial + "the 2 reports that were finished."},
        {"cancelled in the first report",
         ":  Scoring#1",
         "",
         false,
         {},
         {"No Combined PDF"},
         "No report was finished, so no combined PDF was written."},
        {"joining failed",
         "",
         "",
         true,
         {0, 1, 2},
         {"Combined PDF Was Not Written"},
         "The combined PDF 'PATH' could not be written.  The reports themselves were put out as "
         "asked.\r\n\r\nThe disk is full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        RecordingPdfJoiner joiner;
        if (c.joinFails) {
            // The joiner fails with this text.
            joiner.failure = "The disk is full.";
        }
        h.LoadMarked(Records(3));
        h.window.output = ReportOutput::Print;
        // Printing only, with files written.
        h.WriteFiles();
        const auto write = h.words.onCall;
        h.words.onCall = [&](int instance, RecordingWord& word, const std::string& call) {
            // Compares the instance number, as text, with the case's.
            if (call == "PrintOut" && std::to_string(instance) == c.printFailsAt) {
                throw ZorvError(482, "There is no printer to print the report on.");
            }
            write(instance, word, call);
        };
        h.window.onStatus = [&](const std::string& status) {
            // Every non-empty cancelAt holds a "#", so both substrings are defined.
            const auto hash = c.cancelAt.find('#');
            if (!c.cancelAt.empty() &&
                std::to_string(h.words.created) == c.cancelAt.substr(hash + 1) &&
                status.find(c.cancelAt.substr(0, hash)) != std::string::npos) {
                h.window.cancel = true;
            }
        };
        const std::string path = h.reportFolder.path().string() + "/All.pdf";
        h.combinedPdf = CombinedPdfRequest{&joiner, path, false};
        const auto result = h.RunScoring();

        EXPECT_EQ(h.Titles(), c.titles);
        ASSERT_FALSE(h.messages.shown.empty());
        // "PATH" is replaced by the combined PDF's real path.
        EXPECT_EQ(h.messages.shown.back().text,
                  std::regex_replace(c.text, std::regex("PATH"), path));
        ASSERT_TRUE(result.combinedPdf.has_value());
        EXPECT_EQ(result.combinedPdf->reports, c.parts.size());
        // A file is written only when some report was finished and the join did not fail.
        EXPECT_EQ(result.combinedPdf->written, !c.parts.empty() && !c.joinFails);
        // The file exists exactly when the result says it was written.
        EXPECT_EQ(fs::exists(path), result.combinedPdf->written);
        // With nothing finished, the joiner is never called.
        ASSERT_EQ(joiner.joins.size(), c.parts.empty() ? 0u : 1u);
        if (!c.parts.empty()) {
            std::vector<std::string> titles;
            for (const auto& part : joiner.joins[0].parts) {
                titles.push_back(part.title);
            }
            std::vector<std::string> expected;
            // The expected titles, in run order, of the examinees that were finished.
            for (const auto i : c.parts) {
                expected.push_back(h.Title(i));
            }
            EXPECT_EQ(titles, expected);
            // The PDFs made for the combined PDF alone are gone with the run.
            for (const auto& part : joiner.joins[0].parts) {
                // The temporary PDFs are removed even when the run falls short.
                EXPECT_FALSE(fs::exists(part.file)) << part.file;
            }
        }
        // The status ends as every run's does.
        EXPECT_EQ(h.window.status, h.examineeFile);
        // No instance is left alive.
        EXPECT_EQ(h.words.alive, 0);
    }
}

// A combined PDF whose file is there already (and is not to be numbered)
// stops the run before any report; viewing makes no combined PDF at all.
TEST(ScoringRun, ACombinedPdfThatCannotBeHadStopsTheRunFirst) {
    Harness h;
    RecordingPdfJoiner joiner;
    h.LoadMarked(Records(2));
    h.window.output = ReportOutput::Save;
    // Write returns the path of the file it wrote.
    const auto path = h.reportFolder.Write("All.pdf", "old");
    // Numbering is not allowed, so the existing file blocks the run.
    h.combinedPdf = CombinedPdfRequest{&joiner, path, false};
    const auto result = h.RunScoring();
    ASSERT_EQ(h.messages.shown.size(), 1u);
    EXPECT_EQ(h.messages.shown[0].title, "Combined PDF Cannot Be Written");
    EXPECT_EQ(h.messages.shown[0].icon, MessageIcon::Error);
    EXPECT_EQ(h.messages.shown[0].text,
              "The combined PDF cannot be written as '" + path +
                  "': a file of that name is there already, and no file is ever replaced.  No "
                  "report was made.");
    // Stopped before any instance or report.
    EXPECT_EQ(h.words.created, 0);
    EXPECT_EQ(h.Marks(), (std::vector<bool>{true, true}));
    EXPECT_EQ(h.window.scoreButton, true);
    EXPECT_TRUE(h.window.mainEnabled);
    EXPECT_FALSE(h.window.barsVisible);
    EXPECT_TRUE(joiner.joins.empty());
    std::ifstream in(path);
    // The existing file keeps its content.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

    Harness viewing;
    viewing.LoadMarked(Records(1));
    viewing.window.output = ReportOutput::View;
    RecordingWord* shown = nullptr;
    // Remembers the latest instance, so the pause can close its report.
    viewing.words.onCall = [&](int, RecordingWord& word, const std::string&) { shown = &word; };
    viewing.window.onPause = [&] { shown->documents = 0; };  // the user closes the report
    viewing.combinedPdf =
        CombinedPdfRequest{&joiner, viewing.reportFolder.path().string() + "/All.pdf", false};
    const auto viewed = viewing.RunScoring();
    // Viewing gives no combined PDF result, no message, no join and no file.
    EXPECT_FALSE(viewed.combinedPdf.has_value());
    EXPECT_TRUE(viewing.messages.shown.empty());
    EXPECT_TRUE(joiner.joins.empty());
    EXPECT_FALSE(fs::exists(viewing.reportFolder.path() / "All.pdf"));
}

}  // namespace
}  // namespace zorv
