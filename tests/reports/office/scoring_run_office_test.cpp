// The scoring run with the real office: `zorv score --output ...` as a user
// runs it (saving under the naming rule, PDFs beside the reports and one PDF
// of the run, printing into a file, Ctrl-C, a report folder that cannot be
// written), and the run itself where a test
// must act at an exact point (the office killed in the middle of an
// examinee, the report folder removed just before saving).  Every office
// lives under ZORV_OFFICE_PROFILES, which CTest sets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "base/general_utility.h"
#include "examinee/record_layout.h"
#include "examinee/scan_sheet.h"
#include "reports/office/libreoffice_word.h"
#include "reports/office/office_profile.h"
#include "reports/report_contract.h"
#include "reports/scoring_run.h"
#include "reports/scoring_run_texts.h"
#include "tests/support/office_processes.h"
#include "tests/support/one_line.h"
#include "tests/support/program_output.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

// The child gets this process's whole environment, passed on explicitly as the envp of
// posix_spawn.
extern char** environ;

namespace zorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::Alive;
using testing::OfficesWith;
using testing::OneLine;
using testing::TempDir;

// Reads the whole file in binary. A file that cannot be opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    try {
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return "";  // a process's file in /proc whose process ended meanwhile
    }
}

// Holds borrowed C strings; every use in these tests passes string literals.
struct Examinee {
    const char* id;
    const char* first;
    const char* last;
};

// Examinees who answered every part, with the IDs and names given.
std::vector<std::string> Records(const std::vector<Examinee>& examinees) {
    // The generated records are valid in every part, and only their ID and name fields are
    // overwritten. The middle initial is cleared, so a report shows "First Last (ID)" with nothing
    // between the two names, which is the text the tests search for.
    auto records = tools::GenerateValidRecords(examinees.size(), 23);
    for (std::size_t i = 0; i < examinees.size(); ++i) {
        tools::PutField(records[i], record::kId, examinees[i].id);
        tools::PutField(records[i], record::kFirstName, examinees[i].first);
        tools::PutField(records[i], record::kLastName, examinees[i].last);
        tools::PutField(records[i], record::kMiddleInitial, "");
    }
    return records;
}

// `status` stays -1 when the child did not exit normally, for example when it was killed by a
// signal. `results` stays null when the run wrote no JSON file.
struct ZorvRun {
    int status = -1;
    std::string err;
    json results;
};

// Runs the program's `zorv score` on `examinees` with `options`, its
// settings and a copy of the bundled occupations database in `dir`.
// `onLine` sees each line of standard error as it comes.
ZorvRun ScoreRecords(const TempDir& dir, const std::vector<std::string>& records,
                     std::vector<std::string> options,
                     const std::vector<std::string>& environment = {},
                     const std::function<void(pid_t, const std::string&)>& onLine = {}) {
    // The run works on a copy of the occupations database inside `dir`, so the bundled file is
    // never opened by the program under test.
    const auto file = dir.Write("exams.dat", tools::JoinLines(records));
    const auto database = dir.path() / "OccData.mdb";
    fs::copy_file(std::string(ZORV_PROGRAM_DIR) + "/OccData.mdb", database,
                  fs::copy_options::overwrite_existing);
    const auto jsonPath = dir.path() / "results.json";
    std::vector<std::string> arguments = {ZORV_BINARY,      "score",           file,
                                          "--occupations",  database.string(), "--json",
                                          jsonPath.string()};
    // The caller's options follow the fixed arguments, so the records file, the database and the
    // JSON path always come first.
    arguments.insert(arguments.end(), options.begin(), options.end());
    // The settings folder and the test's own variables are placed ahead of the inherited
    // environment, so they are met first when a name appears more than once.
    std::vector<std::string> variables = {"ZORV_SETTINGS_DIR=" +
                                          (dir.path() / "settings").string()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }

    // argv and envp point into the buffers of `arguments` and `variables`. Those vectors must not
    // change until posix_spawn has copied them, and here they stay untouched until the function
    // returns.
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    // Standard output goes to /dev/null and standard error to the pipe, whose read end the child
    // closes. The parent closes its write end right after the spawn, so read returns 0 only once
    // every process holding that end has closed it. Any office that inherits the child's standard
    // error also keeps the loop waiting.
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ZorvRun run;
    std::string line;
    char buffer[4096];
    ssize_t count = 0;
    // The loop runs on the test's thread while the child works, so `onLine` can signal the child
    // at an exact point in its progress. Every byte goes into `err`. A final line without a
    // newline stays in `err` but never reaches `onLine`.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            run.err += buffer[i];
            if (buffer[i] != '\n') {
                line += buffer[i];
            } else {
                if (onLine) {
                    onLine(pid, line);
                }
                line.clear();
            }
        }
    }
    close(pipeEnds[0]);
    // If the spawn failed, the write end is already closed, so the read loop above returned at
    // once and this check reports strerror of the code that posix_spawn returned.
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    int status = 0;
    waitpid(pid, &status, 0);
    // Only a normal exit gives a status; a run ended by SIGINT handling exits normally, while a
    // SIGKILLed one gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // json::parse throws on a malformed file, which fails the test at this point.
    if (fs::exists(jsonPath)) {
        run.results = json::parse(ReadFile(jsonPath));
    }
    return run;
}

ZorvRun Score(const TempDir& dir, const std::vector<Examinee>& examinees,
              std::vector<std::string> options, const std::vector<std::string>& environment = {},
              const std::function<void(pid_t, const std::string&)>& onLine = {}) {
    return ScoreRecords(dir, Records(examinees), std::move(options), environment, onLine);
}

// True once none of `pids` is alive, waiting up to `seconds`.
bool AllEndWithin(const std::vector<pid_t>& pids, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (std::none_of(pids.begin(), pids.end(), Alive)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The instance folders under `root` that the zorv process `pid` made.
std::vector<fs::path> InstanceFoldersOf(const fs::path& root, pid_t pid) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        if (entry.path().filename().string().rfind(std::to_string(pid) + "-", 0) == 0) {
            folders.push_back(entry.path());
        }
    }
    return folders;
}

// Runs of one test keep their offices under a root of their own, so that
// the offices a test stops or counts are its own.
std::string OfficeRoot(const TempDir& dir) {
    // Gives a whole environment entry, ready for the `environment` list of Score.
    return "ZORV_OFFICE_PROFILES=" + (dir.path() / "offices").string();
}

