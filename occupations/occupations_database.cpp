#include "occupations/occupations_database.h"

#include <new>
#include <utility>

#include "base/error.h"

namespace zorv {
namespace {

constexpr char kLoadErrorTitle[] = "Error in the Occupations Database";
constexpr char kSupportHead[] =
    "Vocarra\u00AE Support Personnel:  There is an error in the occupations database (i.e., "
    "occData.mdb).  ";
constexpr char kBadJobZoneReason[] =
    "The Job Zone field contains a value other than 1, 2, 3, 4, or 5.  ";
constexpr char kMissingDataReason[] =
    "This is likely due to missing data that is required in some fields.  ";
constexpr char kEndUserTail[] =
    "\r\n\r\nEnd User:  Please contact Vocarra\u00AE Support Personnel and inform them of this "
    "error.  They are the only ones that can correct this problem.";
// The job zone field as the messages name it.
constexpr char kJobZoneMessageName[] = "JobZone";

constexpr char kEmptyTitle[] = "Database Does Not Contain Any Records";
constexpr char kEmptyText[] =
    "Occupations database is empty.  Application cannot continue.  Please restart the "
    "application.";

constexpr char kTableMissingTitle[] = "Table Does Not Exist in OccData.mdb Database";
constexpr char kTableMissingText[] =
    "The \"TAXO Occupations\" table was not found in the OccData.mdb database.  Reinstall "
    "application.";

// A table with one record is refused as empty.
constexpr std::size_t kMinimumRecordCount = 2;

Message RecordFault(const char* reason, std::size_t record, const char* field) {
    Message message;
    message.icon = MessageIcon::Error;
    message.title = kLoadErrorTitle;
    message.text = std::string(kSupportHead) + reason + "The problem appears to be in record " +
                   std::to_string(record) + " in field " + field +
                   ".  Please make sure that there is valid data in this and all other required "
                   "fields." +
                   kEndUserTail;
    return message;
}

Message TooManyRecords(std::size_t count) {
    Message message;
    message.icon = MessageIcon::Error;
    message.title = kLoadErrorTitle;
    message.text = std::string(kSupportHead) + "It holds " + std::to_string(count) +
                   " records, more than the " + std::to_string(kMaxOccupationCount) +
                   " occupations the application can load." + kEndUserTail;
    return message;
}

}  // namespace

OccupationsDatabase::OccupationsDatabase(DatabaseEngine& engine, MessageBoxes& messages,
                                         CloseApplicationFunction closeApplication)
    : engine_(engine), messages_(messages), closeApplication_(std::move(closeApplication)) {}

bool OccupationsDatabase::EndAfter(const Message& message, bool databaseFlag) {
    messages_.Show(message);
    closeApplication_(databaseFlag);
    return false;
}

bool OccupationsDatabase::EndAfterShortError(long number, bool closingFullStop, bool databaseFlag) {
    Message message;
    message.text = ShortErrorMessage(number, closingFullStop);
    return EndAfter(message, databaseFlag);
}

// The engine cannot open anything without its set-up, so a failure here ends
// the program as a failure to open the database does.
bool OccupationsDatabase::ConfigureDatabaseEngine(const EngineSettings& settings) {
    settings_ = settings;
    try {
        engine_.SetDefaults(settings_);
    } catch (const ZorvError& e) {
        return EndAfterShortError(e.number(), false, false);
    }
    return true;
}

bool OccupationsDatabase::CreateDatabaseWorkspace() {
    try {
        engine_.CreateWorkspace(kWorkspaceName, settings_.user, settings_.password);
    } catch (const ZorvError& e) {
        return EndAfterShortError(e.number(), false, false);
    }
    return true;
}

// A database held exclusively by another user ends the program; so does any
// other failure, since the table cannot be read without the database.  The
// program only reads the file, so it shares it with every other reader.
bool OccupationsDatabase::OpenOccupationsDatabase(const std::string& path) {
    try {
        database_ = engine_.OpenDatabase(path, false, true);
    } catch (const ZorvError& e) {
        return EndAfterShortError(e.number(), false, false);
    }
    return true;
}

// A missing table and any other failure to open it end the program: without
// the table there is nothing to match.
bool OccupationsDatabase::OpenOccupationsTable() {
    try {
        if (!database_) {
            throw ZorvError(errors::kObjectNotSet, "The occupations database is not open.");
        }
        auto recordset = database_->OpenTable(kOccupationsTableName);
        recordset_ = recordset.get();
        recordsets_.push_back(std::move(recordset));
    } catch (const ZorvError& e) {
        if (e.number() == errors::kObjectNotFound) {
            Message message;
            message.icon = MessageIcon::Warning;
            message.title = kTableMissingTitle;
            message.text = kTableMissingText;
            return EndAfter(message, true);
        }
        return EndAfterShortError(e.number(), true, true);
    }
    return true;
}

bool OccupationsDatabase::LoadOccupationTable() {
    if (!OpenOccupationsTable()) {
        return false;
    }
    std::size_t count = 0;
    std::vector<OccupationRow> rows;
    try {
        count = recordset_->RecordCount();
        if (count < kMinimumRecordCount) {
            Message message;
            message.icon = MessageIcon::Error;
            message.title = kEmptyTitle;
            message.text = kEmptyText;
            return EndAfter(message, true);
        }
        if (count > kMaxOccupationCount) {
            return EndAfter(TooManyRecords(count), true);
        }
        if (!ReadRecords(count, rows)) {
            return false;
        }
    } catch (const ZorvError& e) {
        // A record that cannot be read ends the program like a bad one.
        return EndAfterShortError(e.number(), false, false);
    } catch (const std::bad_alloc&) {
        return EndAfterShortError(errors::kOutOfMemory, false, false);
    }
    table_ = OccupationTable(std::move(rows));

    try {
        recordset_->Close();
    } catch (const ZorvError&) {
        // The table is complete; a recordset that will not close costs nothing.
    }
    for (auto it = recordsets_.begin(); it != recordsets_.end(); ++it) {
        if (it->get() == recordset_) {
            recordsets_.erase(it);
            break;
        }
    }
    recordset_ = nullptr;
    return true;
}

bool OccupationsDatabase::ReadRecords(std::size_t count, std::vector<OccupationRow>& rows) {
    std::array<std::optional<std::size_t>, kOccupationColumnCount> fields;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        fields[k] = recordset_->FindField(kOccupationFieldNames[k]);
    }
    // A field the table lacks fails where its value is first needed.
    auto value = [&](std::size_t k) {
        if (!fields[k]) {
            throw ZorvError(errors::kItemNotFound, std::string("The table has no field ") +
                                                       kOccupationFieldNames[k] + ".");
        }
        return recordset_->Value(*fields[k]);
    };

