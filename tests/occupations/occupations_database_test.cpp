// The database steps and the loading of the occupation table, on real Jet
// files written by the test build: every message word for word, and how the
// program ends after it.
#include "occupations/occupations_database.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/close_application.h"
#include "base/error.h"
#include "occupations/engine_settings.h"
#include "occupations/jet/jet_database.h"
#include "tests/support/database_fixtures.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/temp_dir.h"
#include "tools/jet_writer.h"

namespace zorv {
namespace {

using testing::CopyOccupationsFixture;
using testing::RecordingMessageBoxes;
using testing::TempDir;

// The expected texts are compared whole, so the double spaces after full stops and the \r\n breaks
// in kEndUserTail must match the program's messages exactly.
const std::string kSupportHead =
    "Vocarra\u00AE Support Personnel:  There is an error in the occupations database (i.e., "
    "occData.mdb).  ";
const std::string kEndUserTail =
    "\r\n\r\nEnd User:  Please contact Vocarra\u00AE Support Personnel and inform them of this "
    "error.  They are the only ones that can correct this problem.";

// Builds the missing-data message expected for a null in a required field. The record number is
// printed in decimal and the field is named as the message shows it.
std::string MissingDataMessage(int record, const std::string& field) {
    return kSupportHead +
           "This is likely due to missing data that is required in some fields.  The problem "
           "appears to be in record " +
           std::to_string(record) + " in field " + field +
           ".  Please make sure that there is valid data in this and all other required fields." +
           kEndUserTail;
}

// Builds the job-zone message expected for a bad zone; it differs from the missing-data text only
// in its first sentence and the fixed field JobZone.
std::string BadJobZoneMessage(int record) {
    return kSupportHead +
           "The Job Zone field contains a value other than 1, 2, 3, 4, or 5.  The problem "
           "appears to be in record " +
           std::to_string(record) +
           " in field JobZone.  Please make sure that there is valid data in this and all other "
           "required fields." +
           kEndUserTail;
}

// The program around the database steps: real CloseApplication, whose ending
// hands control back to the test.
struct Program {
    // The database's close callback goes to the real ApplicationCloser. The lambda only captures
    // this, so closer being declared after database does not matter: the callback runs later,
    // during Start.
    explicit Program(DatabaseEngine& engine)
        : database(engine, boxes, [this](bool flag) { closer.CloseApplication(flag); }) {}

    // Runs the database steps; false when the program ended.
    bool Start(const std::string& path) {
        // RunDatabaseSteps returns true when the table loaded. When the closer ends the program,
        // ThrowingEnding unwinds with ApplicationEnded, and its databaseClosed flag is kept for
        // the test.
        try {
            return RunDatabaseSteps(database, settings, path);
        } catch (const ApplicationEnded& ended) {
            endedWithDatabaseFlag = ended.databaseClosed;
            return false;
        }
    }

    EngineSettings settings{"user", "secret", "/nowhere/aSystem.mdw"};
    RecordingMessageBoxes boxes;
    NoPointer pointer;
    OccupationsDatabase database;
    ApplicationCloser closer{pointer, boxes, [this] { database.CloseDatabase(); },
                             ThrowingEnding()};
    // Stays empty when the program did not end; otherwise holds the flag that CloseApplication was
    // given.
    std::optional<bool> endedWithDatabaseFlag;
};

// Each test gets its own temporary folder and one Program on the real engine. Tests that loop
// build a fresh Program per case, so every case starts with no shown messages and no open
// database.
class OccupationsLoad : public ::testing::Test {
  protected:
    // Starts the program on a copy of fixture `name`.
    bool StartOn(const std::string& name) { return program.Start(Copy(name)); }
    std::string Copy(const std::string& name) { return CopyOccupationsFixture(dir, name); }
    // at(0) throws when nothing was shown, so a missing message fails the test instead of reading
    // past the end.
    const Message& OnlyMessage() {
        EXPECT_EQ(program.boxes.shown.size(), 1u);
        return program.boxes.shown.at(0);
    }

