// What the occupation table is read through: a database engine that opens a
// database file, a file that opens a table by name, and a table that hands
// over its records in the table's stored order, each field by name, with
// Null told apart from a zero-length text.  The program reads a Jet database
// through libmdb (occupations/jet/); tests use doubles.
//
// Every failure is thrown as a ZorvError carrying the engine's error number
// (errors:: in base/error.h) and a description a person can act on.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv {

// One field's value as the database delivers it: Null, a text (UTF-8) or a
// number.
using FieldValue = std::variant<std::monostate, std::string, double>;

inline bool IsNull(const FieldValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

// The value's text form: a text as it stands, a number as its shortest
// decimal text (1 gives "1", 1.5 gives "1.5"); Null gives the empty text.
std::string FieldText(const FieldValue& value);

// The engine's defaults for the workspaces and databases opened after them.
struct EngineSettings {
    std::string user;
    std::string password;
    std::string workgroupFile;
};

// A table opened read-only.
class TableSource {
  public:
    virtual ~TableSource() = default;

    // The exact number of records.
    virtual std::size_t RecordCount() = 0;
    // The position of the field called `name`, found as the engine finds
    // fields (without regard to case); empty when the table has none.
    virtual std::optional<std::size_t> FindField(std::string_view name) const = 0;
    // Makes record `index` (0-based, in the table's stored order) the
    // current record.
    virtual void ReadRecord(std::size_t index) = 0;
    // The value of field `field` in the current record.
    virtual FieldValue Value(std::size_t field) = 0;
    // Closes the table; nothing can be read from it afterwards.
    virtual void Close() = 0;
};

// A database file opened in a workspace.
class DatabaseFile {
  public:
    virtual ~DatabaseFile() = default;

    // Opens the table called `name`, found without regard to case.  Throws
    // errors::kObjectNotFound (3011) when the database has no such table.
    virtual std::unique_ptr<TableSource> OpenTable(std::string_view name) = 0;
    // Closes the database and lets other users have the file again.
    virtual void Close() = 0;
};

class DatabaseEngine {
  public:
    virtual ~DatabaseEngine() = default;

    // Sets the default user, password and workgroup information file.
    virtual void SetDefaults(const EngineSettings& settings) = 0;
    // Creates the workspace `name` for `user` with `password` and adds it to
    // the engine's workspaces.
    virtual void CreateWorkspace(std::string_view name, std::string_view user,
                                 std::string_view password) = 0;
    // Opens the database file at `path` in the workspace.  `exclusive` keeps
    // every other user out while it is open.  Throws
    // errors::kOpenedExclusivelyElsewhere (3356) when another user already
    // holds the file exclusively.
    virtual std::unique_ptr<DatabaseFile> OpenDatabase(const std::string& path, bool exclusive,
                                                       bool readOnly) = 0;
};

}  // namespace zorv