std::string Output(std::vector<std::string> arguments) {
    return testing::ProgramOutput(std::move(arguments));
}

json Report(const ZorvRun& run, std::size_t record) {
    // `at` throws when the run wrote no such record or no report, which fails the test with that
    // exception.
    return run.results.at("records").at(record).at("report");
}

// The top entries of a PDF's outline, as qpdf reads them: each title and the
// page (from 1) it opens.
std::vector<std::pair<std::string, int>> Outline(const fs::path& pdf) {
    // Parsing with exceptions off turns unreadable qpdf output into a discarded value, reported
    // once as a failure. An entry with no numeric destination page gets -1, which can never count
    // as in order.
    std::vector<std::pair<std::string, int>> entries;
    const auto doc = json::parse(Output({"qpdf", "--json", "--json-key=outlines", pdf.string()}),
                                 nullptr, false);
    if (doc.is_discarded()) {
        ADD_FAILURE() << "qpdf cannot read " << pdf;
        return entries;
    }
    for (const auto& entry : doc["outlines"]) {
        entries.emplace_back(
            entry["title"].get<std::string>(),
            entry["destpageposfrom1"].is_number() ? entry["destpageposfrom1"].get<int>() : -1);
    }
    return entries;
}

int Pages(const fs::path& pdf) {
    // The leading "0" lets empty output from qpdf read as 0 pages instead of making stoi throw;
    // "12\n" becomes "012" and reads as 12.
    return std::stoi("0" + Output({"qpdf", "--show-npages", pdf.string()}));
}

// The outline's titles, and whether each entry opens a later page than the
// one before it, the first one the first page.
std::vector<std::string> OutlineTitles(const fs::path& pdf, bool* pagesInOrder) {
    std::vector<std::string> titles;
    int page = 0;
    *pagesInOrder = true;
    for (const auto& [title, opens] : Outline(pdf)) {
        titles.push_back(title);
        *pagesInOrder = *pagesInOrder && (titles.size() == 1 ? opens == 1 : opens > page);
        page = opens;
    }
    return titles;
}