    TempDir dir;
    jet::JetEngine engine;
    Program program{engine};
};

// Cells are addressed by record number from 1 and by column, so Cell(1, ...) is the first record
// in the table's order.
TEST_F(OccupationsLoad, LoadsEveryRecordInTheTablesOrder) {
    ASSERT_TRUE(StartOn("three-records"));
    EXPECT_TRUE(program.boxes.shown.empty());
    const auto& table = program.database.Table();
    ASSERT_EQ(table.OccupationCount(), 3);
    EXPECT_EQ(table.Cell(1, kCodeColumn), FieldValue(std::string("35-2014.00")));
    EXPECT_EQ(table.Cell(2, kTitleColumn), FieldValue(std::string("Registered Nurses")));
    EXPECT_EQ(table.Cell(3, kJobZoneColumn), FieldValue(5.0));
    EXPECT_EQ(table.Cell(1, kFirstEstimateColumn + 2), FieldValue(79.25));  // Vest
    EXPECT_EQ(table.Cell(3, 12), FieldValue(88.5));                         // Fest
    EXPECT_EQ(table.JobZone(2), 3);
    // No occupation in zones 2 and 4: the load does not refuse that.
    EXPECT_EQ(table.ZoneCounts(), (JobZoneCounts{1, 0, 1, 0, 1}));
    // The recordset is closed after the load; the database stays open.
    EXPECT_EQ(program.database.OpenRecordsetCount(), 0u);
    EXPECT_TRUE(program.database.IsDatabaseOpen());
}

// A second Program on the same engine loads another file independently. In it, a zone stored as
// the text "4" stays text in its cell but still counts as zone 4.
TEST_F(OccupationsLoad, TwoRecordsLoadAndTextJobZonesCount) {
    ASSERT_TRUE(StartOn("two-records"));
    EXPECT_EQ(program.database.Table().OccupationCount(), 2);

    Program other{engine};
    ASSERT_TRUE(other.Start(Copy("text-zones")));
    EXPECT_EQ(other.database.Table().Cell(3, kJobZoneColumn), FieldValue(std::string("4")));
    EXPECT_EQ(other.database.Table().ZoneCounts(), (JobZoneCounts{1, 1, 0, 1, 0}));
}

// A zero-length code or title is not null, so the required-field check lets it through and the
// cell holds an empty string.
TEST_F(OccupationsLoad, ZeroLengthCodeAndTitleAreAccepted) {
    ASSERT_TRUE(StartOn("empty-code-and-title"));
    EXPECT_EQ(program.database.Table().Cell(1, kCodeColumn), FieldValue(std::string()));
    EXPECT_EQ(program.database.Table().Cell(1, kTitleColumn), FieldValue(std::string()));
}

// Fewer than two records: the empty-database message, then the end with the
// database flag set, which closes the open recordset and the database.
TEST_F(OccupationsLoad, OneRecordOrNoneIsAnEmptyDatabase) {
    for (const char* name : {"one-record", "no-records"}) {
        SCOPED_TRACE(name);
        Program run{engine};
        EXPECT_FALSE(run.Start(Copy(name)));
        ASSERT_EQ(run.boxes.shown.size(), 1u);
        const auto& message = run.boxes.shown[0];
        EXPECT_EQ(message.title, "Database Does Not Contain Any Records");
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_EQ(message.buttons, MessageButtons::Ok);
        EXPECT_EQ(message.text,
                  "Occupations database is empty.  Application cannot continue.  Please restart "
                  "the application.");
        // The flag is true here, so the end closes the open recordset and then the database, which
        // the next two checks confirm.
        EXPECT_EQ(run.endedWithDatabaseFlag, true);
        EXPECT_FALSE(run.database.IsDatabaseOpen());
        EXPECT_EQ(run.database.OpenRecordsetCount(), 0u);
    }
}

// Each fixture has a bad zone in record 3, so the message always names record 3. The end passes
// false, so the database stays open.
TEST_F(OccupationsLoad, JobZoneOtherThanOneToFiveNamesTheRecord) {
    for (const char* name : {"zone-0", "zone-6", "zone-1.5", "zone-A", "zone-blank-1"}) {
        SCOPED_TRACE(name);
        Program run{engine};
        EXPECT_FALSE(run.Start(Copy(name)));
        ASSERT_EQ(run.boxes.shown.size(), 1u);
        EXPECT_EQ(run.boxes.shown[0].title, "Error in the Occupations Database");
        EXPECT_EQ(run.boxes.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(run.boxes.shown[0].text, BadJobZoneMessage(3));
        EXPECT_EQ(run.endedWithDatabaseFlag, false);
        EXPECT_TRUE(run.database.IsDatabaseOpen());
    }
}

// Fixture names pair with the field the message shows. Only "Jobzone" differs, which shows the
// message uses its own spelling, JobZone, not the fixture's.
TEST_F(OccupationsLoad, NullInARequiredFieldNamesRecordAndField) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Jobzone", "JobZone"}, {"TAXOCode", "TAXOCode"}, {"TAXOTitle", "TAXOTitle"},
        {"ARest", "ARest"},     {"CMPest", "CMPest"},     {"Vest", "Vest"},
        {"Sest", "Sest"},       {"Qest", "Qest"},         {"Pest", "Pest"},
        {"Kest", "Kest"},       {"Mest", "Mest"},         {"Fest", "Fest"}};
    for (const auto& [field, shownAs] : cases) {
        SCOPED_TRACE(field);
        Program run{engine};
        EXPECT_FALSE(run.Start(Copy("null-" + field)));
        ASSERT_EQ(run.boxes.shown.size(), 1u);
        EXPECT_EQ(run.boxes.shown[0].title, "Error in the Occupations Database");
        EXPECT_EQ(run.boxes.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(run.boxes.shown[0].text, MissingDataMessage(3, shownAs));
        EXPECT_EQ(run.endedWithDatabaseFlag, false);
    }
}

// Record 3 lacks both the title and Fest. The title is checked first and the load stops at the
// first failure, so only one message appears.
TEST_F(OccupationsLoad, OnlyTheFirstMissingFieldInCheckOrderIsReported) {
    EXPECT_FALSE(StartOn("null-title-and-fest"));
    EXPECT_EQ(OnlyMessage().text, MissingDataMessage(3, "TAXOTitle"));
}

TEST_F(OccupationsLoad, MissingTableWarnsAndEndsClosingTheDatabase) {
    // This is the one refusal shown with a warning icon rather than an error icon.
    EXPECT_FALSE(StartOn("table-missing"));
    const auto& message = OnlyMessage();
    EXPECT_EQ(message.title, "Table Does Not Exist in OccData.mdb Database");
    EXPECT_EQ(message.icon, MessageIcon::Warning);
    EXPECT_EQ(message.text,
              "The \"TAXO Occupations\" table was not found in the OccData.mdb database.  "
              "Reinstall application.");
    EXPECT_EQ(program.endedWithDatabaseFlag, true);
    // No recordset was open, so closing leaves the database open.
    EXPECT_TRUE(program.database.IsDatabaseOpen());
}

// Another program holds the database exclusively (engine error 3356).
TEST_F(OccupationsLoad, DatabaseHeldExclusivelyElsewhereEnds) {
    // A separate descriptor takes an exclusive, non-blocking flock on the copy before the start.
    // The open is then refused with 3356 and an empty title and no icon. Releasing the descriptor
    // is what lets the later Program load the same file.
    const auto path = Copy("three-records");
    const int holder = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(program.Start(path));
    ::close(holder);
    const auto& message = OnlyMessage();
    EXPECT_EQ(message.title, "");  // the application's title
    EXPECT_EQ(message.icon, MessageIcon::None);
    EXPECT_EQ(message.buttons, MessageButtons::Ok);
    EXPECT_EQ(message.text,
              "Error 3356.\r\nError:  You attempted to open a database that is already opened "
              "exclusively by another user.  Try again when the database is available");
    EXPECT_EQ(program.endedWithDatabaseFlag, false);

    // Once the other program lets go, the database opens.
    Program again{engine};
    EXPECT_TRUE(again.Start(path));
}

// The program only reads the database, so any number of programs have it
// open at once, while a program that would write it is kept out.
TEST_F(OccupationsLoad, ProgramsShareTheDatabaseWithOtherReaders) {
    // Both programs load the same copy with no message. A writer's non-blocking exclusive flock
    // then fails at once with EWOULDBLOCK, because the open programs still hold the file.
    const auto path = Copy("three-records");
    ASSERT_TRUE(program.Start(path));
    Program second{engine};
    ASSERT_TRUE(second.Start(path));
    EXPECT_EQ(second.database.Table().OccupationCount(), 3);
    EXPECT_TRUE(second.boxes.shown.empty());

    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(::flock(writer, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(writer);
}

// Any other failure to open the database ends the program too: going on would
// leave the program with no occupations, and every report would say that no
// occupation matches.
TEST_F(OccupationsLoad, DatabaseThatCannotBeOpenedEnds) {
    // Builds two bad files: 5000 'x' bytes that are not a database, and a good fixture cut 100
    // bytes short. Together with a missing path and a folder, each case gets its own engine error
    // number and text. All four end with the flag false, no icon, and no database open.
    const auto notJet = dir.Write("notes.mdb", std::string(5000, 'x'));
    auto cut = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    cut.resize(cut.size() - 100);
    testing::WriteBytes(dir.path() / "cut.mdb", cut);
    const struct {
        const char* name;
        std::string path;
        std::string text;
    } cases[] = {
        {"file missing", (dir.path() / "missing.mdb").string(),
         "Error 3024.\r\nError:  Could not find the database file"},
        {"a folder", dir.path().string(),
         "Error 3051.\r\nError:  The database engine cannot open the file.  It is a folder, or "
         "you need permission to view its data"},
        {"not a Jet file", notJet, "Error 3343.\r\nError:  Unrecognized database format"},
        {"cut off", (dir.path() / "cut.mdb").string(),
         "Error 3049.\r\nError:  Cannot open the database.  It may not be a database that your "
         "application recognizes, or the file may be corrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program run{engine};
        EXPECT_FALSE(run.Start(c.path));
        ASSERT_EQ(run.boxes.shown.size(), 1u);
        EXPECT_EQ(run.boxes.shown[0].text, c.text);
        EXPECT_EQ(run.boxes.shown[0].icon, MessageIcon::None);
        EXPECT_EQ(run.endedWithDatabaseFlag, false);
        EXPECT_FALSE(run.database.IsDatabaseOpen());
    }
}

// Page numbers of the files the writer makes: the table's definition on page
// 3, its first data page on page 5.
constexpr std::size_t kPageSize = 4096;
// The writer's page layout, fixed for the fixture files: pages are 4096 bytes, so page 3 starts at
// byte 12288 and page 5 at byte 20480.
constexpr std::size_t kTableDefinitionPage = 3;
constexpr std::size_t kFirstDataPage = 5;
// Byte offset within the first data page where the two-byte row places begin; the second place
// starts two bytes after it.
constexpr std::size_t kFirstRowOffset = 14;

// The table itself cannot be opened (its definition is damaged): the short
// form with a closing full stop, then the end.
TEST_F(OccupationsLoad, TableThatCannotBeOpenedEnds) {
    auto bytes = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    // Overwriting the page's first byte stops it from being taken as a table definition, so the
    // table open fails. The expected text ends with a full stop and the flag is true; the
    // unreadable-record case below has neither.
    bytes[kTableDefinitionPage * kPageSize] = 0x01;  // no longer a definition page
    const auto path = dir.path() / "damaged.mdb";
    testing::WriteBytes(path, bytes);
    EXPECT_FALSE(program.Start(path.string()));
    EXPECT_EQ(OnlyMessage().text,
              "Error 3049.\r\nError:  Cannot open the database.  It may not be a database that "
              "your application recognizes, or the file may be corrupt.");
    EXPECT_EQ(program.endedWithDatabaseFlag, true);
}

// A record that cannot be read ends the program after the short form.
TEST_F(OccupationsLoad, RecordThatCannotBeReadEnds) {
    auto bytes = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    // The second row's place points into the page's header.
    bytes[kFirstDataPage * kPageSize + kFirstRowOffset + 2] = 4;
    bytes[kFirstDataPage * kPageSize + kFirstRowOffset + 3] = 0;
    const auto path = dir.path() / "damaged.mdb";
    testing::WriteBytes(path, bytes);
    EXPECT_FALSE(program.Start(path.string()));
    EXPECT_EQ(OnlyMessage().text,
              "Error 3049.\r\nError:  Cannot open the database.  It may not be a database that "
              "your application recognizes, or the file may be corrupt");
    EXPECT_EQ(program.endedWithDatabaseFlag, false);
}

// Builds a table from kOccupationFieldNames, with text columns at 1 and 2 and doubles elsewhere.
// Passing withFest false drops the last name. Row r has zone r % 5 + 1, cycling 1 to 5; code "C" +
// r; title "Occupation " + r. Every later cell holds 100 plus its column index, so column 3 holds
// 103.0.
tools::JetTableSpec OccupationTableSpec(std::size_t rows, bool withFest = true) {
    tools::JetTableSpec table;
    table.name = kOccupationsTableName;
    for (std::size_t k = 0; k < kOccupationFieldNames.size(); ++k) {
        if (k == kOccupationFieldNames.size() - 1 && !withFest) {
            break;
        }
        table.columns.push_back({kOccupationFieldNames[k], (k == 1 || k == 2)
                                                               ? tools::JetColumnKind::Text
                                                               : tools::JetColumnKind::Double});
    }
    for (std::size_t r = 0; r < rows; ++r) {
        std::vector<FieldValue> row;
        row.emplace_back(static_cast<double>(r % 5 + 1));
        row.emplace_back("C" + std::to_string(r));
        row.emplace_back("Occupation " + std::to_string(r));
        while (row.size() < table.columns.size()) {
            row.emplace_back(std::in_place_type<double>, 100.0 + static_cast<double>(row.size()));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

TEST_F(OccupationsLoad, FieldMissingFromTheTableEnds) {
    const auto path = dir.path() / "no-fest.mdb";
    // Without the last column, looking it up fails with 3265 and the end passes false.
    testing::WriteBytes(path, tools::WriteJet4Database(OccupationTableSpec(3, false)));
    EXPECT_FALSE(program.Start(path.string()));
    EXPECT_EQ(OnlyMessage().text, "Error 3265.\r\nError:  Item not found in this collection");
    EXPECT_EQ(program.endedWithDatabaseFlag, false);
}

// The occupation count is a 16-bit number.
TEST_F(OccupationsLoad, MoreOccupationsThanTheCountHoldsEnds) {
    const auto full = dir.path() / "full.mdb";
    // 32767 is the largest signed 16-bit value; that many rows still load, while one more is
    // refused with the flag true.
    testing::WriteBytes(full, tools::WriteJet4Database(OccupationTableSpec(32767)));
    ASSERT_TRUE(program.Start(full.string()));
    EXPECT_EQ(program.database.Table().OccupationCount(), 32767);

    const auto over = dir.path() / "over.mdb";
    testing::WriteBytes(over, tools::WriteJet4Database(OccupationTableSpec(32768)));
    Program run{engine};
    EXPECT_FALSE(run.Start(over.string()));
    ASSERT_EQ(run.boxes.shown.size(), 1u);
    EXPECT_EQ(run.boxes.shown[0].title, "Error in the Occupations Database");
    EXPECT_EQ(run.boxes.shown[0].text,
              kSupportHead +
                  "It holds 32768 records, more than the 32767 occupations the application can "
                  "load." +
                  kEndUserTail);
    EXPECT_EQ(run.endedWithDatabaseFlag, true);
}

// Damaged copies of a good file: cut off at several points, and every byte of
// the header, of the table's definition and of its data page turned over in
// turn.  Each copy either loads or shows one message and ends; none crashes.
TEST_F(OccupationsLoad, DamagedFilesNeverCrash) {
    const auto good = testing::ReadBytes(testing::OccupationsFixture("three-records"));
    // Serves any path from the in-memory image and ignores the settings, so every damaged copy
    // goes through the same steps with no file on disk.
    class ImageEngine : public DatabaseEngine {
      public:
        std::vector<unsigned char> image;
        void SetDefaults(const EngineSettings&) override {}
        void CreateWorkspace(std::string_view, std::string_view, std::string_view) override {}
        std::unique_ptr<DatabaseFile> OpenDatabase(const std::string&, bool, bool) override {
            return jet::OpenJetImage(image);
        }
    } images;
    std::set<std::string> outcomes;
    // A load must show nothing. A refusal must show exactly one message and end the program.
    // Outcomes are grouped by the first ten bytes of the text, which are just enough to tell the
    // error numbers apart from the kSupportHead messages.
    auto attempt = [&](std::vector<unsigned char> image) {
        images.image = std::move(image);
        Program run{images};
        const bool loaded = run.Start("image");
        if (loaded) {
            EXPECT_TRUE(run.boxes.shown.empty());
            outcomes.insert("loaded");
        } else {
            ASSERT_EQ(run.boxes.shown.size(), 1u);
            EXPECT_TRUE(run.endedWithDatabaseFlag.has_value());
            outcomes.insert(run.boxes.shown[0].text.substr(0, 10));
        }
    };
    // The cut points fall inside the header, at page boundaries, mid-page, and one page or one
    // byte short of the full file.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{20}, std::size_t{100}, kPageSize, 2 * kPageSize + 17,
          3 * kPageSize, 4 * kPageSize, good.size() - kPageSize, good.size() - 1}) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        attempt(std::vector<unsigned char>(good.begin(), good.begin() + size));
    }
    // Turning over each byte of pages 0, 2, 3 and 5 in turn makes 4 × 4096 = 16384 images.
    for (const std::size_t page :
         {std::size_t{0}, std::size_t{2}, kTableDefinitionPage, kFirstDataPage}) {
        for (std::size_t offset = 0; offset < kPageSize; ++offset) {
            SCOPED_TRACE("page " + std::to_string(page) + " byte " + std::to_string(offset));
            auto image = good;
            image[page * kPageSize + offset] ^= 0xFF;
            attempt(std::move(image));
        }
    }
    // The damage was seen: refusals of several kinds, and loads where the
    // byte did not matter.
    for (const char* outcome : {"loaded", "Error 3343", "Error 3049", "Vocarra\u00AE "}) {
        EXPECT_TRUE(outcomes.count(outcome)) << outcome;
    }
}

// A recording engine: the steps reach it in order, with the settings' values.
class RecordingEngine : public DatabaseEngine {
  public:
    // calls logs each step with its arguments. A nonzero fail value becomes the error number
    // thrown after that step is logged; zero lets the step pass.
    std::vector<std::string> calls;
    long failSetDefaults = 0;
    long failWorkspace = 0;

    void SetDefaults(const EngineSettings& settings) override {
        calls.push_back("defaults " + settings.user + " " + settings.password + " " +
                        settings.workgroupFile);
        if (failSetDefaults != 0) {
            throw ZorvError(failSetDefaults, "refused");
        }
    }
    void CreateWorkspace(std::string_view name, std::string_view user,
                         std::string_view password) override {
        calls.push_back("workspace " + std::string(name) + " " + std::string(user) + " " +
                        std::string(password));
        if (failWorkspace != 0) {
            throw ZorvError(failWorkspace, "refused");
        }
    }
    std::unique_ptr<DatabaseFile> OpenDatabase(const std::string& path, bool exclusive,
                                               bool readOnly) override {
        calls.push_back("open " + path + (exclusive ? " exclusive" : "") +
                        (readOnly ? " read-only" : ""));
        // Opening goes to a fresh real engine, so the fixture file actually loads after being
        // logged.
        return jet::JetEngine().OpenDatabase(path, exclusive, readOnly);
    }
};

TEST(DatabaseSteps, RunInOrderWithTheEngineSettings) {
    TempDir dir;
    const auto path = CopyOccupationsFixture(dir, "three-records");
    RecordingEngine engine;
    Program program{engine};
    testing::MemorySettingsStore store;
    // Settings read from an empty store fall back to the values expected below, with the workgroup
    // file placed under the given folder.
    program.settings = ReadEngineSettings(store, "/opt/zorv");
    ASSERT_TRUE(program.Start(path));
    // The file is opened read-only and not exclusive, and only after defaults and workspace.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{
                                "defaults KeyAdmin KWTZ-2864-KWTZ /opt/zorv/aSystem.mdw",
                                "workspace DBase KeyAdmin KWTZ-2864-KWTZ",
                                "open " + path + " read-only",  // shared with other readers
                            }));
}

TEST(DatabaseSteps, EngineSettingsComeFromTheDatabaseGroup) {
    testing::MemorySettingsStore store;
    store.WriteText("Database", "User", "Operator");
    store.WriteText("Database", "Password", "0000");
    store.WriteText("Database", "Workgroup File", "/srv/zorv/work.mdw");
    const auto settings = ReadEngineSettings(store, "/opt/zorv");
    EXPECT_EQ(settings.user, "Operator");
    EXPECT_EQ(settings.password, "0000");
    EXPECT_EQ(settings.workgroupFile, "/srv/zorv/work.mdw");
    // At the root folder the workgroup file is "/aSystem.mdw".
    EXPECT_EQ(ReadEngineSettings(testing::MemorySettingsStore(), "").workgroupFile, "/aSystem.mdw");
}

TEST(DatabaseSteps, EngineThatRefusesItsSetUpEnds) {
    for (const bool atWorkspace : {false, true}) {
        SCOPED_TRACE(atWorkspace ? "workspace" : "defaults");
        RecordingEngine engine;
        (atWorkspace ? engine.failWorkspace : engine.failSetDefaults) = 429;
        Program program{engine};
        EXPECT_FALSE(program.Start("/nowhere/OccData.mdb"));
        ASSERT_EQ(program.boxes.shown.size(), 1u);
        EXPECT_EQ(program.boxes.shown[0].text,
                  "Error 429.\r\nError:  ActiveX component can't create object");
        EXPECT_EQ(program.endedWithDatabaseFlag, false);
        EXPECT_EQ(engine.calls.size(), atWorkspace ? 2u : 1u);
    }
}

// A database whose tables fail to close: CloseDatabase ends silently.
class FailingTable : public TableSource {
  public:
    // Reports no records, finds every field at position 0, and reads nothing; only Close fails,
    // with kObjectNotSet.
    std::size_t RecordCount() override { return 0; }
    std::optional<std::size_t> FindField(std::string_view) const override { return 0; }
    void ReadRecord(std::size_t) override {}
    FieldValue Value(std::size_t) override { return {}; }
    void Close() override { throw ZorvError(errors::kObjectNotSet, "gone"); }
};
class FailingFile : public DatabaseFile {
  public:
    // Points at the engine's counter, so a test can see whether the database's own Close was ever
    // reached.
    int* closes;
    explicit FailingFile(int* counter) : closes(counter) {}
    std::unique_ptr<TableSource> OpenTable(std::string_view) override {
        return std::make_unique<FailingTable>();
    }
    void Close() override { ++*closes; }
};
class FailingEngine : public DatabaseEngine {
  public:
    int closes = 0;
    void SetDefaults(const EngineSettings&) override {}
    void CreateWorkspace(std::string_view, std::string_view, std::string_view) override {}
    std::unique_ptr<DatabaseFile> OpenDatabase(const std::string&, bool, bool) override {
        return std::make_unique<FailingFile>(&closes);
    }
};

// Opens the database and table directly, without the steps or a closer. The failing recordset
// close is swallowed: no message, no close callback, and the database close is never attempted.
TEST(CloseDatabase, ErrorEndsItSilently) {
    FailingEngine engine;
    RecordingMessageBoxes boxes;
    std::vector<bool> closeCalls;
    OccupationsDatabase database(engine, boxes, [&](bool flag) { closeCalls.push_back(flag); });
    ASSERT_TRUE(database.OpenOccupationsDatabase("any"));
    ASSERT_TRUE(database.OpenOccupationsTable());
    database.CloseDatabase();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(engine.closes, 0);  // stopped at the recordset, before the database
    EXPECT_TRUE(closeCalls.empty());
}

// With no recordset open, CloseDatabase does not close the database file at all.
TEST(CloseDatabase, WithoutOpenRecordsetLeavesTheDatabaseOpen) {
    FailingEngine engine;
    RecordingMessageBoxes boxes;
    OccupationsDatabase database(engine, boxes, [](bool) {});
    ASSERT_TRUE(database.OpenOccupationsDatabase("any"));
    database.CloseDatabase();
    EXPECT_TRUE(database.IsDatabaseOpen());
    EXPECT_EQ(engine.closes, 0);
}

// CloseApplication that fails returns to its caller; the load still stops
// and reports that the program may not go on.
TEST(DatabaseSteps, StopWhenCloseApplicationReturns) {
    TempDir dir;
    jet::JetEngine engine;
    RecordingMessageBoxes boxes;
    int calls = 0;
    // The close callback only counts and returns, so CloseApplication gives control back. The
    // steps must still return false and keep no occupations, even though records 1 and 2 were read
    // before record 3 failed.
    OccupationsDatabase database(engine, boxes, [&](bool) { ++calls; });
    EXPECT_FALSE(
        RunDatabaseSteps(database, EngineSettings{}, CopyOccupationsFixture(dir, "null-Vest")));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(database.Table().OccupationCount(), 0);
}

}  // namespace
}  // namespace zorv
