// `zorv score --output ...` with a recording word processor: the options, the
// selection, the report field of the JSON document, the progress display and
// the exit statuses.  The real office runs in tests/reports/office/.
#include "app/cli/report_run.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/cli/command_line.h"
#include "base/error.h"
#include "base/printers.h"
#include "examinee/record_layout.h"
#include "tests/support/cli_fixtures.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/recording_pdf_joiner.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using Run = testing::CliRun;
using testing::ProcessFolder;

// Supplies the occupations database that Score puts after --occupations on every run in this file;
// it returns the fixture's own string, so each test scores against the same three occupations.
const std::string& Occupations() {
    return testing::ThreeOccupations();
}

// Hands the run the instances of a factory the test keeps.
class BorrowedFactory : public WordFactory {
  public:
    // Only a reference is held, so the kept factory must outlive the run. The run owns and
    // destroys this wrapper, but the recording factory with its created and alive counts and its
    // log stays with the Harness for the test to read afterwards.
    explicit BorrowedFactory(WordFactory& factory) : factory_(factory) {}
    // Each instance the run asks for comes from the kept factory, so created counts every one of
    // them, including the instance that only reports the version.
    std::unique_ptr<WordApplication> Create() override { return factory_.Create(); }

  private:
    WordFactory& factory_;
};

// Hands the run a joiner the test keeps.
class BorrowedJoiner : public PdfJoiner {
  public:
    // As with BorrowedFactory, the run owns the wrapper and the test keeps the RecordingPdfJoiner,
    // so joins and a preset failure outlive the run.
    explicit BorrowedJoiner(PdfJoiner& joiner) : joiner_(joiner) {}
    void Join(const std::vector<PdfPart>& parts, const std::string& target) override {
        // Forwards parts and target unchanged, so the test's checks see exactly what the run asked
        // to join.
        joiner_.Join(parts, target);
    }

  private:
    PdfJoiner& joiner_;
};

// Bundles the recording fakes, a temporary folder and the edge settings for one command line;
// Score can be called several times on one Harness, and then counts such as words.created add up
// across the runs.
struct Harness {
    // Shared log the recording word factory appends to; the tests read entries such as "word1
    // Version" and "word2 PrintOut Hall": the instance, a space, then the call.
    std::vector<std::string> log;
    testing::RecordingWordFactory words{log};
    testing::RecordingPdfJoiner joiner;
    // When false, Score gives the run no pdfJoiner edge, so --combine is refused with the "cannot
    // join PDF files" message.
    bool canJoin = true;
    // The printers the command line is given; none: printing into files.
    std::optional<FixedPrinterList> printers;
    // Holds the examinee file the tests write and, unless --report-folder says otherwise, the
    // reports and PDFs saved beside it.
    testing::TempDir dir;
    // Width passed as errTerminalColumns: 0 gives progress as plain lines ("[1 of 2  0%] ..."),
    // while 50 gives one line redrawn in place with CR and ESC[K.
    int columns = 0;

    // Installs the default onCall that makes saves leave real files; tests that replace onCall
    // lose this unless they chain it, as the shard test does.
    Harness() {
        // Each save and export leaves a file, as the word processor's do: a
        // bare name in the folder the report was handed.
        words.onCall = [](int, testing::RecordingWord& word, const std::string& call) {
            // The starts-with test rfind(operation, 0) == 0 matches only calls that begin with
            // "SaveAs " or "ExportPdf ", so other calls write nothing.
            for (const std::string operation : {"SaveAs ", "ExportPdf "}) {
                if (call.rfind(operation, 0) == 0) {
                    // A relative name lands in the folder stored in the word's "Transfer" property
                    // and an absolute one is used as given; for example "SaveAs 000123456.doc"
                    // with Transfer set to the temp dir creates that .doc in the temp dir.
                    const fs::path name = call.substr(operation.size());
                    std::ofstream(name.is_absolute() ? name : word.properties["Transfer"] / name)
                        << "report";
                }
            }
        };
    }