// Each saved report also as PDF, under a name neither file has yet: the
// folder holds an earlier PDF of the first examinee's ID.
TEST(ZorvScoreReports, SavesAPdfBesideEachReportUnderANameFreeForBoth) {
    TempDir dir;
    const auto folder = dir.path() / "reports";
    fs::create_directory(folder);
    // Only the first examinee's PDF name is taken. Its .doc name is free, but it moves to " - 1"
    // for both files, while the second examinee keeps the plain names.
    std::ofstream(folder / "000000211.pdf") << "an earlier PDF";
    const auto run = Score(dir, {{"000000211", "ANNA", "ALPHA"}, {"000000212", "BERT", "BRAVO"}},
                           {"--output", "save", "--pdf", "--report-folder", folder.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string f = folder.string() + "/";
    EXPECT_EQ(
        Report(run, 0),
        json({{"finished", true}, {"files", {f + "000000211 - 1.doc", f + "000000211 - 1.pdf"}}}));
    EXPECT_EQ(Report(run, 1),
              json({{"finished", true}, {"files", {f + "000000212.doc", f + "000000212.pdf"}}}));
    // The earlier PDF keeps its content, and no report took the plain .doc name whose PDF name was
    // taken.
    EXPECT_EQ(ReadFile(folder / "000000211.pdf"), "an earlier PDF");
    EXPECT_FALSE(fs::exists(folder / "000000211.doc"));
    // Each PDF is its examinee's report.
    EXPECT_NE(Output({"pdftotext", f + "000000211 - 1.pdf", "-"}).find("Anna Alpha (000000211)"),
              std::string::npos);
    EXPECT_NE(Output({"pdftotext", f + "000000212.pdf", "-"}).find("Bert Bravo (000000212)"),
              std::string::npos);
}

// Four printed reports in one PDF: every page of each, in run order, with one
// bookmark per examinee at its first page; nothing of the PDFs made for it is
// left in the temporary folder.
TEST(ZorvScoreReports, CombinesTheReportsOfARunInOrderWithABookmarkEach) {
    TempDir dir;
    // TMPDIR points the run at a folder of its own that starts empty, so the check at the end sees
    // whatever the run left behind there.
    const auto temporary = dir.path() / "tmp";
    fs::create_directory(temporary);
    const auto combined = dir.path() / "class.pdf";
    const auto run = Score(dir,
                           {{"000000221", "IRIS", "INDIGO"},
                            {"000000222", "JACK", "JADE"},
                            {"000000223", "KAI", "KHAKI"},
                            {"000000224", "LIV", "LIME"}},
                           {"--output", "print", "--combine", combined.string()},
                           {"ZORV_PRINT_TO_FILE=" + (dir.path() / "printed.pdf").string(),
                            "TMPDIR=" + temporary.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.err.find("zorv score: the combined PDF of 4 reports: " + combined.string() + "\n"),
        std::string::npos)
        << run.err;
    bool pagesInOrder = false;
    EXPECT_EQ(OutlineTitles(combined, &pagesInOrder),
              (std::vector<std::string>{"Iris Indigo (000000221)", "Jack Jade (000000222)",
                                        "Kai Khaki (000000223)", "Liv Lime (000000224)"}));
    EXPECT_TRUE(pagesInOrder);
    int printedPages = 0;
    for (const char* id : {"000000221", "000000222", "000000223", "000000224"}) {
        printedPages += Pages(dir.path() / ("printed - " + std::string(id) + ".pdf"));
    }
    // More pages than reports means at least one report has several pages, so the bookmark pages
    // and the page total test more than one page per report.
    EXPECT_GT(printedPages, 4);
    EXPECT_EQ(Pages(combined), printedPages);
    const auto text = Output({"pdftotext", combined.string(), "-"});
    // Each search starts where the last name was found, so the names must appear in run order.
    // Once one is missing, `at` is npos and every later search fails too.
    std::size_t at = 0;
    for (const char* name : {"Iris Indigo", "Jack Jade", "Kai Khaki", "Liv Lime"}) {
        at = text.find(name, at);
        EXPECT_NE(at, std::string::npos) << name;
    }
    EXPECT_TRUE(fs::is_empty(temporary));
}

// An existing --combine file is refused before anything is started: no
// office, not even its folders.
TEST(ZorvScoreReports, AnExistingCombinedPdfIsRefusedBeforeAnyOfficeStarts) {
    TempDir dir;
    // Write returns the path as a string, which is passed straight to --combine.
    const auto combined = dir.Write("class.pdf", "an earlier file");
    const auto run = Score(dir, {{"000000231", "MAX", "MAUVE"}},
                           {"--output", "save", "--combine", combined}, {OfficeRoot(dir)});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zorv score: --combine: '" + combined +
                           "' is there already; no file is ever replaced.\n");
    // Not even the offices root was made, so no office start was attempted.
    EXPECT_FALSE(fs::exists(dir.path() / "offices"));
    EXPECT_EQ(ReadFile(combined), "an earlier file");
    // The default report folder is `dir`, the folder of the records file, so this is where a
    // report would have been saved.
    EXPECT_FALSE(fs::exists(dir.path() / "000000231.doc"));
}

TEST(ZorvScoreReports, SavesEachReportUnderTheFirstFreeName) {
    // Two examinees with one ID; the folder holds an earlier "ID - 1.doc".
    TempDir dir;
    const auto folder = dir.path() / "reports";
    fs::create_directory(folder);
    // With "ID - 1.doc" taken, the first examinee gets the plain name and the second skips "- 1"
    // and takes "ID - 2.doc".
    std::ofstream(folder / "000000111 - 1.doc") << "an earlier report";
    const auto run = Score(dir, {{"000000111", "ANNA", "ALPHA"}, {"000000111", "BERT", "BRAVO"}},
                           {"--output", "save", "--report-folder", folder.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string f = folder.string() + "/";
    EXPECT_EQ(Report(run, 0), json({{"finished", true}, {"files", {f + "000000111.doc"}}}));
    EXPECT_EQ(Report(run, 1), json({{"finished", true}, {"files", {f + "000000111 - 2.doc"}}}));
    EXPECT_EQ(ReadFile(folder / "000000111 - 1.doc"), "an earlier report");
    // Each file is the examinee's own report, as a Word reader sees it.
    EXPECT_NE(
        Output({"antiword", "-m", "UTF-8.txt", f + "000000111.doc"}).find("Anna Alpha (000000111)"),
        std::string::npos);
    EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", f + "000000111 - 2.doc"})
                  .find("Bert Bravo (000000111)"),
              std::string::npos);
}

// The notes that say why a report looks as it does appear in the reports
// they apply to, and only there.
TEST(ZorvScoreReports, NotesAppearExactlyWhereTheyApply) {
    TempDir dir;
    auto records = Records({{"000000171", "ALEX", "ALPHA"},
                            {"000000172", "BEA", "BETA"},
                            {"000000173", "CAL", "CHARLIE"}});
    // Bea left part 3 blank; Cal has no hand-task values.
    tools::PutField(records[1], record::kPartResponses[2], "");
    for (const auto field : record::kPsychomotor) {
        tools::PutField(records[2], field, "");
    }
    const auto run = ScoreRecords(dir, records, {"--output", "save"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto text = [&](const std::string& id) {
        // Paragraphs unwrapped: no line break splits a hyphenated word.
        return OneLine(Output(
            {"antiword", "-w", "0", "-m", "UTF-8.txt", (dir.path() / (id + ".doc")).string()}));
    };
    const std::string blank = "Part 3 was left blank, so no occupations could be matched.";
    // Trimmed so that surrounding blanks in the note text do not stop it from matching inside the
    // unwrapped report text.
    const std::string six = std::string(TrimBlanks(report::kSixAbilitiesNoteText));
    const std::string alex = text("000000171");
    const std::string bea = text("000000172");
    const std::string cal = text("000000173");
    EXPECT_EQ(alex.find(blank), std::string::npos);
    EXPECT_EQ(alex.find(six), std::string::npos);
    EXPECT_NE(bea.find(blank), std::string::npos) << bea;
    EXPECT_EQ(bea.find(six), std::string::npos);
    EXPECT_EQ(cal.find(blank), std::string::npos);
    EXPECT_NE(cal.find(six), std::string::npos) << cal;
    // The correction note goes with the wrong answers of parts 4 to 6.
    const std::string corrected = "corrected for wrong answers";
    // `convertedRawScores` is indexed by part from 0, while `uncorrected` holds only parts 4 to 6.
    // Part 5, for example, compares convertedRawScores[4] with uncorrected[1]. The note must be in
    // a report exactly when at least one of the three parts was lowered.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& report = run.results["records"][i];
        bool lowered = false;
        for (int part = 4; part <= 6; ++part) {
            lowered = lowered || report["convertedRawScores"][part - 1].get<double>() <
                                     report["uncorrected"][part - 4].get<double>();
        }
        // The examinees' IDs all differ here, so each ID names its own saved report.
        EXPECT_EQ(text(report["id"].get<std::string>()).find(corrected) != std::string::npos,
                  lowered)
            << i;
    }
}

TEST(ZorvCheckTemplate, TheShippedTemplatesPassAndAShortOneIsNamedPieceByPiece) {
    // Both shipped templates must pass, and the success message goes to standard output.
    for (const char* name : {"Report.dotm", "Report.dot"}) {
        const std::string path = std::string(ZORV_PROGRAM_DIR) + "/" + name;
        const auto run = testing::RunProgram({ZORV_BINARY, "check-template", path}, {});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, path + ": the template holds everything the score reports need.\n");
    }
    // The incomplete template is named on standard output, with one line for each missing
    // bookmark, and the command exits with status 1.
    const auto shortOne =
        testing::RunProgram({ZORV_BINARY, "check-template", ZORV_INCOMPLETE_TEMPLATE}, {});
    EXPECT_EQ(shortOne.status, 1);
    EXPECT_EQ(shortOne.out, std::string(ZORV_INCOMPLETE_TEMPLATE) +
                                " lacks what the score reports need:\n"
                                "  - the bookmark 'VAscore' is missing\n"
                                "  - the bookmark 'ARBar' is missing\n");
    TempDir dir;
    // 3000 bytes of 0x7f are not a readable template at all, so the error goes to standard error
    // instead of a list of missing pieces.
    const auto noise = dir.Write("Report.dotm", std::string(3000, '\x7f'));
    const auto damaged = testing::RunProgram({ZORV_BINARY, "check-template", noise}, {});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("cannot read it as a report template"), std::string::npos)
        << damaged.err;
}

TEST(ZorvScoreReports, PrintsIntoAFile) {
    TempDir dir;
    const auto printed = dir.path() / "printed.pdf";
    const auto run = Score(dir, {{"000000333", "DORA", "DELTA"}}, {"--output", "print"},
                           {"ZORV_PRINT_TO_FILE=" + printed.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // A print-only run saves nothing, so the report's file list is empty even though the report
    // finished.
    EXPECT_EQ(Report(run, 0), json({{"finished", true}, {"files", json::array()}}));
    const auto file = dir.path() / "printed - 000000333.pdf";
    EXPECT_NE(Output({"pdftotext", file.string(), "-"}).find("Dora Delta (000000333)"),
              std::string::npos);
    // The named file itself is never made; the print goes to "printed - ID.pdf" beside it, and no
    // .doc is saved.
    EXPECT_FALSE(fs::exists(printed));
    EXPECT_FALSE(fs::exists(dir.path() / "000000333.doc"));
}

// The run's combined PDF then holds the two reports that were finished.
TEST(ZorvScoreReports, CtrlCAfterTheSecondOfFourLeavesTheRestUnfinished) {
    TempDir dir;
    const auto combined = dir.path() / "class.pdf";
    bool interrupted = false;
    const auto run =
        Score(dir,
              {{"000000001", "ERIC", "ECHO"},
               {"000000002", "FAYE", "FOXTROT"},
               {"000000003", "GUS", "GOLF"},
               {"000000004", "HANS", "HOTEL"}},
              {"--output", "save", "--combine", combined.string()}, {},
              [&](pid_t pid, const std::string& line) {
                  // `interrupted` turns true only when the SIGINT was actually delivered, and only
                  // for the first progress line that reports Faye as finished, so the signal is
                  // sent once.
                  if (!interrupted &&
                      line.find("] Finished processing Faye Foxtrot") != std::string::npos) {
                      interrupted = kill(pid, SIGINT) == 0;
                  }
              });
    ASSERT_TRUE(interrupted) << run.err;
    // Status 4 is the status these tests expect when reports are left unfinished, whether by
    // cancelling or by a folder that cannot take them.
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(Report(run, 0)["finished"], true);
    EXPECT_EQ(Report(run, 1)["finished"], true);
    EXPECT_EQ(Report(run, 2), json({{"finished", false}, {"files", json::array()}}));
    EXPECT_EQ(Report(run, 3), json({{"finished", false}, {"files", json::array()}}));
    // Faye's report was saved before the cancel, while Gus's report was never saved and Hans was
    // never started.
    EXPECT_TRUE(fs::exists(dir.path() / "000000002.doc"));
    EXPECT_FALSE(fs::exists(dir.path() / "000000003.doc"));
    EXPECT_EQ(run.err.find("Processing Hans Hotel"), std::string::npos);
    EXPECT_NE(run.err.find("zorv score: scoring was cancelled.\n"), std::string::npos);
    bool pagesInOrder = false;
    EXPECT_EQ(OutlineTitles(combined, &pagesInOrder),
              (std::vector<std::string>{"Eric Echo (000000001)", "Faye Foxtrot (000000002)"}));
    EXPECT_TRUE(pagesInOrder);
    EXPECT_NE(run.err.find("Combined PDF of the Finished Reports\nNot every report was finished, "
                           "so the combined PDF '" +
                           combined.string() + "' holds only the 2 reports that were finished.\n"),
              std::string::npos)
        << run.err;
}

TEST(ZorvScoreReports, AFolderThroughAFileShowsTheMessagesAndFinishesNothing) {
    TempDir dir;
    const auto file = dir.Write("notes.txt", "not a folder");
    // A path under a regular file can never become a folder, so the saving step fails for the only
    // examinee.
    const auto folder = file + "/reports";
    const auto run = Score(dir, {{"000000444", "IDA", "INDIA"}},
                           {"--output", "save", "--report-folder", folder});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(Report(run, 0), json({{"finished", false}, {"files", json::array()}}));
    // The folder cannot be handed over: the run says once that the folder
    // cannot take reports, and ends.
    const auto shown = run_texts::ReportFolderUnusableMessage(folder, "it does not exist");
    EXPECT_NE(run.err.find(shown.title + "\n" + shown.text + "\n\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Unexpected Error Occurred"), std::string::npos) << run.err;
    // The run must leave the file that blocks the path exactly as it was.
    EXPECT_EQ(ReadFile(file), "not a folder");
}

// The limit in the tests of a stopped office: well above a normal start on
// a busy machine, which must not be taken for a stopped one.
TEST(ZorvScoreReports, AnOfficeStoppedAtItsStartIsEndedAndStartedAgain) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    std::atomic<bool> over{false};
    std::atomic<pid_t> stopped{-1};
    // Polls every 2 ms for an office under this test's root, stops the first one SIGSTOP reaches,
    // and then quits. `over` also ends it when the run finishes before any office is seen. Both
    // flags are atomic because the thread and the test read and write them at the same time.
    std::thread stopper([&] {
        while (!over && stopped < 0) {
            for (const pid_t pid : OfficesWith(root.string())) {
                if (kill(pid, SIGSTOP) == 0) {
                    stopped = pid;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    pid_t zorv = -1;
    // ZORV_OFFICE_TIMEOUT=20 is the limit described above. The callback only records the zorv pid,
    // for the instance-folder check at the end.
    const auto run = Score(dir, {{"000000121", "MIA", "MIKE"}, {"000000122", "NED", "NOVEMBER"}},
                           {"--output", "save"}, {OfficeRoot(dir), "ZORV_OFFICE_TIMEOUT=20"},
                           [&](pid_t pid, const std::string&) { zorv = pid; });
    over = true;
    stopper.join();
    ASSERT_GT(stopped, 0) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Report(run, 0)["finished"], true);
    EXPECT_EQ(Report(run, 1)["finished"], true);
    EXPECT_TRUE(fs::exists(dir.path() / "000000122.doc"));
    // The run must have ended the office it found stopped, rather than leaving it frozen, and
    // removed its own instance folders.
    EXPECT_FALSE(Alive(stopped));
    EXPECT_TRUE(OfficesWith(root.string()).empty());
    EXPECT_TRUE(InstanceFoldersOf(root, zorv).empty());
}

TEST(ZorvScoreReports, AnOfficeStoppedInTheMiddleOfAReportIsEndedAndTheReportMadeAgain) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    std::vector<pid_t> stopped;
    pid_t zorv = -1;
    const auto run = Score(
        dir, {{"000000131", "OLGA", "OSCAR"}, {"000000132", "PIA", "PAPA"}}, {"--output", "save"},
        {OfficeRoot(dir), "ZORV_OFFICE_TIMEOUT=20"}, [&](pid_t pid, const std::string& line) {
            zorv = pid;
            // Runs once, at the first line that shows Olga's occupation information being
            // inserted, and stops every office under this test's root at that moment.
            if (stopped.empty() &&
                line.find("Olga Oscar:  Inserting occupation information") != std::string::npos) {
                for (const pid_t office : OfficesWith(root.string())) {
                    if (kill(office, SIGSTOP) == 0) {
                        stopped.push_back(office);
                    }
                }
            }
        });
    ASSERT_FALSE(stopped.empty()) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Report(run, 0)["finished"], true);
    EXPECT_EQ(Report(run, 1)["finished"], true);
    // Olga's report is still whole, which it can only be if it was made again after her office was
    // stopped.
    EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", (dir.path() / "000000131.doc").string()})
                  .find("Olga Oscar (000000131)"),
              std::string::npos);
    // With 0 seconds, AllEndWithin checks just once, so the stopped offices must already be gone
    // when Score returns.
    EXPECT_TRUE(AllEndWithin(stopped, 0));
    EXPECT_TRUE(OfficesWith(root.string()).empty());
    EXPECT_TRUE(InstanceFoldersOf(root, zorv).empty());
}

TEST(ZorvScoreReports, CtrlCWhileTheOfficeIsStoppedEndsTheRunAtOnce) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    std::vector<pid_t> stopped;
    std::chrono::steady_clock::time_point interrupted;
    // The limit is far away: only the cancel can end the wait.
    const auto run =
        Score(dir, {{"000000141", "QUIN", "QUEBEC"}, {"000000142", "RITA", "ROMEO"}},
              {"--output", "save"}, {OfficeRoot(dir), "ZORV_OFFICE_TIMEOUT=600"},
              [&](pid_t pid, const std::string& line) {
                  // Stops every office, notes the time and sends SIGINT, all from the same
                  // callback, so the run is cancelled while its office cannot answer.
                  if (stopped.empty() &&
                      line.find("Quin Quebec:  Inserting percentiles") != std::string::npos) {
                      for (const pid_t office : OfficesWith(root.string())) {
                          if (kill(office, SIGSTOP) == 0) {
                              stopped.push_back(office);
                          }
                      }
                      interrupted = std::chrono::steady_clock::now();
                      kill(pid, SIGINT);
                  }
              });
    // If the status line never came, `interrupted` keeps its default value and `waited` means
    // nothing; the ASSERT on `stopped` just below catches that case.
    const auto waited = std::chrono::steady_clock::now() - interrupted;
    ASSERT_FALSE(stopped.empty()) << run.err;
    // With the 600 limit, only the cancel can end the run within 60 seconds.
    EXPECT_LT(waited, std::chrono::seconds(60)) << run.err;
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(Report(run, 0), json({{"finished", false}, {"files", json::array()}}));
    EXPECT_EQ(Report(run, 1), json({{"finished", false}, {"files", json::array()}}));
    EXPECT_NE(run.err.find("zorv score: scoring was cancelled.\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Processing Rita Romeo"), std::string::npos) << run.err;
    EXPECT_TRUE(AllEndWithin(stopped, 0));
    EXPECT_TRUE(OfficesWith(root.string()).empty());
}

TEST(ZorvScoreReports, AnOfficeEndsWithAKilledRunAndTheNextRunRemovesItsFolder) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    std::vector<pid_t> offices;
    std::vector<std::string> environments;
    pid_t killed = -1;
    Score(dir, {{"000000151", "SAM", "SIERRA"}}, {"--output", "save"}, {OfficeRoot(dir)},
          [&](pid_t pid, const std::string& line) {
              // Saves the offices' environments from /proc before the SIGKILL, because once they
              // end their /proc files are gone. The zorv process itself is killed, so its return
              // value is ignored.
              if (killed < 0 &&
                  line.find("Sam Sierra:  Inserting percentiles") != std::string::npos) {
                  offices = OfficesWith(root.string());
                  for (const pid_t office : offices) {
                      environments.push_back(
                          ReadFile("/proc/" + std::to_string(office) + "/environ"));
                  }
                  killed = pid;
                  kill(pid, SIGKILL);
              }
          });
    ASSERT_GT(killed, 0);
    ASSERT_FALSE(offices.empty());
    // The offices must end by themselves within 5 s once their run is dead, but the killed run's
    // instance folder is left behind.
    EXPECT_TRUE(AllEndWithin(offices, 5));
    const auto folders = InstanceFoldersOf(root, killed);
    ASSERT_FALSE(folders.empty());
    // The office's temporary files are inside its instance folder.
    for (const auto& environment : environments) {
        // Every office's TMPDIR is inside a "<root>/<killed pid>-" folder, so its temporary files
        // go where a later cleanup finds them.
        EXPECT_NE(environment.find(std::string("TMPDIR=") + root.string() + "/" +
                                   std::to_string(killed) + "-"),
                  std::string::npos);
    }

    // The second run uses the same offices root and must remove the instance folder left by the
    // killed run.
    const auto next =
        Score(dir, {{"000000152", "TOM", "TANGO"}}, {"--output", "save"}, {OfficeRoot(dir)});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(InstanceFoldersOf(root, killed).empty());
}

TEST(ZorvScoreReports, TwoRunsIntoOneFolderNeverTakeOneName) {
    // Run A has chosen its name and is storing (its office stopped) when run
    // B, with an examinee of the same ID, saves into the same folder.
    TempDir dirA;
    TempDir dirB;
    TempDir shared;
    const auto folder = shared.path().string();
    ZorvRun runB;
    bool stoppedA = false;
    const auto runA = Score(
        dirA, {{"000000161", "UMA", "UNIFORM"}}, {"--output", "save", "--report-folder", folder},
        {OfficeRoot(dirA), "ZORV_OFFICE_TIMEOUT=600"}, [&](pid_t, const std::string& line) {
            // Waits for run A's "Saving file" line, stops every office of A, and then runs B to
            // its end inside this callback. While B runs, A's standard error is not being read.
            if (stoppedA || line.find("Uma Uniform:  Saving file") == std::string::npos) {
                return;
            }
            const auto offices = OfficesWith((dirA.path() / "offices").string());
            for (const pid_t office : offices) {
                // `stoppedA` stays true once any SIGSTOP has succeeded.
                stoppedA = kill(office, SIGSTOP) == 0 || stoppedA;
            }
            runB = Score(dirB, {{"000000161", "VERA", "VICTOR"}},
                         {"--output", "save", "--report-folder", folder}, {OfficeRoot(dirB)});
            // A's offices are resumed only after B has finished, so B saves while A holds its
            // chosen name but has not yet written the file.
            for (const pid_t office : offices) {
                kill(office, SIGCONT);
            }
        });
    ASSERT_TRUE(stoppedA) << runA.err;
    EXPECT_EQ(runA.status, 0) << runA.err;
    EXPECT_EQ(runB.status, 0) << runB.err;
    const std::string f = folder + "/";
    EXPECT_EQ(Report(runA, 0), json({{"finished", true}, {"files", {f + "000000161.doc"}}}));
    // B had to take " - 1", because A's name was already chosen though its file was not yet
    // written.
    EXPECT_EQ(Report(runB, 0), json({{"finished", true}, {"files", {f + "000000161 - 1.doc"}}}));
    EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", f + "000000161.doc"})
                  .find("Uma Uniform (000000161)"),
              std::string::npos);
    EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", f + "000000161 - 1.doc"})
                  .find("Vera Victor (000000161)"),
              std::string::npos);
}

