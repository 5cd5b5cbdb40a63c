/*
 * Tests the score subcommand of the command line, mostly in process through RunCommandLine with
 * captured output, and once through the built executable. The tests check the JSON and spreadsheet
 * results record by record, the messages on standard error, the exit statuses, the faults of the
 * occupations database, how result files are written, and the help text. Zorv and Score build the
 * argument vector. SmallFile supplies three records that cover an accepted examinee, a rejected
 * form and a repeated ID, and several tests reuse it.
 */
#include "app/cli/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/cli/file_scoring.h"
#include "app/cli/score_json.h"
#include "base/version.h"
#include "examinee/record_layout.h"
#include "occupations/matching.h"
#include "scoring/norm_tables.h"
#include "tests/support/cli_fixtures.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "tools/examinee_generator.h"

namespace zorv {
namespace {

using nlohmann::json;
using tools::PutField;

using Run = testing::CliRun;
using testing::ProcessFolder;
using testing::ThreeOccupations;

// Runs `zorv` with `args`.
Run Zorv(std::vector<std::string> args) {
    // Puts the program name at argv[0], where main would have it, so the subcommand is argv[1].
    args.insert(args.begin(), "zorv");
    // The pointers point into the strings of `args`, which live until the function returns and so
    // outlive the call.
    std::vector<const char*> argv;
    for (const auto& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    Run run;
    // Output goes to string streams instead of the process's streams, so tests can compare exact
    // text.
    run.status = cli::RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Runs `zorv score` with `args`, on ThreeOccupations() unless the arguments
// name a database.
Run Score(std::vector<std::string> args) {
    // Only an argument exactly equal to "--occupations" counts as naming a database.
    if (std::find(args.begin(), args.end(), "--occupations") == args.end()) {
        args.insert(args.end(), {"--occupations", ThreeOccupations()});
    }
    // "score" is inserted after the default database is appended, so the caller's arguments come
    // first and the default pair comes last.
    args.insert(args.begin(), "score");
    return Zorv(args);
}

std::string ReadAll(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as written, with no newline translation, so files can be
    // compared exactly.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Three examinees: a valid one, one with a bad test form, and the first one's
// ID again under another name.
std::string SmallFile() {
    tools::ExamineeFields fields;
    // Eighteen right answers with penalty 0 give raw score 18 for part 1. The parts left blank are
    // what make VA and SA read their tables at index 1 below.
    fields.responses[0] = "545225351323542214";  // every item of part 1, form 1, right
    const auto first = tools::MakeRecord(fields);
    auto badForm = first;
    // A form other than "1" or "2" makes the record fail the form check. The record is reported as
    // rejected, not scored.
    PutField(badForm, record::kTestForm, "3");
    // A new ID keeps the rejected record out of the repeated-ID count, which then has exactly one
    // entry with two records.
    PutField(badForm, record::kId, "000000777");
    auto again = first;
    // A single byte above 0x7F. The JSON below shows it as U+00C9, so the file's bytes are read
    // one character each.
    PutField(again, record::kFirstName, "JOS\xC9");
    // With no middle initial, the full name has no initial between the first and last names.
    PutField(again, record::kMiddleInitial, "");
    return tools::JoinLines({first, badForm, again});
}

TEST(ScoreCommand, JsonHasEveryRecordInFileOrder) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    // "-" as the JSON path sends the document to standard output.
    const auto run = Score({file, "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    const auto doc = json::parse(run.out);

    EXPECT_EQ(doc["file"], file);
    ASSERT_EQ(doc["records"].size(), 3u);
    const auto& first = doc["records"][0];
    EXPECT_EQ(first["line"], 1);
    EXPECT_EQ(first["accepted"], true);
    // The first record carrying the repeated ID gets suffix -1 and the third gets -2. The rejected
    // record in between takes no number.
    EXPECT_EQ(first["uniqueId"], "000123456-1");
    EXPECT_EQ(first["id"], "000123456");
    EXPECT_EQ(first["firstname"], "MARY");
    EXPECT_EQ(first["midinit"], "J.");
    EXPECT_EQ(first["lastname"], "SMITH");
    EXPECT_EQ(first["fullname"], "Mary J. Smith");
    EXPECT_EQ(first["testdate"], "3/7/2009");
    EXPECT_EQ(first["testform"], "1");
    EXPECT_EQ(first["booknum1"], "00004711");
    EXPECT_EQ(first["booknum2"], "00004711");
    // Entries 7-11 are the generator's default psychomotor values. Parts 2-6 are blank, so their
    // raw scores stay 0.
    EXPECT_EQ(first["rawScores"], json::parse("[18, 0, 0, 0, 0, 0, 75, 60, 70, 25, 30]"));
    EXPECT_EQ(first["uncorrected"], json::parse("[0, 0, 0]"));
    EXPECT_EQ(first["partOmitted"], json::parse("[false, true, true, true, true, true]"));
    // Parts 2-6 blank: VA and SA read their tables at index 1 (64 and 51);
    // AR 18 is the top of its scale.
    EXPECT_EQ(first["convertedRawScores"], json::parse("[18, 0, 0, 0, 0, 0, 75, 60, 70, 25, 30]"));
    ASSERT_EQ(first["abilityScores"].size(), 9u);
    // Ability 130.5065 is z = 1.525, whose normal percentile is about 93.6, floored to 93 below.
    EXPECT_NEAR(first["abilityScores"][0].get<double>(), 130.5065, 1e-4);
    EXPECT_EQ(first["abilityScores"][2], 64);
    EXPECT_EQ(first["abilityScores"][3], 51);
    // MC reads one table at its raw value. MD below is the sum of the entries of its two inputs.
    EXPECT_EQ(first["abilityScores"][6], GetNormTable(NormTableId::MC).at(75));
    EXPECT_EQ(first["abilityScores"][7], GetNormTable(NormTableId::MDFirst).at(60) +
                                             GetNormTable(NormTableId::MDSecond).at(70));
    ASSERT_EQ(first["percentiles"].size(), 9u);
    EXPECT_EQ(first["percentiles"][0], 93);
    // Ability 64 is z = -1.8, percentile 3.59, floored to 3.
    EXPECT_EQ(first["percentiles"][2], 3);
    EXPECT_EQ(first["percentiles"][3], 1);  // 0.71 is shown as 1
    // A part left blank: nothing is matched.
    EXPECT_EQ(first["matchCounts"], json::parse("[0, 0, 0, 0, 0]"));
    EXPECT_EQ(first["matches"], json::parse("[[], [], [], [], []]"));

    const auto& rejected = doc["records"][1];
    // A rejected record carries only its line, the check that failed and the message. The message
    // takes the name of the record it was copied from and the ID with two blanks before it.
    EXPECT_EQ(rejected, json::parse(R"({"line": 2, "accepted": false, "check": "form",
        "message": "The test form number (i.e., 1 or 2) for examinee Mary J. Smith (ID:  000000777) is missing or incorrect. The examinee cannot be scored without this information and will be ignored."})"));

    const auto& third = doc["records"][2];
    EXPECT_EQ(third["uniqueId"], "000123456-2");
    EXPECT_EQ(third["firstname"], "JOS\u00C9");
    EXPECT_EQ(third["fullname"], "Jos\u00E9 Smith");

    ASSERT_EQ(doc["duplicates"].size(), 1u);
    EXPECT_EQ(doc["duplicates"][0]["id"], "000123456");
    EXPECT_EQ(doc["duplicates"][0]["count"], 2);
    // Only the first 92 characters are compared: the sentence that names the count and the ID.
    EXPECT_EQ(doc["duplicates"][0]["message"].get<std::string>().substr(0, 92),
              "The Examinee Information File you selected has 2 test booklets with the ID number "
              "000123456.");

    // On standard error each in one line, the form compilers use.
    EXPECT_EQ(run.err, file +
                           ":2: The test form number (i.e., 1 or 2) for examinee Mary J. "
                           "Smith (ID:  000000777) is missing or incorrect. The examinee cannot "
                           "be scored without this information and will be ignored.\n" +
                           file +
                           ": ID 000123456 occurs 2 times; its reports are saved as "
                           "000123456.doc, 000123456 - 1.doc, \u2026\n");
}

// The three occupations lie in zones 1, 3 and 5, hence one each in the first, third and fifth
// counts.
TEST(ScoreCommand, JsonCountsTheOccupations) {
    testing::TempDir dir;
    const auto run = Score({dir.Write("exams.dat", SmallFile()), "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_EQ(json::parse(run.out)["occupations"],
              json::parse(R"({"count": 3, "jobZoneCounts": [1, 0, 1, 0, 1]})"));
}

// The three occupations of ThreeOccupations(), as the table holds them.
OccupationTable ThreeOccupationsTable() {
    // Cell 0 holds the job zone, cell 1 the code, cell 2 the title, and cells 3-11 the nine
    // estimates in ability order.
    const auto row = [](double zone, const char* code, const char* title,
                        std::array<double, 9> estimates) {
        OccupationRow cells;
        cells[0] = zone;
        cells[1] = std::string(code);
        cells[2] = std::string(title);
        std::copy(estimates.begin(), estimates.end(), cells.begin() + 3);
        return cells;
    };
    // These values must match the ThreeOccupations() database; otherwise the matching recomputed
    // below would differ from the CLI's.
    return OccupationTable({
        row(1, "35-2014.00", "Cooks", {84.5, 88, 79.25, 97, 90, 92.5, 110, 114.5, 101}),
        row(3, "29-1141.00", "Registered Nurses", {104, 99.5, 110, 98, 103, 106, 109.5, 104, 107}),
        row(5, "11-1011.00", "Chief Executives", {121.5, 114, 126, 103, 115, 104.5, 92, 90, 88.5}),
    });
}

// Every accepted record lists, zone by zone, what matching its ability scores
// gives: code, title as stored, strength and footnote.
TEST(ScoreCommand, JsonListsEachExamineesOccupationsByZone) {
    testing::TempDir dir;
    // Forty generated records, all expected to be accepted. The loop asserts this for each record.
    auto records = tools::GenerateValidRecords(40, 3);
    // One examinee without psychomotor values: six abilities, no top-up.
    PutField(records[0], record::kPsychomotor[0], "");
    const auto run = Score({dir.Write("exams.dat", tools::JoinLines(records)), "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    const auto doc = json::parse(run.out);
    // The expectation is recomputed with MatchOccupations on the printed ability scores. This
    // works only because the JSON writes every score at full precision.
    const auto table = ThreeOccupationsTable();
    NoProgress progress;
    int listed = 0;
    for (const auto& record : doc["records"]) {
        ASSERT_TRUE(record["accepted"]);
        AbilityScores abilities{};
        PartOmittedFlags omitted{};
        for (std::size_t n = 0; n < abilities.size(); ++n) {
            abilities[n] = record["abilityScores"][n];
        }
        for (std::size_t k = 0; k < omitted.size(); ++k) {
            omitted[k] = record["partOmitted"][k];
        }
        OccupationMatches matches;
        MatchCounts counts{};
        // The flags of blank parts go in as well, since a part left blank changes what matching
        // gives.
        MatchOccupations(abilities, omitted, table, progress, matches, counts);
        json expected = json::array();
        for (std::size_t z = 0; z < 5; ++z) {
            json zone = json::array();
            // Only the first counts[z] matches of each zone are listed. Any further entries of a
            // zone's vector are not in the JSON.
            for (int r = 0; r < counts[z]; ++r) {
                const auto& match = matches[z][static_cast<std::size_t>(r)];
                zone.push_back({{"code", match.code},
                                {"title", match.title},
                                {"strength", match.StrengthWords()},
                                {"footnoted", match.topUp}});
                ++listed;
            }
            expected.push_back(zone);
        }
        EXPECT_EQ(record["matchCounts"], json(counts));
        EXPECT_EQ(record["matches"], expected);
    }
    // Makes sure some examinee matched at least one occupation, so the comparison is not just of
    // empty lists.
    EXPECT_GT(listed, 0);
}

// Keeps what scoring a file tells: the rejected lines and repeated IDs as
// text, the other messages as shown.
class RecordingFileMessages : public cli::FileMessages {
  public:
    // Messages shown to the user go through the recording boxes. Rejections and repeated IDs are
    // kept as text in `told`.
    testing::RecordingMessageBoxes boxes;
    std::vector<std::string> told;

    MessageAnswer Show(const Message& message) override { return boxes.Show(message); }
    void RecordRejected(const cli::RecordResult& record) override {
        told.push_back("line " + std::to_string(record.line) + ": " + record.message);
    }
    void IdRepeated(const DuplicateId& duplicate) override {
        told.push_back("ID " + duplicate.id + " " + std::to_string(duplicate.count));
    }
};

// A table whose estimates are not all numbers: every examinee's matching
// fails, shows the scoring run's message for it, and lists nothing.
TEST(ScoreFileRecords, AFailedMatchingIsShownAndListsNothing) {
    auto rows =
        std::vector<OccupationRow>{ThreeOccupationsTable().Row(1), ThreeOccupationsTable().Row(2)};
    // A text estimate in a cell every examinee reads makes matching fail for each of them.
    rows[1][3] = std::string("n/a");  // ARest, read for every examinee
    const OccupationTable table(rows);
    RecordingFileMessages messages;
    const auto results = cli::ScoreFileRecords(tools::GenerateValidRecords(2, 5), messages, table);
    // Generated valid records give no rejection and no repeated ID, so the only messages are the
    // error boxes.
    EXPECT_TRUE(messages.told.empty());
    // One box per examinee: the two generated records give two boxes.
    ASSERT_EQ(messages.boxes.shown.size(), 2u);
    for (const auto& message : messages.boxes.shown) {
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_EQ(message.title, "Unexpected Error Occurred");
        EXPECT_EQ(message.text,
                  "An error occurred. Program will try to resume.  Score report(s) may not be "
                  "correct.\r\n\r\nError number:  13\r\nError Description:  Type mismatch");
    }
    for (const auto& record : results.records) {
        EXPECT_TRUE(record.accepted);
        // A failed matching leaves all five counts at 0 and the list empty. The record itself
        // stays accepted.
        EXPECT_EQ(record.matchCounts, (MatchCounts{0, 0, 0, 0, 0}));
        EXPECT_TRUE(record.matches.empty());
    }
    const auto doc = json::parse(cli::ScoreResultsJson("exams.dat", results, table));
    // An empty match list is still written as five empty zones.
    EXPECT_EQ(doc["records"][1]["matches"], json::parse("[[], [], [], [], []]"));
}

// Titles that hold "+" or "*" themselves are written as stored, and strength
// and footnote come from the match alone.
TEST(ScoreJson, TitlesAreWrittenAsStored) {
    // Every estimate is 100 and every zone is 2, so the output cannot depend on the table's own
    // zone.
    const auto row = [](const char* code, const char* title) {
        OccupationRow cells;
        cells.fill(100.0);
        cells[0] = 2.0;
        cells[1] = std::string(code);
        cells[2] = std::string(title);
        return cells;
    };
    const OccupationTable table({row("15-1", "C++ Developers"), row("15-2", "Programmer, C++"),
                                 row("15-3", "A*"), row("35-1", "Cooks")});
    cli::FileResults results;
    cli::RecordResult record;
    record.line = 1;
    record.accepted = true;
    // The flat match list is split into zones by these counts, in order. The three first matches
    // land in zone 2 and the fourth in zone 5, although every row says zone 2.
    record.matchCounts = {0, 3, 0, 0, 1};
    // As the expected JSON shows, the number picks the table row, counted from 1. The first flag
    // is the footnote; the other two give the strength: both true is "Very Strong", only the first
    // is "Strong", neither is "Good".
    record.matches = {{1, false, false, false},
                      {2, true, true, true},
                      {3, false, true, false},
                      {4, true, false, false}};
    results.records.push_back(record);
    const auto doc = json::parse(cli::ScoreResultsJson("exams.dat", results, table));
    EXPECT_EQ(doc["records"][0]["matchCounts"], json::parse("[0, 3, 0, 0, 1]"));
    EXPECT_EQ(doc["records"][0]["matches"], json::parse(R"([[],
        [{"code": "15-1", "title": "C++ Developers", "strength": "Good", "footnoted": false},
         {"code": "15-2", "title": "Programmer, C++", "strength": "Very Strong", "footnoted": true},
         {"code": "15-3", "title": "A*", "strength": "Strong", "footnoted": false}],
        [], [],
        [{"code": "35-1", "title": "Cooks", "strength": "Good", "footnoted": true}]])"));
}

// Any fault of the occupations database: its message as the other messages
// are written (title line, text, empty line), then exit status 3 and nothing
// scored.
TEST(ScoreCommand, DatabaseFaultsEndWithStatusThree) {
    testing::TempDir dir;
    const auto exams = dir.Write("exams.dat", SmallFile());
    // This copy is locked below, so the fifth case sees a database held by another program.
    const auto locked = testing::CopyOccupationsFixture(dir, "three-records", "locked.mdb");
    const struct {
        const char* name;
        std::string database;
        std::string message;
    } cases[] = {
        {"table missing", testing::CopyOccupationsFixture(dir, "table-missing"),
         "Table Does Not Exist in OccData.mdb Database\n"
         "The \"TAXO Occupations\" table was not found in the OccData.mdb database.  Reinstall "
         "application.\n\n"},
        {"one record", testing::CopyOccupationsFixture(dir, "one-record"),
         "Database Does Not Contain Any Records\nOccupations database is empty.  Application "
         "cannot continue.  Please restart the application.\n\n"},
        {"Null estimate", testing::CopyOccupationsFixture(dir, "null-Kest"),
         "Error in the Occupations Database\nVocarra\u00AE Support Personnel:  There is an error "
         "in the occupations database (i.e., occData.mdb).  This is likely due to missing data "
         "that is required in some fields.  The problem appears to be in record 3 in field "
         "Kest.  Please make sure that there is valid data in this and all other required "
         "fields.\r\n\r\nEnd User:  Please contact Vocarra\u00AE Support Personnel and inform "
         "them of this error.  They are the only ones that can correct this problem.\n\n"},
        {"file missing", (dir.path() / "missing.mdb").string(),
         "Error 3024.\r\nError:  Could not find the database file\n\n"},
        {"held by another program", locked,
         "Error 3356.\r\nError:  You attempted to open a database that is already opened "
         "exclusively by another user.  Try again when the database is available\n\n"},
    };
    // An exclusive, non-blocking lock on the copy. If it cannot be taken at once, the assertion
    // fails instead of waiting.
    const int holder = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // Every case ends the same way: status kExitDatabase, nothing on standard output, and the
    // database message followed by one line naming the path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Score({exams, "--json", "-", "--occupations", c.database});
        EXPECT_EQ(run.status, cli::kExitDatabase);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message + "zorv score: the occupations database '" + c.database +
                               "' cannot be used; nothing was scored.\n");
    }
    ::close(holder);
}

TEST(ScoreCommand, MissingScoresAndFullPrecision) {
    testing::TempDir dir;
    tools::ExamineeFields fields;
    // A "*" empties a psychomotor field, so it reads as 0 and becomes MissingScore.
    fields.psychomotor[0] = "***";
    // 42 responses: 41 right and one wrong at penalty 1/3, so the raw score is 41 - 1/3.
    fields.responses[5] = "244221413552544551511245255442423341443424";  // last item wrong
    const auto file = dir.Write("exams.dat", tools::MakeRecord(fields));
    const auto run = Score({file, "--json", "-"});
    ASSERT_EQ(run.status, cli::kExitOk);
    // The missing mark is written as the number -9999, not as null or a string.
    EXPECT_NE(run.out.find("-9999"), std::string::npos);
    const auto doc = json::parse(run.out);
    const auto& record = doc["records"][0];
    EXPECT_EQ(record["rawScores"][6], -9999);
    // "rawScores" stays as scored; conversion rounds a copy.
    EXPECT_EQ(record["rawScores"][5].get<double>(), 41.0 - 1.0 / 3.0);
    // 40.67 rounds to 41 for the FP conversion; the missing value passes through conversion
    // unchanged.
    EXPECT_EQ(record["convertedRawScores"][5], 41);
    EXPECT_EQ(record["convertedRawScores"][6], -9999);
    EXPECT_EQ(record["abilityScores"][6], -9999);
    EXPECT_EQ(record["percentiles"][6], -1);
}

TEST(ScoreCommand, WritesTheJsonFileAndASummaryWithoutJson) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    const auto output = dir.path() / "results.json";
    // With the JSON going to a file, nothing is written to standard output.
    const auto run = Score({file, "--json", output.string()});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(json::parse(ReadAll(output))["records"].size(), 3u);

    // Without a result option, a one-line summary per accepted record and the counts go to
    // standard output.
    const auto summary = Score({file});
    EXPECT_EQ(summary.status, cli::kExitOk);
    EXPECT_NE(
        summary.out.find("000123456-2\tJos\u00E9 Smith\tform 1\traw 18 0 0 0 0 0 75 60 70 25 30\n"),
        std::string::npos);
    // The file has 3 records: 2 accepted, 1 rejected and 1 repeated ID.
    EXPECT_NE(summary.out.find("3 records: 2 accepted, 1 rejected, 1 repeated IDs\n"),
              std::string::npos);
}

// The spreadsheet of a file scored as it is read knows the repeated IDs from
// its first row on; on standard output it leaves the counts to standard
// error, and it is written beside the JSON in the same run.
TEST(ScoreCommand, WritesTheSpreadsheetAloneOrBesideTheJson) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    const auto run = Score({file, "--csv", "-"});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    // The spreadsheet starts with the three bytes of a UTF-8 byte order mark, which is why rows
    // are read from offset 3.
    ASSERT_TRUE(run.out.starts_with("\xEF\xBB\xBFline,accepted,reason,id,")) << run.out;
    std::vector<std::string> rows;
    // Rows end in CRLF. A row without one fails the assertion, so the last row must be terminated
    // too.
    for (std::size_t start = 3, end; start < run.out.size(); start = end + 2) {
        end = run.out.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        rows.push_back(run.out.substr(start, end - start));
    }
    // A header row plus one row per record, rejected ones included.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[1].starts_with("1,yes,,000123456,000123456-1,SMITH,")) << rows[1];
    EXPECT_TRUE(rows[1].ends_with(",yes,")) << rows[1];
    EXPECT_TRUE(rows[2].starts_with("2,no,\"The test form number (i.e., 1 or 2) for examinee "))
        << rows[2];
    // After its ID, the rejected row leaves every remaining column empty, 47 commas in all.
    EXPECT_TRUE(rows[2].ends_with(" will be ignored.\",000000777" + std::string(47, ',')))
        << rows[2];
    EXPECT_TRUE(rows[3].starts_with("3,yes,,000123456,000123456-2,")) << rows[3];
    EXPECT_TRUE(rows[3].ends_with(",yes,")) << rows[3];
    // With the spreadsheet on standard output, the counts move to standard error and the
    // per-record summary lines are left out.
    EXPECT_NE(run.err.find("3 records: 2 accepted, 1 rejected, 1 repeated IDs\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("000123456-2\t"), std::string::npos) << run.err;

    const auto csvPath = dir.path() / "scores.csv";
    const auto both = Score({file, "--json", "-", "--csv", csvPath.string()});
    ASSERT_EQ(both.status, cli::kExitOk) << both.err;
    EXPECT_EQ(json::parse(both.out)["records"].size(), 3u);
    // The same bytes are written whether the spreadsheet goes alone to standard output or to a
    // file beside the JSON.
    EXPECT_EQ(ReadAll(csvPath), run.out);
}

TEST(ScoreCommand, ExitStatusesAndMessages) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    // An empty examinee file is read without error.
    const auto empty = dir.Write("empty.dat", "");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string errContains;
    };
    // "x/../r" and "r" name one file, as do "./exams.dat" and the examinee file. Those cases check
    // that paths are compared as files, not as strings. Writing to /dev/full fails with ENOSPC.
    const Case cases[] = {
        {"empty file is read", {empty, "--json", "-"}, cli::kExitOk, ""},
        {"missing file",
         {(dir.path() / "nope.dat").string()},
         cli::kExitUnreadableInput,
         "zorv score: The examinee file '" + (dir.path() / "nope.dat").string() +
             "' cannot be read: No such file or directory."},
        {"folder as the file",
         {dir.path().string()},
         cli::kExitUnreadableInput,
         "cannot be read: Is a directory."},
        {"no file argument", {}, cli::kExitUsage, "FILE.dat is required"},
        {"unknown option", {file, "--frobnicate"}, cli::kExitUsage, "--frobnicate"},
        {"output into a missing folder",
         {file, "--json", (dir.path() / "no/out.json").string()},
         cli::kExitUsage,
         "cannot be written to"},
        {"output is a folder",
         {file, "--json", dir.path().string()},
         cli::kExitUsage,
         "': it is a folder."},
        {"output to a full disk",
         {file, "--json", "/dev/full"},
         cli::kExitUsage,
         "'/dev/full': No space left on device."},
        {"both results on standard output",
         {file, "--json", "-", "--csv", "-"},
         cli::kExitUsage,
         "--json - and --csv - cannot both write to standard output"},
        {"both results in one file",
         {file, "--json", (dir.path() / "r").string(), "--csv", (dir.path() / "x/../r").string()},
         cli::kExitUsage,
         "--json and --csv name the same file"},
        {"spreadsheet over the examinee file",
         {file, "--csv", file},
         cli::kExitUsage,
         "--csv names the examinee file itself"},
        {"JSON over the examinee file",
         {file, "--json", (dir.path() / "." / "exams.dat").string()},
         cli::kExitUsage,
         "--json names the examinee file itself"},
        {"spreadsheet into a missing folder",
         {file, "--csv", (dir.path() / "no/out.csv").string()},
         cli::kExitUsage,
         "cannot be written to"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Score(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only part of standard error is checked. The empty text of the first case is found in any
        // output.
        EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
    }
}

// A name holding a terminal's escape sequences (set the title, clear the
// screen) and a NUL reaches the terminal escaped, and the JSON as JSON
// escapes it.
TEST(ScoreCommand, ControlCharactersFromTheFileAreShownEscaped) {
    testing::TempDir dir;
    tools::ExamineeFields fields;
    fields.firstname =
        "A\x1b]0;X\x07"
        "B";                                          // sets the terminal's title
    // The length argument keeps the embedded NUL, which a C string would end at.
    fields.lastname = std::string("C\x1b[2J\0D", 7);  // clears the screen
    auto rejected = tools::MakeRecord(fields);
    // The first copy is rejected, so its message shows the name on standard error; the second copy
    // is accepted and shows it in the summary.
    PutField(rejected, record::kTestForm, "3");
    const auto file =
        dir.Write("exams.dat", tools::JoinLines({rejected, tools::MakeRecord(fields)}));
    // Detects ESC, BEL or NUL; the length 3 puts the NUL into the set.
    const auto raw = [](const std::string& text) {
        return text.find_first_of(std::string("\x1b\x07\0", 3)) != std::string::npos;
    };

    auto run = Score({file});
    ASSERT_EQ(run.status, cli::kExitOk);
    EXPECT_FALSE(raw(run.err)) << run.err;
    EXPECT_FALSE(raw(run.out)) << run.out;
    // On the terminal the name is title-cased before escaping, so X, B, J and D show in lower
    // case. The control bytes appear as \x escapes.
    EXPECT_NE(run.err.find(":1: The test form number (i.e., 1 or 2) for examinee "
                           "A\\x1b]0;x\\x07b J. C\\x1b[2j\\x00d (ID:  000123456)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("000123456-1\tA\\x1b]0;x\\x07b J. C\\x1b[2j\\x00d\t"), std::string::npos)
        << run.out;

    run = Score({file, "--json", "-"});
    EXPECT_NE(run.out.find("\"firstname\":\"A\\u001b]0;X\\u0007B\""), std::string::npos);
    EXPECT_NE(run.out.find("\"lastname\":\"C\\u001b[2J\\u0000D\""), std::string::npos);
    EXPECT_FALSE(raw(run.err));
}

// The JSON file is written whole or not at all, in a temporary file of its
// own made beside it: a write that fails leaves the old file and no other.
TEST(ScoreCommand, FailedWriteKeepsTheOldFile) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    const auto output = dir.Write("results.json", "old results");
    ThreeOccupations();  // copied before the limit below
    // Files may grow to 100 bytes only: the write fails (EFBIG).
    rlimit saved{};
    // The limit is saved so it can be restored after the run.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG; otherwise the signal would
    // end the test process, which runs the command in process.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set after the occupations copy, whose files are written before it.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto run = Score({file, "--json", output});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    // An output that cannot be written gives the usage status, 1.
    EXPECT_EQ(run.status, cli::kExitUsage);
    // Compared from "zorv score:" onward, past the rejected-record lines that come first.
    EXPECT_EQ(run.err.substr(run.err.find("zorv score:")),
              "zorv score: the results cannot be written to '" + output + "': File too large.\n");
    EXPECT_EQ(ReadAll(output), "old results");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    // Only the two original files remain: the temporary file was removed.
    EXPECT_EQ(left, (std::vector<std::string>{"exams.dat", "results.json"}));
}

// No name beside the JSON file is trusted: a link planted where a temporary
// file could be is never followed, and a replaced file keeps its
// permissions (a new one gets what the umask allows).
TEST(ScoreCommand, TheJsonFileIsWrittenSafely) {
    testing::TempDir dir;
    const auto file = dir.Write("exams.dat", SmallFile());
    const auto victim = dir.Write("victim.txt", "untouched");
    const auto output = (dir.path() / "results.json").string();
    // A link to another file, placed under the name the temporary file may take.
    std::filesystem::create_symlink(victim, output + ".zorv-tmp");
    // Umask 022 lets a new file get 0644.
    const mode_t savedMask = ::umask(022);

    auto run = Score({file, "--json", output});
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_EQ(ReadAll(victim), "untouched");
    EXPECT_EQ(json::parse(ReadAll(output))["records"].size(), 3u);
    EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0644));

    // The second run replaces an existing file with mode 0600, and the mode must survive the
    // replacement.
    ASSERT_EQ(::chmod(output.c_str(), 0600), 0);
    run = Score({file, "--json", output});
    ::umask(savedMask);
    EXPECT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0600));
    EXPECT_EQ(ReadAll(victim), "untouched");
}

// `zorv score --help`: short, every option, the exit statuses as a list and
// an example of each main use.
TEST(ScoreCommand, HelpDescribesEveryOption) {
    // Help goes to standard output with status 0 and nothing on standard error.
    const auto run = Score({"--help"});
    EXPECT_EQ(run.status, cli::kExitOk);
    EXPECT_EQ(run.err, "");
    for (const char* text :
         {"Usage: zorv score [options] FILE", "--json PATH", "--csv PATH", "--occupations PATH",
          "--output", "--report-folder DIR", "--select", "--quiet", "--pdf", "--combine PATH",
          "--version", "--help",
          "Exit status:\n"
          "  0  the file was read (and every selected examinee's report was finished)\n"
          "  1  wrong usage, or an output that cannot be written\n"
          "  2  the file cannot be read\n"
          "  3  the occupations database cannot be used\n"
          "  4  a selected examinee's report was not finished (cancelled or failed)\n",
          "zorv score exams.dat ", "zorv score exams.dat --json results.json",
          "zorv score exams.dat --output save", "zorv score exams.dat --output print",
          "zorv score exams.dat --output save --pdf",
          "zorv score exams.dat --output print --combine class.pdf"}) {
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
    }
    EXPECT_NE(run.out.find("--printer NAME"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--shard K/N"), std::string::npos) << run.out;
    // Short enough to read on one screen of a terminal.
    EXPECT_LT(std::count(run.out.begin(), run.out.end(), '\n'), 60) << run.out;
}

// The program's own arguments before any subcommand.
TEST(ZorvCommand, HelpVersionAndUnknownSubcommands) {
    const auto help = Zorv({"--help"});
    EXPECT_EQ(help.status, cli::kExitOk);
    EXPECT_NE(help.out.find("Subcommands:\n  score "), std::string::npos) << help.out;
    EXPECT_EQ(Zorv({"-h"}).out, help.out);
    // ZORV_VERSION is a string literal joined to the text around it at compile time.
    EXPECT_EQ(Zorv({"--version"}).out, "zorv " ZORV_VERSION "\n");

    const auto unknown = Zorv({"frobnicate", "exams.dat"});
    EXPECT_EQ(unknown.status, cli::kExitUsage);
    EXPECT_EQ(unknown.out, "");
    // The first 45 characters are the error line and the start of the usage text.
    EXPECT_EQ(unknown.err.substr(0, 45), "zorv: unknown subcommand 'frobnicate'\nUsage: ");

    // What goes to the command line rather than to the desktop program.
    for (const auto& [args, commandLine] : std::vector<std::pair<std::vector<const char*>, bool>>{
             {{"zorv"}, false},
             {{"zorv", "score"}, true},
             {{"zorv", "frobnicate"}, true},
             {{"zorv", "--help"}, true},
             {{"zorv", "--version"}, true},
             {{"zorv", "-platform", "offscreen"}, false},
             {{"zorv", "--frobnicate"}, false}}) {
        EXPECT_EQ(cli::IsCommandLineInvocation(static_cast<int>(args.size()), args.data()),
                  commandLine)
            << args.back();
    }
}

// The real executable on the bundled sample, with the occupations database
// in its folder: exit status and a parseable document.
TEST(ZorvExecutable, ScoresTheBundledSample) {
    testing::TempDir dir;
    const auto output = dir.path() / "sample.json";
    // The settings folder is set to the temporary folder. Paths are quoted for the shell that
    // std::system starts.
    const std::string zorv =
        "ZORV_SETTINGS_DIR='" + dir.path().string() + "' '" + ZORV_BINARY + "'";
    const std::string command = zorv + " score '" + ZORV_SOURCE_DIR + "/data/sample.dat' --json '" +
                                output.string() + "' 2>'" + (dir.path() / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    // A run ended by a signal fails here instead of yielding a meaningless exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const auto doc = json::parse(ReadAll(output));
    const auto& records = doc["records"];
    ASSERT_GE(records.size(), 50u);
    std::size_t accepted = 0;
    int rounded = 0;  // raw values that conversion changed
    int missingScores = 0;
    int listed = 0;
    int footnoted = 0;
    const std::set<std::string> strengths = {"Very Strong", "Strong", "Good"};
    std::set<std::string> checks;
    for (const auto& record : records) {
        if (record["accepted"]) {
            ++accepted;
            EXPECT_EQ(record["rawScores"].size(), 11u);
            ASSERT_EQ(record["convertedRawScores"].size(), 11u);
            ASSERT_EQ(record["abilityScores"].size(), 9u);
            ASSERT_EQ(record["percentiles"].size(), 9u);
            for (std::size_t i = 0; i < 11; ++i) {
                const double raw = record["rawScores"][i];
                const double converted = record["convertedRawScores"][i];
                // Converted raw values are whole and lie within 0.5 of the raw value for every
                // record of the sample.
                EXPECT_EQ(converted, std::floor(converted));
                EXPECT_LE(std::fabs(converted - raw), 0.5) << i;
                rounded += static_cast<int>(converted != raw);
            }
            ASSERT_EQ(record["matchCounts"].size(), 5u);
            ASSERT_EQ(record["matches"].size(), 5u);
            for (std::size_t z = 0; z < 5; ++z) {
                const auto& zone = record["matches"][z];
                ASSERT_EQ(zone.size(), record["matchCounts"][z].get<std::size_t>());
                // No zone lists more than 25 occupations.
                EXPECT_LE(zone.size(), 25u);
                for (const auto& match : zone) {
                    EXPECT_TRUE(strengths.count(match["strength"].get<std::string>()) == 1);
                    listed += 1;
                    footnoted += match["footnoted"].get<bool>() ? 1 : 0;
                }
            }
            for (std::size_t j = 0; j < 9; ++j) {
                const double score = record["abilityScores"][j];
                const int percentile = record["percentiles"][j];
                // A missing ability shows percentile -1. Any other ability falls between 1 and 99.
                if (score == -9999) {
                    ++missingScores;
                    EXPECT_EQ(percentile, -1);
                } else {
                    EXPECT_GE(percentile, 1);
                    EXPECT_LE(percentile, 99);
                }
            }
        } else {
            checks.insert(record["check"].get<std::string>());
        }
    }
    // The sample has rejected records, and together they fail exactly the booklet, form and ID
    // checks.
    EXPECT_LT(accepted, records.size());
    EXPECT_GT(rounded, 0);
    EXPECT_GT(missingScores, 0);
    EXPECT_GT(listed, 0);
    EXPECT_GT(footnoted, 0);
    EXPECT_EQ(checks, (std::set<std::string>{"booklet", "form", "id"}));
    ASSERT_EQ(doc["duplicates"].size(), 1u);
    EXPECT_EQ(doc["duplicates"][0]["count"], 2);
    // Every occupation of data/occupations.tsv (its lines but the first).
    std::ifstream table(std::string(ZORV_SOURCE_DIR) + "/data/occupations.tsv");
    // Counts newlines; the first line of the table is not an occupation, hence lines - 1.
    const auto lines = std::count(std::istreambuf_iterator<char>(table), {}, '\n');
    EXPECT_EQ(doc["occupations"]["count"], lines - 1);
    int counted = 0;
    for (const auto& zone : doc["occupations"]["jobZoneCounts"]) {
        EXPECT_GT(zone.get<int>(), 0);
        counted += zone.get<int>();
    }
    EXPECT_EQ(counted, lines - 1);

    // On standard error, each rejected line and each repeated ID in one line,
    // the full texts staying in the document.
    const std::string sample = std::string(ZORV_SOURCE_DIR) + "/data/sample.dat";
    std::string expectedErr;
    for (const auto& record : records) {
        if (!record["accepted"]) {
            expectedErr += sample + ":" + std::to_string(record["line"].get<int>()) + ": " +
                           record["message"].get<std::string>() + "\n";
        }
    }
    for (const auto& duplicate : doc["duplicates"]) {
        const auto id = duplicate["id"].get<std::string>();
        EXPECT_EQ(duplicate["message"].get<std::string>().substr(0, 30),
                  "The Examinee Information File ");
        // Each repeated ID adds one line after all the rejected lines.
        expectedErr += sample + ": ID " + id + " occurs 2 times; its reports are saved as " + id +
                       ".doc, " + id + " - 1.doc, \u2026\n";
    }
    EXPECT_EQ(ReadAll(dir.path() / "err.txt"), expectedErr);

    const int missing = std::system((zorv + " score /nonexistent/exams.dat 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(missing), 2);
    const int usage = std::system((zorv + " score 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(usage), 1);
    // Both files are missing, yet the status is 3: the database fault is reported before the
    // examinee file is read.
    const int database = std::system(
        (zorv + " score /nonexistent/exams.dat --occupations /nonexistent/OccData.mdb 2>/dev/null")
            .c_str());
    EXPECT_EQ(WEXITSTATUS(database), 3);
}

}  // namespace
}  // namespace zorv