    // Prepends "zorv", "score" and the occupations option, then runs the command line in process
    // with string streams, so no executable or real office is involved.
    Run Score(std::vector<std::string> args, bool withWordProcessor = true) {
        args.insert(args.begin(), {"zorv", "score", "--occupations", Occupations()});
        // argv points into args, which lives until RunCommandLine returns; no terminating null is
        // appended, and argc is simply argv's size.
        std::vector<const char*> argv;
        for (const auto& arg : args) {
            argv.push_back(arg.c_str());
        }
        cli::CommandLineEdges edges;
        if (withWordProcessor) {
            // The edges are factories the run calls later; they capture this, so the Harness must
            // outlive the call, which it does since Score is a member.
            edges.wordFactory = [this] { return std::make_unique<BorrowedFactory>(words); };
        }
        if (canJoin) {
            edges.pdfJoiner = [this] { return std::make_unique<BorrowedJoiner>(joiner); };
        }
        if (printers) {
            // Each call hands the run a copy of the chosen list; with printers empty there is no
            // printers edge, which the tests treat as printing into files that accepts any
            // --printer name.
            edges.printers = [this] { return std::make_unique<FixedPrinterList>(*printers); };
        }
        edges.errTerminalColumns = columns;
        std::ostringstream out;
        std::ostringstream err;
        Run run;
        run.status =
            cli::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err, edges);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
};

// Mary J. Smith (000123456), John Q. Public (000555000), and Mary again under
// her ID with another booklet.
std::string ThreeExaminees(const testing::TempDir& dir) {
    // Three valid generated records; the second argument is passed through as given, and the
    // fields below overwrite only ID, names and middle initial.
    auto records = tools::GenerateValidRecords(3, 11);
    const auto set = [&](std::size_t i, const char* id, const char* first, const char* last) {
        tools::PutField(records[i], record::kId, id);
        tools::PutField(records[i], record::kFirstName, first);
        tools::PutField(records[i], record::kLastName, last);
        // Gives the second record the initial Q and the others J, producing the display names the
        // progress lines and PDF titles show.
        tools::PutField(records[i], record::kMiddleInitial, i == 1 ? "Q" : "J");
    };
    set(0, "000123456", "MARY", "SMITH");
    set(1, "000555000", "JOHN", "PUBLIC");
    set(2, "000123456", "MARY", "SMITH");
    // The returned path is the file argument of the command line; records 0 and 2 share an ID, so
    // --select 000123456 chooses two records.
    return dir.Write("exams.dat", tools::JoinLines(records));
}