// The progress lines of a run without their figures (the overall share
// and the estimate of the time left, which depend on the run's pace).
std::vector<std::string> ProgressLines(const std::string& err) {
    // The estimate is removed before the share. A line such as "[2 of 5  40%, about 1 minute left]
    // X" first becomes "[2 of 5  40%] X" and then "[2 of 5] X". Only lines that start with '[' are
    // kept.
    static const std::regex estimate(R"(, (about [^\]]*|less than a minute) left)");
    static const std::regex share(R"((  |\[)\d+%\])");
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind('[', 0) == 0) {
            lines.push_back(std::regex_replace(std::regex_replace(line, estimate, ""), share, "]"));
        }
    }
    return lines;
}

// The files of a folder, by name.
std::set<std::string> FilesIn(const fs::path& folder) {
    // Holds every entry of the folder, subfolders included, sorted by name.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Five examinees, one ID three times, and a report of that ID in the folder
// before the run.
const std::vector<Examinee> kRepeatedIds = {{"000000171", "ADA", "ALPHA"},
                                            {"000000172", "BEN", "BRAVO"},
                                            {"000000171", "CARL", "CHARLIE"},
                                            {"000000173", "DOT", "DELTA"},
                                            {"000000171", "ED", "ECHO"}};

TEST(ZorvScoreReports, JobsSideBySideMakeWhatOneAtATimeMakes) {
    std::optional<json> expectedResults;
    std::set<std::string> expectedFiles;
    std::vector<std::string> expectedLines;
    // The --jobs 1 run sets what is expected; the runs with 2 and 3 jobs must give the same
    // results, files and progress lines.
    for (const char* jobs : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        TempDir dir;
        const auto root = dir.path() / "offices";
        const auto folder = dir.path() / "reports";
        fs::create_directories(folder);
        std::ofstream(folder / "000000171.doc") << "an earlier report";
        std::size_t mostOffices = 0;
        const auto run =
            Score(dir, kRepeatedIds,
                  {"--output", "save", "--report-folder", folder.string(), "--jobs", jobs},
                  {OfficeRoot(dir)}, [&](pid_t, const std::string&) {
                      // Samples how many offices exist at each line of standard error, and keeps
                      // the largest count seen.
                      mostOffices = std::max(mostOffices, OfficesWith(root.string()).size());
                  });
        ASSERT_EQ(run.status, 0) << run.err;
        // The folder's path is the run's own; the rest is the same.
        auto results = json::parse(
            std::regex_replace(run.results.dump(), std::regex(dir.path().string()), "DIR"));
        results.erase("file");
        const auto files = FilesIn(folder);
        const auto lines = ProgressLines(run.err);
        EXPECT_TRUE(OfficesWith(root.string()).empty());
        if (!expectedResults) {
            expectedResults = results;
            expectedFiles = files;
            expectedLines = lines;
            EXPECT_EQ(files, (std::set<std::string>{"000000171.doc", "000000171 - 1.doc",
                                                    "000000171 - 2.doc", "000000171 - 3.doc",
                                                    "000000172.doc", "000000173.doc"}));
            continue;
        }
        // Without a moment with two offices at once, the runs with several jobs would prove
        // nothing beyond the --jobs 1 run.
        EXPECT_GE(mostOffices, 2u) << "no two offices were ever at work at once";
        EXPECT_EQ(results, *expectedResults);
        EXPECT_EQ(files, expectedFiles);
        EXPECT_EQ(lines, expectedLines);
        // Ed Echo, the fifth examinee, gets " - 3" under every job count, so names follow the
        // order of the input, not the order in which reports finish.
        EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", (folder / "000000171 - 3.doc").string()})
                      .find("Ed Echo (000000171)"),
                  std::string::npos);
    }
}