    rows.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t record = index + 1;
        recordset_->ReadRecord(index);
        OccupationRow row;
        row[0] = value(0);
        if (IsNull(row[0])) {
            return EndAfter(RecordFault(kMissingDataReason, record, kJobZoneMessageName), false);
        }
        if (!IsJobZoneText(FieldText(row[0]))) {
            return EndAfter(RecordFault(kBadJobZoneReason, record, kJobZoneMessageName), false);
        }
        for (std::size_t k = 1; k < row.size(); ++k) {
            row[k] = value(k);
            if (IsNull(row[k])) {
                return EndAfter(RecordFault(kMissingDataReason, record, kOccupationFieldNames[k]),
                                false);
            }
        }
        rows.push_back(std::move(row));
    }
    return true;
}

void OccupationsDatabase::CloseDatabase() {
    if (recordsets_.empty()) {
        return;  // nothing open but the database itself, which stays open
    }
    try {
        while (!recordsets_.empty()) {
            recordsets_.back()->Close();
            if (recordsets_.back().get() == recordset_) {
                recordset_ = nullptr;
            }
            recordsets_.pop_back();
        }
        if (database_) {
            database_->Close();
            database_.reset();
        }
    } catch (const std::exception&) {
        // Closing at the end of the program: nothing is left to report to.
    }
}

bool RunDatabaseSteps(OccupationsDatabase& database, const EngineSettings& settings,
                      const std::string& path) {
    return database.ConfigureDatabaseEngine(settings) && database.CreateDatabaseWorkspace() &&
           database.OpenOccupationsDatabase(path) && database.LoadOccupationTable();
}

}  // namespace zorv