// Every case is a usage mistake that must end with kExitUsage before any office starts, any join
// happens or any file is written.
TEST(ScoreReports, MistakesInTheReportOptionsEndWithStatusOne) {
    Harness h;
    const auto file = ThreeExaminees(h.dir);
    // Target of the "over an earlier file" case; its contents are checked at the end to prove
    // --combine never replaces a file.
    const auto existing = h.dir.Write("class.pdf", "an earlier file");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool withWordProcessor;
        // Only the end of standard error is compared, since anything printed earlier is not part
        // of the check.
        std::string err;  // standard error ends with it
    };
    // The view case relies on DISPLAY and WAYLAND_DISPLAY having been unset just above; the memory
    // case checks only the tail " or fewer.\n", since the granted number depends on the machine's
    // memory.
    const Case cases[] = {
        {"unknown output",
         {file, "--output", "fax"},
         true,
         "Run 'zorv score --help' for the options.\n"},
        {"view without a display",
         {file, "--output", "view"},
         true,
         "zorv score: --output view shows each report in LibreOffice and needs a display, but "
         "there is none (DISPLAY is not set).\n"},
        {"an empty ID",
         {file, "--output", "save", "--select", "000123456,,000555000"},
         true,
         "zorv score: --select: an ID is missing in '000123456,,000555000'.\n"},
        {"an ID no examinee has",
         {file, "--output", "save", "--select", "000555000,000999999"},
         true,
         "zorv score: --select: no examinee that can be scored has the ID '000999999'.\n"},
        {"unknown ID without reports",
         {file, "--select", "123456"},
         true,
         "zorv score: --select: no examinee that can be scored has the ID '123456'.\n"},
        {"no word processor",
         {file, "--output", "print"},
         false,
         "zorv score: this program cannot make reports: it has no word processor.\n"},
        {"PDFs of reports not saved",
         {file, "--output", "print", "--pdf"},
         true,
         "zorv score: --pdf needs --output save or printsave.\n"},
        {"one PDF of no reports",
         {file, "--combine", h.dir.path().string() + "/new.pdf"},
         true,
         "zorv score: --combine needs --output print, save or printsave.\n"},
        {"one PDF over an earlier file",
         {file, "--output", "save", "--combine", existing},
         true,
         "zorv score: --combine: '" + existing + "' is there already; no file is ever replaced.\n"},
        {"one PDF in a folder that is not there",
         {file, "--output", "save", "--combine", h.dir.path().string() + "/gone/new.pdf"},
         true,
         "zorv score: --combine: the folder '" + h.dir.path().string() +
             "/gone' does not exist.\n"},
        {"reports at once that are printed",
         {file, "--output", "printsave", "--jobs", "2"},
         true,
         "zorv score: --jobs needs --output save: printing keeps the list's order and one "
         "office at a time, and viewing needs a person.\n"},
        {"a negative number of jobs",
         {file, "--output", "save", "--jobs", "-2"},
         true,
         "Run 'zorv score --help' for the options.\n"},
        {"more offices than the memory holds",
         {file, "--output", "save", "--jobs", "2000000000"},
         true,
         " or fewer.\n"},
        {"no PDF joiner",
         {file, "--output", "save", "--combine", h.dir.path().string() + "/new.pdf"},
         true,
         "zorv score: this program cannot join PDF files, so --combine cannot be used.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on every pass, so only the case named "no PDF joiner" runs without a joiner, and
        // the other cases fail on the option they test.
        h.canJoin = std::string(c.name) != "no PDF joiner";
        const auto run = h.Score(c.args, c.withWordProcessor);
        EXPECT_EQ(run.status, cli::kExitUsage);
        // Guards the substr below, which would throw out_of_range if standard error were shorter
        // than the expected tail.
        ASSERT_GE(run.err.size(), c.err.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - c.err.size()), c.err);
    }
    // Across all fourteen cases no word instance was created, showing that each refusal comes
    // before the office would start.
    EXPECT_EQ(h.words.created, 0);
    EXPECT_TRUE(h.joiner.joins.empty());
    // Two cases name new.pdf and neither may create it.
    EXPECT_FALSE(fs::exists(h.dir.path() / "new.pdf"));
    std::ifstream earlier(existing);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "an earlier file");
}

// JobsFor weighs the requested count, the core count and the available memory at 300 MiB per
// office, as the refusal text shows.
TEST(ScoreReports, JobsAreWhatTheMemoryHolds) {
    // Memory is given in bytes; 1 GiB here is the 1024 MiB quoted in the refusal.
    constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
    struct Case {
        long long requested;
        unsigned cores;
        std::uint64_t memory;
        // A zero here stands for a refused request, since a granted count is never below one.
        std::size_t jobs;  // 0: refused
    };
    const Case cases[] = {
        {1, 8, 0, 1},           // one job is never refused
        {3, 2, 4 * kGiB, 3},    // more jobs than cores, if asked for
        {0, 8, 64 * kGiB, 8},   // one per core
        {0, 8, 1 * kGiB, 3},    // as far as the memory goes
        {0, 0, 64 * kGiB, 1},   // cores unknown
        {0, 8, 100, 1},         // at least one
        {4, 8, 1 * kGiB, 0},    // refused
        {2, 8, UINT64_MAX, 2},  // memory unknown
    };
    // Traces requested and cores only; the cases' memory values tell them apart where those two
    // repeat.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested) + " on " + std::to_string(c.cores));
        const auto choice = cli::JobsFor(c.requested, c.cores, c.memory);
        // Only the case asking for 4 with 1 GiB is refused: 4 × 300 = 1200 MiB exceeds 1024 MiB,
        // and 1024 / 300 rounds down to 3, the count offered. With 0 requested and the same
        // memory, that 3 is granted instead.
        if (c.jobs == 0) {
            EXPECT_EQ(choice.refusal,
                      "4 reports at once need about 1200 MiB of memory (300 MiB for each "
                      "office), and 1024 MiB are available; ask for 3 or fewer.");
        } else {
            // A granted choice carries an empty refusal; jobs then follows the cases, for example
            // 64 GiB on 8 cores gives one per core, while 0 or unknown cores give 1.
            EXPECT_EQ(choice.refusal, "");
            EXPECT_EQ(choice.jobs, c.jobs);
        }
    }
}