TEST(ZorvScoreReports, CtrlCUnderJobsEndsEveryOfficeAndLeavesNoPartialFile) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    std::set<pid_t> offices;
    pid_t zorv = -1;
    bool interrupted = false;
    const auto run = Score(dir,
                           {{"000000181", "FAY", "FOX"},
                            {"000000182", "GIL", "GOLF"},
                            {"000000183", "HAL", "HOTEL"},
                            {"000000184", "IVY", "INDIA"},
                            {"000000185", "JOE", "JULIET"}},
                           {"--output", "save", "--jobs", "3"}, {OfficeRoot(dir)},
                           [&](pid_t pid, const std::string& line) {
                               zorv = pid;
                               // Collects every office seen at any line, so that offices started
                               // and ended before the cancel are checked too.
                               for (const pid_t office : OfficesWith(root.string())) {
                                   offices.insert(office);
                               }
                               if (!interrupted && line.find("Gil Golf:  Inserting percentiles") !=
                                                       std::string::npos) {
                                   interrupted = kill(pid, SIGINT) == 0;
                               }
                           });
    ASSERT_TRUE(interrupted) << run.err;
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("zorv score: scoring was cancelled.\n"), std::string::npos) << run.err;
    EXPECT_GE(offices.size(), 2u);
    EXPECT_TRUE(AllEndWithin({offices.begin(), offices.end()}, 5));
    EXPECT_TRUE(OfficesWith(root.string()).empty());
    EXPECT_TRUE(InstanceFoldersOf(root, zorv).empty());
    // The JSON is written; every report file left is whole and named in it.
    ASSERT_TRUE(run.results.contains("records")) << run.err;
    std::set<std::string> listed;
    bool anyUnfinished = false;
    // Every file a report lists counts, finished or not, and at least one report must be
    // unfinished.
    for (std::size_t i = 0; i < 5; ++i) {
        const auto report = Report(run, i);
        anyUnfinished = anyUnfinished || !report["finished"].get<bool>();
        for (const auto& file : report["files"]) {
            listed.insert(fs::path(file.get<std::string>()).filename().string());
        }
    }
    EXPECT_TRUE(anyUnfinished);
    std::set<std::string> reports;
    // The folder also holds the records, the database and the JSON, so only .doc files are
    // compared with the listed ones. Each must be over 1000 bytes, and one that was cut short
    // would count as a partial file.
    for (const auto& name : FilesIn(dir.path())) {
        if (name.size() > 4 && name.substr(name.size() - 4) == ".doc") {
            reports.insert(name);
            EXPECT_GT(fs::file_size(dir.path() / name), 1000u) << name;
        }
    }
    EXPECT_EQ(reports, listed);
}

