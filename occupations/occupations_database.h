// The occupations database and the loading of the occupation table: the
// engine set up with its user and workgroup file, a workspace, the database
// opened read-only and shared with other readers, the table "TAXO Occupations" read once
// into an OccupationTable with every record checked, and the closing at the
// end of the program.
//
// A fault that leaves the program without a complete occupation table is
// shown and then ends the program through CloseApplication: every report
// would otherwise say that no occupation matches.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/message_box.h"
#include "occupations/occupation_table.h"
#include "occupations/table_source.h"

namespace zorv {

// The database file in the program's folder ("OccData" + "." + "mdb").
inline constexpr char kOccupationsDatabaseFileName[] = "OccData.mdb";
inline constexpr char kOccupationsTableName[] = "TAXO Occupations";
inline constexpr char kWorkspaceName[] = "DBase";

// The fields read from each record, in the order they are checked; field k
// fills column k + 1 of the occupation table.
inline constexpr std::array<const char*, kOccupationColumnCount> kOccupationFieldNames = {
    "Jobzone", "TAXOCode", "TAXOTitle", "ARest", "CMPest", "Vest",
    "Sest",    "Qest",     "Pest",      "Kest",  "Mest",   "Fest"};

class OccupationsDatabase {
  public:
    // Ends the program (CloseApplication with the database flag).  It may
    // return after an error inside it; the steps below then stop all the same.
    using CloseApplicationFunction = std::function<void(bool databaseFlag)>;

    OccupationsDatabase(DatabaseEngine& engine, MessageBoxes& messages,
                        CloseApplicationFunction closeApplication);
    OccupationsDatabase(const OccupationsDatabase&) = delete;
    OccupationsDatabase& operator=(const OccupationsDatabase&) = delete;

    // The steps below return true when the program may go on, false when the
    // step's fault was shown and CloseApplication was called.

    // Sets the engine's default user, password and workgroup file.
    bool ConfigureDatabaseEngine(const EngineSettings& settings);
    // Creates the workspace "DBase" for the configured user.
    bool CreateDatabaseWorkspace();
    // Opens the database at `path` read-only, shared with every other reader
    // (any number of programs may score at once); a program that holds the
    // file exclusively (one that writes it) keeps it from opening.
    bool OpenOccupationsDatabase(const std::string& path);
    // Opens "TAXO Occupations" as the current recordset.
    bool OpenOccupationsTable();
    // Opens the table, reads and checks every record into the occupation
    // table, and closes the recordset; the database stays open.
    bool LoadOccupationTable();
    // Closes every open recordset, last first, then the database; does
    // nothing while no recordset is open.  Any error ends it silently.
    void CloseDatabase();

    const OccupationTable& Table() const { return table_; }
    bool IsDatabaseOpen() const { return database_ != nullptr; }
    std::size_t OpenRecordsetCount() const { return recordsets_.size(); }

  private:
    bool EndAfter(const Message& message, bool databaseFlag);
    bool EndAfterShortError(long number, bool closingFullStop, bool databaseFlag);
    // Reads every record; false when a record was refused (the program ends).
    bool ReadRecords(std::size_t count, std::vector<OccupationRow>& rows);

    DatabaseEngine& engine_;
    MessageBoxes& messages_;
    CloseApplicationFunction closeApplication_;
    EngineSettings settings_;
    std::unique_ptr<DatabaseFile> database_;
    // The database's open recordsets, in the order they were opened.
    std::vector<std::unique_ptr<TableSource>> recordsets_;
    TableSource* recordset_ = nullptr;  // the current recordset
    OccupationTable table_;
};

// The database steps of start-up, in order: ConfigureDatabaseEngine,
// CreateDatabaseWorkspace, OpenOccupationsDatabase with `path`, and
// LoadOccupationTable.  The desktop program and the command line both run
// them through here.  True with the table loaded; false when a step failed.
bool RunDatabaseSteps(OccupationsDatabase& database, const EngineSettings& settings,
                      const std::string& path);

}  // namespace zorv