// --pdf lists each PDF after its report in the JSON; --combine's file is
// named on standard error, and one that cannot be written ends with status 1.
TEST(ScoreReports, PdfsBesideTheReportsAndOneOfTheWholeRun) {
    // Both outcomes use a fresh Harness, so the joins and files of one pass cannot leak into the
    // other.
    for (const bool joinFails : {false, true}) {
        SCOPED_TRACE(joinFails ? "the joining fails" : "joined");
        Harness h;
        if (joinFails) {
            // A non-empty failure makes the recording joiner fail; the reports are still saved and
            // listed, and the run ends with kExitUsage.
            h.joiner.failure = "The disk is full.";
        }
        const auto file = ThreeExaminees(h.dir);
        const std::string combined = h.dir.path().string() + "/class.pdf";
        // Only the second record is chosen, so records[1] carries the report and the joined file
        // has exactly one part.
        const auto run = h.Score({file, "--output", "save", "--pdf", "--combine", combined,
                                  "--select", "000555000", "--json", "-"});
        EXPECT_EQ(run.status, joinFails ? cli::kExitUsage : cli::kExitOk) << run.err;
        const std::string f = h.dir.path().string() + "/";
        // With --pdf the report's files list the .doc, then its .pdf, both under the temp folder.
        EXPECT_EQ(
            json::parse(run.out)["records"][1]["report"],
            json({{"finished", true}, {"files", {f + "000555000.doc", f + "000555000.pdf"}}}));
        // The join is attempted in both passes, so exactly one join is recorded even when it
        // fails.
        ASSERT_EQ(h.joiner.joins.size(), 1u);
        // Each part pairs the PDF path with a title made of the full name with middle initial and
        // the ID in parentheses.
        EXPECT_EQ(h.joiner.joins[0].parts,
                  (std::vector<PdfPart>{{f + "000555000.pdf", "John Q. Public (000555000)"}}));
        EXPECT_EQ(h.joiner.joins[0].target, combined);
        const std::string written = "zorv score: the combined PDF of 1 report: " + combined + "\n";
        // The success line appears only when the join succeeded and the failure message only when
        // it failed, checked both ways by comparing against joinFails.
        EXPECT_EQ(run.err.find(written) != std::string::npos, !joinFails) << run.err;
        EXPECT_EQ(run.err.find("Combined PDF Was Not Written\nThe combined PDF '" + combined +
                               "' could not be written.") != std::string::npos,
                  joinFails)
            << run.err;
        EXPECT_EQ(fs::exists(combined), !joinFails);
    }
}