TEST(ZorvScoreReports, AnOfficeKilledUnderOneJobRedoesThatExamineeOnly) {
    TempDir dir;
    const auto root = dir.path() / "offices";
    pid_t killed = -1;
    const std::vector<Examinee> examinees = {{"000000191", "KAY", "KILO"},
                                             {"000000192", "LEE", "LIMA"},
                                             {"000000193", "MAX", "MIKE"},
                                             {"000000194", "NED", "NOVEMBER"}};
    const auto run = Score(
        dir, examinees, {"--output", "save", "--jobs", "2"}, {OfficeRoot(dir)},
        [&](pid_t, const std::string& line) {
            if (killed < 0 && line.find("Kay Kilo:  Inserting percentiles") != std::string::npos) {
                const auto offices = OfficesWith(root.string());
                // Kills the first office only when at least two exist, so another job is still at
                // work. Which examinee it held is left open, so the checks below hold for every
                // examinee.
                if (offices.size() >= 2 && kill(offices.front(), SIGKILL) == 0) {
                    killed = offices.front();
                }
            }
        });
    ASSERT_GT(killed, 0) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Unexpected Error Occurred"), std::string::npos) << run.err;
    for (std::size_t i = 0; i < examinees.size(); ++i) {
        const auto& e = examinees[i];
        const std::string id = e.id;
        const auto file = dir.path() / (id + ".doc");
        EXPECT_EQ(Report(run, i), json({{"finished", true}, {"files", {file.string()}}}));
        EXPECT_NE(Output({"antiword", "-m", "UTF-8.txt", file.string()}).find(id + ")"),
                  std::string::npos)
            << id;
    }
    // One report each, and no second name for a report made again.
    EXPECT_EQ(FilesIn(dir.path()).count("000000191 - 1.doc"), 0u);
    EXPECT_TRUE(OfficesWith(root.string()).empty());
}

