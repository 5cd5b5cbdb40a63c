// Read-only access to Jet (Access) database files, Jet 3 and Jet 4, through
// libmdb.  libmdb reads the pages, the table definitions and the cracking of
// a row into its fields; the walk over a table's data pages and the reading
// of the values are our own, because libmdb's row fetching cannot tell Null
// from a zero-length text, prints doubles imprecisely and takes a moved row's
// flags the wrong way round.  Rows come in the table's stored order: data
// pages in the order of the table's usage map, slots in page order, a slot
// flagged 0x4000 followed to the row it points to, and slots flagged 0x8000
// (deleted rows, and moved rows at their new place) skipped.
//
// Files that are not Jet databases, truncated or damaged are refused with a
// ZorvError (errors:: numbers 3343, 3049), never read past their end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "occupations/table_source.h"

namespace zorv::jet {

// Column types as Jet stores them.
enum class JetType : int {
    Boolean = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    LongInteger = 0x04,
    Money = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    OleObject = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Numeric = 0x10,
};

// A value as the table stores it.
struct JetValue {
    enum class Kind { Null, Boolean, Integer, Money, Single, Double, DateTime, Text };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;  // Boolean (0 or 1), Integer, Money (in ten-thousandths)
    double number = 0;         // Single, Double, DateTime (days since 30 December 1899)
    std::string text;          // Text, as UTF-8
};

// The value as the program's tables take it: a Boolean as Jet's -1 or 0,
// Money in whole units, a date as its day number.
FieldValue ToFieldValue(const JetValue& value);

struct JetColumn {
    std::string name;
    JetType type;
};

class Connection;
class TableReader;

class JetTable final : public TableSource {
  public:
    explicit JetTable(std::unique_ptr<TableReader> reader);
    ~JetTable() override;

    std::size_t RecordCount() override;
    std::optional<std::size_t> FindField(std::string_view name) const override;
    void ReadRecord(std::size_t index) override;
    FieldValue Value(std::size_t field) override;
    void Close() override;

    // The columns in the table's column order.
    const std::vector<JetColumn>& Columns() const;
    // The stored value of field `field` in the current record.  Throws
    // errors::kTypeMismatch (13) for the types the program does not read
    // (Binary, OLE object, Memo, GUID, Numeric).
    JetValue RawValue(std::size_t field);

  private:
    std::unique_ptr<TableReader> reader_;
};

class JetDatabase final : public DatabaseFile {
  public:
    explicit JetDatabase(std::shared_ptr<Connection> connection);
    ~JetDatabase() override;

    std::unique_ptr<TableSource> OpenTable(std::string_view name) override;
    std::unique_ptr<JetTable> OpenJetTable(std::string_view name);
    void Close() override;

    // 3 or 4.
    int JetVersion() const;
    // The names of the tables the database lists, in catalog order.
    std::vector<std::string> TableNames() const;

  private:
    std::shared_ptr<Connection> connection_;
};

// The database engine over libmdb.  It knows no users: the defaults and the
// workspace's user and password are accepted as given, since the file is
// only ever read.  Databases are always opened read-only, with an advisory
// lock on the file (flock) for as long as the database is open: shared, so
// that any number of readers may have it open at once, or, with
// "exclusive", one that keeps every other reader out.  A file locked
// exclusively elsewhere (by a program that writes it) gives 3356.
class JetEngine final : public DatabaseEngine {
  public:
    void SetDefaults(const EngineSettings& settings) override;
    void CreateWorkspace(std::string_view name, std::string_view user,
                         std::string_view password) override;
    std::unique_ptr<DatabaseFile> OpenDatabase(const std::string& path, bool exclusive,
                                               bool readOnly) override;
    std::unique_ptr<JetDatabase> OpenJetDatabase(const std::string& path, bool exclusive);
};

// Opens a database file held in memory, as OpenDatabase opens a file.
std::unique_ptr<JetDatabase> OpenJetImage(std::vector<unsigned char> image);

}  // namespace zorv::jet