TEST(ScoreReports, SavesTheSelectedExamineesIntoTheFilesFolder) {
    Harness h;
    const auto file = ThreeExaminees(h.dir);
    // --select 000123456 picks the first and third records; the second is scored but gets an
    // unfinished report with no files.
    const auto run = h.Score({file, "--output", "save", "--select", "000123456", "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    const auto records = json::parse(run.out)["records"];
    const std::string folder = h.dir.path().string();
    EXPECT_EQ(records[0]["report"],
              json({{"finished", true}, {"files", {folder + "/000123456.doc"}}}));
    EXPECT_EQ(records[1]["report"], json({{"finished", false}, {"files", json::array()}}));
    // The repeated ID keeps the first file name plain and saves the next as "<id> - 1.doc", so no
    // report overwrites another.
    EXPECT_EQ(records[2]["report"],
              json({{"finished", true}, {"files", {folder + "/000123456 - 1.doc"}}}));
    EXPECT_TRUE(fs::exists(folder + "/000123456 - 1.doc"));
    // One instance tells the version (the template follows it), then one per
    // examinee.
    EXPECT_EQ(h.words.created, 3);
    // Three instances: word1 only reports the version and quits, then one instance per chosen
    // examinee.
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "word1 Version"), 1);
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "word1 Quit"), 1);
    // The second instance opens the template by an absolute path ending in /Report.dotm; the size
    // check keeps compare from throwing on short entries.
    EXPECT_NE(std::find_if(h.log.begin(), h.log.end(),
                           [](const std::string& call) {
                               return call.rfind("word2 AddDocument /", 0) == 0 &&
                                      call.size() > 12 &&
                                      call.compare(call.size() - 12, 12, "/Report.dotm") == 0;
                           }),
              h.log.end());
    // Progress as plain lines: each status once, with the count and the
    // share of the whole run.
    EXPECT_NE(run.err.find("[1 of 2  0%] Processing Mary J. Smith:  Scoring\n"), std::string::npos)
        << run.err;
    // The count runs over the two chosen examinees, not the three records.
    EXPECT_NE(run.err.find("[2 of 2  99%] Finished processing Mary J. Smith\n"), std::string::npos);
    // Every instance created was released by the end of the run.
    EXPECT_EQ(h.words.alive, 0);
}

// An output that prints needs its printer before anything starts; printing
// into files (no printer list) takes any name.  --printer reaches each print.
TEST(ScoreReports, ThePrinterIsCheckedBeforeAnyOfficeStarts) {
    // none has no printers and no default; two has Office as its default printer.
    const FixedPrinterList none({}, "");
    const FixedPrinterList two({"Office", "Hall"}, "Office");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::optional<FixedPrinterList> printers;
        std::string err;      // a usage error: standard error ends with it
        std::string printed;  // otherwise: each report's print call
    };
    const std::vector<Case> cases = {
        {"no printer",
         {"--output", "print"},
         none,
         "zorv score: there is no printer to print the reports on; set up a printer, or choose "
         "an output without printing.\n",
         ""},
        {"no printer to print after saving",
         {"--output", "printsave"},
         none,
         "zorv score: there is no printer to print the reports on; set up a printer, or choose "
         "an output without printing.\n",
         ""},
        {"an unknown printer",
         {"--output", "print", "--printer", "Lab"},
         two,
         "zorv score: --printer: there is no printer 'Lab'; the printers are: Office, Hall.\n",
         ""},
        {"a printer without printing",
         {"--output", "save", "--printer", "Hall"},
         two,
         "zorv score: --printer needs --output print or printsave.\n",
         ""},
        {"the default printer", {"--output", "print"}, two, "", "PrintOut"},
        {"a printer by name",
         {"--output", "printsave", "--printer", "Hall"},
         two,
         "",
         "PrintOut Hall"},
        {"any name when printing into files",
         {"--output", "print", "--printer", "Lab"},
         std::nullopt,
         "",
         "PrintOut Lab"},
        {"saving needs no printer", {"--output", "save"}, none, "", ""},
    };
    // A fresh Harness per case keeps created and log counts per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // nullopt means no printers edge: printing into files, where the --printer name is not
        // checked.
        h.printers = c.printers;
        auto args = c.options;
        args.insert(args.begin(), ThreeExaminees(h.dir));
        const auto run = h.Score(args);
        // Printer mistakes are refused before any instance is created.
        if (!c.err.empty()) {
            EXPECT_EQ(run.status, cli::kExitUsage);
            ASSERT_GE(run.err.size(), c.err.size()) << run.err;
            EXPECT_EQ(run.err.substr(run.err.size() - c.err.size()), c.err);
            EXPECT_EQ(h.words.created, 0);
            continue;
        }
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        // Counts every print call, whatever its printer argument.
        const auto prints = std::count_if(h.log.begin(), h.log.end(), [](const std::string& s) {
            return s.find(" PrintOut") != std::string::npos;
        });
        // Counts entries whose text after the instance prefix equals the expected call exactly, so
        // "PrintOut" for the default printer does not match "PrintOut Hall".
        const auto asked = std::count_if(h.log.begin(), h.log.end(), [&](const std::string& s) {
            return !c.printed.empty() && s.size() > c.printed.size() &&
                   s.compare(s.find(' ') + 1, std::string::npos, c.printed) == 0;
        });
        // Three prints, one per record of ThreeExaminees, since nothing is selected; without
        // printing, no print call appears at all.
        EXPECT_EQ(prints, c.printed.empty() ? 0 : 3);
        // Equal counts show that every print carried exactly the expected printer argument.
        EXPECT_EQ(asked, prints);
    }
}