// The run in this process, on LibreOffice, with a window the test watches.
struct OfficeRun {
    // `log` must come before `window`, because `window` is built with a reference to it and
    // members are built in declaration order. `records` is set in the initializer list before the
    // constructor body uses it.
    std::vector<std::string> log;
    testing::RecordingRunWindow window{log};
    testing::RecordingMessageBoxes messages;
    TempDir folder;
    std::vector<std::string> records;
    ExamineeCollection examinees;
    OccupationTable occupations;

    // Keeps the instance last made, so the test can reach its processes.
    class Factory : public WordFactory {
      public:
        // Each call makes a new instance from the environment's options and keeps a raw pointer to
        // it; the run owns the instance. `created` counts every call.
        std::unique_ptr<WordApplication> Create() override {
            auto word = std::make_unique<LibreOfficeWord>(LibreOfficeOptions::FromEnvironment());
            latest = word.get();
            ++created;
            return word;
        }
        LibreOfficeWord* latest = nullptr;
        int created = 0;
    } words;
    // The factory the run uses; `words` unless a test sets another.
    WordFactory* factory = &words;

    explicit OfficeRun(const std::vector<Examinee>& list) : records(Records(list)) {
        // Every record is accepted, by index from 0 to n-1.
        std::vector<std::size_t> accepted(records.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            accepted[i] = i;
        }
        examinees = BuildExamineeCollection(records, accepted);
        for (const auto& entry : examinees.entries()) {
            // Each row is made from the examinee's sheet and unique ID; Marked reads the row back
            // through IsMarked.
            window.list.AddRow("x" + ExamineeListRow(entry.sheet, entry.uniqueId));
        }
        window.output = ReportOutput::Save;
        window.reportFolder = folder.path().string();
        // One occupation in every job zone.
        std::vector<OccupationRow> rows;
        for (int zone = 1; zone <= 5; ++zone) {
            OccupationRow row;
            row[kJobZoneColumn - 1] = static_cast<double>(zone);
            row[kCodeColumn - 1] = "1" + std::to_string(zone) + "-0000.00";
            row[kTitleColumn - 1] = "Occupation of zone " + std::to_string(zone);
            for (int a = 0; a < kAbilityCount; ++a) {
                row[static_cast<std::size_t>(kFirstEstimateColumn - 1 + a)] =
                    80.0 + (a * 5 + zone * 7) % 40;
            }
            rows.push_back(row);
        }
        occupations = OccupationTable(std::move(rows));
    }

    ScoringRunResult Run() {
        // The records file path is only passed along; the examinees come from `examinees`, which
        // was built in the constructor.
        const ScoringRunSetup setup{examinees, occupations, "/data/exams.dat", ZORV_PROGRAM_DIR,
                                    "Report.dotm"};
        return ScoringRun(window.Roles(), messages, *factory, setup);
    }
    bool Marked(std::int32_t row) const { return IsMarked(window.list.RowText(row)); }
};