TEST(ScoreReports, WithoutOutputThereIsNoReportField) {
    Harness h;
    const auto run = h.Score({ThreeExaminees(h.dir), "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    // With no --output the records lack the report key entirely rather than carrying an empty
    // report.
    EXPECT_FALSE(json::parse(run.out)["records"][0].contains("report"));
    EXPECT_EQ(h.words.created, 0);
}

TEST(ScoreReports, AReportNotFinishedEndsWithStatusFour) {
    Harness h;
    const auto file = ThreeExaminees(h.dir);
    const auto folder = h.dir.path() / "reports";
    fs::create_directory(folder);
    // Instance 2 is the first examinee's office (instance 1 only reports the version); its SaveAs
    // throws, so that examinee's report is left unfinished.
    h.words.onCall = [](int instance, testing::RecordingWord&, const std::string& call) {
        if (instance == 2 && call.rfind("SaveAs", 0) == 0) {
            throw ZorvError(errors::kPathNotFound, "The folder does not exist.");
        }
    };
    // Reports go into the reports subfolder, which the summary on standard output names.
    const auto run = h.Score({file, "--output", "save", "--report-folder", folder.string()});
    EXPECT_EQ(run.status, cli::kExitReportsUnfinished);
    EXPECT_NE(run.err.find("Unexpected Error Occurred\nAn error occurred. Program will try to "
                           "resume.  Score report(s) may not be correct.\r\n\r\nError number:  "
                           "76\r\nError Description:  The folder does not exist.\n\n"),
              std::string::npos)
        << run.err;
    // The two other examinees still finish; one failure does not stop the run, only the exit
    // status.
    EXPECT_NE(run.out.find("2 of 3 reports finished\n2 reports saved in " + folder.string() +
                           "\n1 examinee of 3 not finished\n"),
              std::string::npos)
        << run.out;
}

TEST(ScoreReports, QuietShowsNoProgressButEveryMessage) {
    // Quiet output is checked both with plain lines (0) and with a redrawn terminal line (50).
    for (const int columns : {0, 50}) {
        SCOPED_TRACE(columns);
        Harness h;
        h.columns = columns;
        h.words.onCall = [](int instance, testing::RecordingWord&, const std::string& call) {
            if (instance == 2 && call == "Run UpdateFields") {
                throw ZorvError(5, "A failure.");
            }
        };
        const auto file = ThreeExaminees(h.dir);
        const auto run = h.Score({file, "--output", "print", "--quiet"});
        EXPECT_EQ(run.status, cli::kExitReportsUnfinished);
        // Four instances: the version one plus one per record, so the failing examinee does not
        // stop the other two.
        EXPECT_EQ(h.words.created, 4);
        // Standard error holds only the repeated-ID notice, whose list of file names ends in an
        // ellipsis, and the error message: no progress at all.
        EXPECT_EQ(run.err,
                  file +
                      ": ID 000123456 occurs 2 times; its reports are saved as 000123456.doc, "
                      "000123456 - 1.doc, \u2026\n"
                      "Unexpected Error Occurred\nAn error occurred. Program will try to resume.  "
                      "Score report(s) may not be correct.\r\n\r\nError number:  5\r\nError "
                      "Description:  A failure.\n\n");
    }
}

TEST(ScoreReports, ProgressOnATerminalIsOneLineRedrawnInPlace) {
    Harness h;
    // A width of 50 turns progress into one line redrawn in place.
    h.columns = 50;
    h.words.onCall = [](int instance, testing::RecordingWord&, const std::string& call) {
        if (instance == 2 && call == "Run UpdateFields") {
            throw ZorvError(5, "A failure.");
        }
    };
    const auto run = h.Score({ThreeExaminees(h.dir), "--output", "print"});
    EXPECT_EQ(run.status, cli::kExitReportsUnfinished);
    // Every drawing starts at the line's start and clears what is left of it;
    // none is wider than the terminal.
    // (Messages end their lines with CR LF; a drawing's CR is alone.)
    const auto drawingStart = [&run](std::size_t from) {
        // Finds the next CR that is not followed by LF; messages end their lines with CR LF, while
        // a drawing starts with a lone CR.
        auto at = run.err.find('\r', from);
        while (at != std::string::npos && at + 1 < run.err.size() && run.err[at + 1] == '\n') {
            at = run.err.find('\r', at + 1);
        }
        return at;
    };
    std::size_t drawings = 0;
    // Each drawing runs from one lone CR to the next; for the last one next is npos, and substr
    // then takes the rest of the output.
    for (std::size_t start = drawingStart(0); start != std::string::npos;) {
        const auto next = drawingStart(start + 1);
        auto drawing = run.err.substr(start + 1, next - start - 1);
        // Each drawing must contain ESC[K, which clears the rest of the line; the text before it
        // must fit within the 50 columns.
        const auto end = drawing.find("\x1b[K");
        ASSERT_NE(end, std::string::npos) << drawing;
        EXPECT_LT(end, 50u) << drawing;
        ++drawings;
        start = next;
    }
    // More than ten drawings shows the line is redrawn as work goes on, not drawn once.
    EXPECT_GT(drawings, 10u);
    EXPECT_NE(run.err.find("1 of 3 [....................]   0% | 0% Process"), std::string::npos)
        << run.err;
    // The line is taken off before a message.
    EXPECT_NE(run.err.find("\r\x1b[KUnexpected Error Occurred\n"), std::string::npos);
}

// A wrong --shard, or --shard without reports, is refused before the file is
// read (it is not there: reading it would end with status 2) or an office
// started.
TEST(ScoreReports, ShardMistakesAreRefusedBeforeAnythingIsRead) {
    Harness h;
    // The file is never created, so a run that read it would end with status 2; status 1 proves
    // the options are checked first.
    const std::string missing = (h.dir.path() / "missing.dat").string();
    const std::string needsOutput =
        "zorv score: --shard needs --output view, print, save or printsave: it shares the "
        "reports out.\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--output", "save", "--shard", "0/3"},
         "zorv score: --shard: '0/3': K must be from 1 to N, the number of shards.\n"},
        {{"--output", "save", "--shard", "4/3"},
         "zorv score: --shard: '4/3': K must be from 1 to N, the number of shards.\n"},
        {{"--output", "print", "--shard", "2/0"},
         "zorv score: --shard: '2/0': K must be from 1 to N, the number of shards.\n"},
        {{"--output", "save", "--shard", "2"},
         "zorv score: --shard: '2' is not K/N, two whole numbers such as 2/4.\n"},
        {{"--output", "save", "--shard=-1/3"},
         "zorv score: --shard: '-1/3' is not K/N, two whole numbers such as 2/4.\n"},
        {{"--output", "save", "--shard", ""},
         "zorv score: --shard: '' is not K/N, two whole numbers such as 2/4.\n"},
        {{"--output", "save", "--shard", "1/99999999999999999999"},
         "zorv score: --shard: '1/99999999999999999999': a number is too large.\n"},
        {{"--shard", "2/3"}, needsOutput},
        {{"--output", "none", "--shard", "1/2", "--json", "-"}, needsOutput},
    };
    for (const auto& c : cases) {
        // Traces by the last argument, which tells most cases apart.
        SCOPED_TRACE(c.args.back());
        auto args = c.args;
        args.insert(args.begin(), missing);
        const auto run = h.Score(args);
        EXPECT_EQ(run.status, cli::kExitUsage);
        // Nothing reaches standard output, not even with --json -, and standard error is exactly
        // the one message.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    // None of the cases started an office.
    EXPECT_EQ(h.words.created, 0);
}

// Shards 1/2 and 2/2 of a --select of five examinees out of six make the
// reports of alternate chosen examinees, and each run's exit status counts
// its own examinees only: a report that fails in shard 2 leaves shard 1 at
// status 0.  A shard beyond the chosen examinees starts no office.
TEST(ScoreReports, ShardsMakeTheReportsOfAlternateChosenExaminees) {
    Harness h;
    auto records = tools::GenerateValidRecords(6, 17);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // IDs 000000101 to 000000106: i + 1 stays a single digit, so each ID has nine digits.
        tools::PutField(records[i], record::kId, "00000010" + std::to_string(i + 1));
    }
    const auto file = h.dir.Write("exams.dat", tools::JoinLines(records));
    // Leaves out 000000103, the third record, so five examinees are chosen.
    const std::string select = "000000101,000000102,000000104,000000105,000000106";
    // Keeps the default onCall, which writes the saved files, and chains it below, so saves still
    // leave files.
    const auto saves = h.words.onCall;
    h.words.onCall = [saves](int instance, testing::RecordingWord& word, const std::string& call) {
        // Saving for 000000105 fails, which only the shard holding that examinee sees.
        if (call.rfind("SaveAs ", 0) == 0 && call.find("000000105") != std::string::npos) {
            throw ZorvError(errors::kPathNotFound, "The folder does not exist.");
        }
        saves(instance, word, call);
    };
    // Each record's report as "+" (finished, its .doc saved) or "-" (not
    // finished, nothing saved); anything else as it is.
    const auto outcomes = [&h](const testing::CliRun& run) {
        std::string shown;
        const auto results = json::parse(run.out);
        for (const auto& record : results["records"]) {
            const auto& report = record["report"];
            // A finished report counts as '+' only if its sole file is "<id>.doc" in the temp
            // folder.
            const std::string doc =
                h.dir.path().string() + "/" + record["id"].get<std::string>() + ".doc";
            if (report == json({{"finished", true}, {"files", {doc}}})) {
                shown += '+';
            } else if (report == json({{"finished", false}, {"files", json::array()}})) {
                shown += '-';
            } else {
                shown += report.dump();
            }
        }
        return shown;
    };

    // Shard 1/2 takes the first, third and fifth chosen examinees (101, 104, 106), records 1, 4
    // and 6, giving "+--+-+" with one version instance plus three.
    const auto first =
        h.Score({file, "--output", "save", "--select", select, "--shard", "1/2", "--json", "-"});
    EXPECT_EQ(first.status, cli::kExitOk) << first.err;
    EXPECT_EQ(outcomes(first), "+--+-+");
    EXPECT_EQ(h.words.created, 1 + 3);

    // Shard 2/2 takes 102 and 105; 105's save fails, so only record 2 finishes and the status is
    // 4. Created is cumulative: 4 + 1 + 2.
    const auto second =
        h.Score({file, "--output", "save", "--select", select, "--shard", "2/2", "--json", "-"});
    EXPECT_EQ(second.status, cli::kExitReportsUnfinished) << second.err;
    EXPECT_EQ(outcomes(second), "-+----");
    EXPECT_EQ(h.words.created, 4 + 1 + 2);

    // Shard 6 of 6 among five chosen examinees takes none, so the run exits 0 and no instance
    // starts, not even the version one: created stays 7.
    const auto none =
        h.Score({file, "--output", "save", "--select", select, "--shard", "6/6", "--json", "-"});
    EXPECT_EQ(none.status, cli::kExitOk) << none.err;
    EXPECT_EQ(outcomes(none), "------");
    EXPECT_TRUE(none.err.ends_with(
        "zorv score: shard 6 of 6 takes no examinee (5 chosen in all); no report was made.\n"))
        << none.err;
    EXPECT_EQ(h.words.created, 7);
}

}  // namespace
}  // namespace zorv