bool IsOfficeProcess(pid_t pid) {
    // An ended process's /proc file reads as empty, which counts as not an office.
    return ReadFile("/proc/" + std::to_string(pid) + "/comm").rfind("soffice.bin", 0) == 0;
}

TEST(ScoringRunOffice, KillingTheOfficeInTheMiddleOfAnExamineeRedoesItsWholeReport) {
    OfficeRun run({{"000000555", "JOHN", "JULIET"}, {"000000666", "KIM", "KILO"}});
    bool killed = false;
    run.window.onStatus = [&](const std::string& status) {
        if (!killed && status == "Processing Kim Kilo:  Inserting percentiles") {
            // Among the processes of the latest instance, only those whose comm begins with
            // "soffice.bin" are killed; `killed` is true if the last of them was killed.
            for (const pid_t pid : run.words.latest->OfficeProcesses()) {
                if (IsOfficeProcess(pid)) {
                    killed = kill(pid, SIGKILL) == 0;
                }
            }
        }
    };
    const auto result = run.Run();
    ASSERT_TRUE(killed);
    EXPECT_TRUE(run.messages.shown.empty());
    // Three instances for two examinees: the kill made the run get one more beyond one for each
    // examinee.
    EXPECT_EQ(run.words.created, 3);
    EXPECT_TRUE(result.EveryExamineeFinished());
    EXPECT_FALSE(run.Marked(0));
    EXPECT_FALSE(run.Marked(1));
    // The redone report is whole.
    const auto saved = run.folder.path() / "000000666.doc";
    const auto text = Output({"antiword", "-m", "UTF-8.txt", saved.string()});
    EXPECT_NE(text.find("Kim Kilo (000000666)"), std::string::npos) << text;
    // The redone report still holds the occupations from OccupationTable, so it was made whole
    // again and not just saved as it stood.
    EXPECT_NE(text.find("Occupation of zone"), std::string::npos) << text;
}

// The program's factory, which starts the next examinee's office while a
// report is saved, under a root of the test's own; it notes how many
// documents each instance holds when it is handed out.
class AheadFactory : public WordFactory {
  public:
    // The options are those from the environment, except that offices live under `root`.
    explicit AheadFactory(const fs::path& root) : real_(Options(root)) {}
    std::unique_ptr<WordApplication> Create() override {
        auto word = real_.Create();
        // Notes the number of documents each instance holds at the moment it is handed out.
        documentsWhenHandedOut.push_back(word->DocumentCount());
        return word;
    }
    void StartAhead() override {
        ++startedAhead;
        real_.StartAhead();
    }
    void DropAhead() override { real_.DropAhead(); }

    std::vector<int> documentsWhenHandedOut;
    int startedAhead = 0;

  private:
    static LibreOfficeOptions Options(const fs::path& root) {
        auto options = LibreOfficeOptions::FromEnvironment();
        options.profileRoot = root;
        return options;
    }
    LibreOfficeWordFactory real_;
};

// Instance folders under `root` other than seed profiles.
std::vector<fs::path> InstanceFolders(const fs::path& root) {
    std::vector<fs::path> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        // Every entry that is not a seed folder counts, plain files included; a missing `root`
        // gives an empty list.
        if (!office::IsSeedFolderName(entry.path().filename().string())) {
            folders.push_back(entry.path());
        }
    }
    return folders;
}

// Whether the run goes to its end, or is cancelled just before the first
// report is saved (while the next office starts), no office started ahead
// outlives it.
TEST(ScoringRunOffice, TheOfficeStartedAheadHoldsNothingAndEndsWithTheRun) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to the end");
        OfficeRun run({{"000000811", "UMA", "UNIFORM"},
                       {"000000812", "VIC", "VICTOR"},
                       {"000000813", "WES", "WHISKEY"}});
        TempDir offices;
        AheadFactory factory(offices.path());
        run.factory = &factory;
        run.window.onStatus = [&](const std::string& status) {
            // Setting `cancel` at Uma's "Saving file" status cancels the run while her report is
            // being saved.
            if (cancel && status == "Processing Uma Uniform:  Saving file") {
                run.window.cancel = true;
            }
        };
        const auto result = run.Run();
        EXPECT_TRUE(run.messages.shown.empty());
        // Run to its end, three examinees give two starts ahead, since none is made after the last
        // one. Cancelled at the first save, they give one.
        EXPECT_EQ(factory.startedAhead, cancel ? 1 : 2);
        // Each instance handed out, one when cancelled and three otherwise, held no documents at
        // the moment it was handed out.
        EXPECT_EQ(factory.documentsWhenHandedOut, std::vector<int>(cancel ? 1 : 3, 0));
        EXPECT_EQ(result.EveryExamineeFinished(), !cancel);
        EXPECT_EQ(fs::exists(run.folder.path() / "000000813.doc"), !cancel);
        EXPECT_TRUE(OfficesWith(offices.path().string()).empty());
        EXPECT_TRUE(InstanceFolders(offices.path()).empty());
    }
}

TEST(ScoringRunOffice, AFolderRemovedBeforeSavingKeepsTheMark) {
    OfficeRun run({{"000000777", "LEA", "LIMA"}});
    run.window.onStatus = [&](const std::string& status) {
        if (status == "Processing Lea Lima:  Saving file") {
            // The report folder disappears at the very moment the file is about to be saved.
            fs::remove_all(run.folder.path());
        }
    };
    const auto result = run.Run();
    const std::string folder = run.folder.path().string();
    ASSERT_EQ(run.messages.shown.size(), 1u);
    const auto expected = run_texts::ReportFolderUnusableMessage(folder, "it does not exist");
    EXPECT_EQ(run.messages.shown[0].title, expected.title);
    EXPECT_EQ(run.messages.shown[0].text, expected.text);
    // The row keeps its mark, the examinee is unfinished with no saved files, and the score button
    // is on again after one message.
    EXPECT_TRUE(run.Marked(0));
    EXPECT_FALSE(result.examinees[0].Finished());
    EXPECT_TRUE(result.examinees[0].savedFiles.empty());
    EXPECT_EQ(run.window.scoreButton, true);
}

}  // namespace
}  // namespace zorv
