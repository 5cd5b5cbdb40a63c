/*
 * Reads the tables of a Jet 3 or Jet 4 database file through libmdb, working from a copy of the
 * whole file held in memory. OpenJetDatabase opens and locks the file, reads all its bytes and
 * passes them to OpenConnection. OpenConnection checks the header in Connection::Open and reads
 * the catalog's table rows into the connection's list of names and definition pages. OpenJetTable
 * looks a name up in that list and builds a TableReader, which loads the definition and columns,
 * checks the usage map and records the page and slot of every live row. Read locates, checks and
 * cracks one row and keeps a copy of its bytes, and Value decodes a field from that copy. The
 * connection is shared by the database and all its tables, so closing it makes later record reads
 * throw.
 */
#include "occupations/jet/jet_database.h"

// glib first: mdbtools.h uses its types.
#include <glib.h>
// clang-format off
#include <mdbtools.h>
// clang-format on

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/program_log.h"
#include "occupations/jet/jet_text.h"

namespace zorv::jet {
namespace {

// Jet 3 files use 2048-byte pages and Jet 4 files use 4096-byte pages. The version byte at 0x14
// tells the two apart: 0 for Jet 3, 1 for Jet 4.
constexpr std::size_t kJet3PageSize = 2048;
constexpr std::size_t kJet4PageSize = 4096;
constexpr std::uint8_t kJet3Version = 0;
constexpr std::uint8_t kJet4Version = 1;
constexpr std::size_t kVersionOffset = 0x14;
constexpr char kJetSignature[] = "Standard Jet DB";  // at offset 4, with its NUL
constexpr std::size_t kSignatureOffset = 4;
// A Jet file is at most 2 GB.
constexpr std::uint64_t kMaxFileSize = std::uint64_t{1} << 31;
// The header, the global usage map and the catalog's definition.
constexpr std::size_t kMinimumPageCount = 3;

// The catalog table is read from the fixed page 2. Catalog rows of type 1 are tables, and the low
// 24 bits of their Id give the table's definition page.
constexpr unsigned long kCatalogPage = 2;
constexpr char kCatalogName[] = "MSysObjects";
constexpr std::int64_t kTableObjectType = 1;
constexpr std::int64_t kObjectIdPageMask = 0x00FFFFFF;

// A data page starts with this type byte. LocateRow also requires bytes 4 to 7 of the page to hold
// the table's definition page.
constexpr std::uint8_t kDataPageType = 0x01;
// In each slot of a page's row table, the low 13 bits hold the row's offset. Walk skips any slot
// with the top flag set. LocateRow treats a slot whose only flag is kPointerFlag as a 4-byte
// pointer to another page and slot.
constexpr unsigned kRowOffsetMask = 0x1FFF;
constexpr unsigned kDeletedOrMovedFlag = 0x8000;
constexpr unsigned kPointerFlag = 0x4000;
// A moved row is found through one pointer; a few more hops are tolerated,
// a loop is not.
constexpr int kMaxPointerHops = 4;
// Row numbers in a row pointer are one byte.
constexpr unsigned kMaxRowsPerPage = 256;
// A definition with no columns, or with more than this many, is treated as damaged.
constexpr unsigned kMaxColumns = 255;

// Little-endian reads of 2, 4 and 8 bytes: the bytes 0x34 0x12 give 0x1234.
unsigned ReadU16(const unsigned char* p) {
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}
std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t ReadU64(const unsigned char* p) {
    return static_cast<std::uint64_t>(ReadU32(p)) |
           (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
}

// Folds only ASCII letters and does not depend on the C locale, so bytes above 127 must match
// exactly.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
// Jet finds tables and fields by name without regard to case.
bool SameName(std::string_view a, std::string_view b) {
    // Sizes are compared first, so the character comparison never runs past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

// libmdb reports what it finds odd in a file (a page the usage map lists
// that belongs to another table, a row it cannot crack) by printing to the C
// streams.  Those lines are no message for the user and must not mix with
// the program's messages or its JSON on standard output: while one of these
// lives, they are gathered, and then written to the program's log.
class LibmdbOutputToLog {
  public:
    LibmdbOutputToLog() {
        // Only the outermost instance redirects the streams. Nested instances just count, so the
        // output is written once, when the outermost one ends.
        if (depth_++ > 0) {
            return;
        }
        // If open_memstream fails, out_ stays null, output keeps going to the real streams and the
        // destructor restores nothing.
        out_ = ::open_memstream(&buffer_, &size_);
        if (out_ != nullptr) {
            savedStderr_ = stderr;
            savedStdout_ = stdout;
            // Only C stdio output that goes through these FILE pointers is caught. Writes made
            // straight to descriptors 1 and 2 are not.
            stderr = out_;
            stdout = out_;
        }
    }
    ~LibmdbOutputToLog() {
        // The count is lowered before the early return, so every instance balances it, even one
        // whose redirect failed.
        if (--depth_ > 0 || out_ == nullptr) {
            return;
        }
        stderr = savedStderr_;
        stdout = savedStdout_;
        // fclose flushes the stream and sets buffer_ and size_ to the final output, which is why
        // they are read only after it.
        std::fclose(out_);
        if (size_ > 0) {
            WriteToLog("libmdb", std::string_view(buffer_, size_));
        }
        // The open_memstream buffer belongs to the caller and is released with free.
        std::free(buffer_);
    }
    LibmdbOutputToLog(const LibmdbOutputToLog&) = delete;
    LibmdbOutputToLog& operator=(const LibmdbOutputToLog&) = delete;

  private:
    // Shared by every instance, so the redirect is state for the whole process, not for one
    // object.
    static inline int depth_ = 0;
    std::FILE* out_ = nullptr;
    std::FILE* savedStderr_ = nullptr;
    std::FILE* savedStdout_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

// Every structural fault in the file ends here as kDatabaseDamaged. For example, the message
// becomes "The database file is damaged: it is larger than a Jet database can be."
[[noreturn]] void Damaged(const std::string& what) {
    throw ZorvError(errors::kDatabaseDamaged, "The database file is damaged: " + what + ".");
}

// Lets a unique_ptr release a libmdb table definition through libmdb's own function.
struct TableDefFree {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// A table's name and its definition page, as read from the catalog.
struct CatalogEntry {
    std::string name;
    unsigned long page = 0;
};

}  // namespace

// The open file: its lock, its bytes and the libmdb handle reading them.
class Connection {
  public:
    // Takes over `fd` (-1 for none), which holds the file's lock.
    explicit Connection(int fd) : fd_(fd) {}
    // Close resets each member it releases, so calling it again, here or after JetDatabase::Close,
    // does nothing more.
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Checks the header of `image` and hands the bytes to libmdb.
    void Open(std::vector<unsigned char> image);
    // Releases in order: the libmdb handle first, then the image, then the descriptor, whose close
    // ends the lock.
    void Close() {
        if (mdb_ != nullptr) {
            mdb_close(mdb_);
            mdb_ = nullptr;
        }
        image_ = {};
        if (fd_ >= 0) {
            ::close(fd_);  // releases the lock
            fd_ = -1;
        }
    }

    // Every use of the libmdb handle goes through here, so any use after Close raises
    // kObjectNotSet instead of reaching a closed handle.
    MdbHandle* Handle() const {
        if (mdb_ == nullptr) {
            throw ZorvError(errors::kObjectNotSet, "The database has been closed.");
        }
        return mdb_;
    }
    std::size_t PageSize() const { return pageSize_; }
    std::size_t PageCount() const { return pageCount_; }
    bool IsJet3() const { return version_ == kJet3Version; }

    // Filled by OpenConnection after Open. Lookups scan it in order, so if two names differ only
    // in case, the first one wins.
    std::vector<CatalogEntry> catalog;

  private:
    // -1 for a database opened from bytes in memory, which has no file and no lock.
    int fd_ = -1;
    std::vector<unsigned char> image_;
    MdbHandle* mdb_ = nullptr;
    std::uint8_t version_ = 0;
    std::size_t pageSize_ = 0;
    std::size_t pageCount_ = 0;
};

void Connection::Open(std::vector<unsigned char> image) {
    image_ = std::move(image);
    const std::size_t size = image_.size();
    // Byte 0 must be zero, and the 16 bytes from offset 4 must equal the signature including its
    // NUL. Requiring a size above 0x14 (20) also makes sure bytes 4 to 19 exist.
    if (size <= kVersionOffset || image_[0] != 0 ||
        std::memcmp(image_.data() + kSignatureOffset, kJetSignature, sizeof kJetSignature) != 0) {
        throw ZorvError(errors::kUnrecognizedFormat, "The file is not a Jet database.");
    }
    version_ = image_[kVersionOffset];
    if (version_ != kJet3Version && version_ != kJet4Version) {
        throw ZorvError(errors::kUnrecognizedFormat,
                        "The file is a database of a version other than Jet 3 or Jet 4.");
    }
    // The page size follows from the version alone. Every later page bound uses it.
    pageSize_ = version_ == kJet3Version ? kJet3PageSize : kJet4PageSize;
    // A Jet 4 file of 12288 bytes is three whole pages and passes. A file of 10000 bytes (not
    // whole pages) or 8192 bytes (two pages) is rejected.
    if (size % pageSize_ != 0 || size / pageSize_ < kMinimumPageCount) {
        Damaged("it is not a whole number of pages, or too short (it may have been cut off)");
    }
    pageCount_ = size / pageSize_;
    // Anything libmdb prints while it reads the first page goes to the log.
    const LibmdbOutputToLog libmdbOutput;
    mdb_ = mdb_open_buffer(image_.data(), image_.size(), MDB_NOFLAGS);
    if (mdb_ == nullptr) {
        Damaged("its first page cannot be read");
    }
}

// One table of an open database: its definition, the places of its rows and
// the current record.
class TableReader {
  public:
    TableReader(std::shared_ptr<Connection> connection, const std::string& name,
                unsigned long definitionPage);

    std::size_t RecordCount() const { return rows_.size(); }
    const std::vector<JetColumn>& Columns() const { return columns_; }
    std::optional<std::size_t> FindField(std::string_view name) const;
    void Read(std::size_t index);
    JetValue Value(std::size_t field) const;
    void Close() {
        table_.reset();
        connection_.reset();
        rows_.clear();
        current_.reset();
    }

  private:
    // A row's data page and its slot in that page's row table, as Walk found them before any
    // pointer is followed.
    struct RowPlace {
        std::uint32_t page;
        std::uint16_t slot;
    };
    // Where a cracked field lies in rowBytes_. For a Boolean only isNull is set, and it holds the
    // value.
    struct Field {
        bool isNull = true;
        std::size_t offset = 0;  // in rowBytes_
        std::size_t size = 0;
    };
    // number is the column's bit in the row's Null mask. Read compares it with the row's own
    // column count.
    struct ColumnLayout {
        JetType type;
        unsigned number;  // in the row's Null mask
    };

    MdbTableDef* Table() const;
    void CheckUsageMap() const;
    void Walk();
    // Reads the page holding the row at `place`, following row pointers, and
    // returns the row's first byte and size on the handle's current page.
    std::pair<std::size_t, std::size_t> LocateRow(RowPlace place) const;
    void CheckRowLayout(const unsigned char* page, std::size_t start, std::size_t size) const;

    // Shared with the database, so the connection lives as long as any table still open on it.
    std::shared_ptr<Connection> connection_;
    // libmdb's table definition points to this entry; it outlives the table.
    std::unique_ptr<MdbCatalogEntry> entry_;
    // Declared after entry_, so it is destroyed first, while the entry it points to still exists.
    std::unique_ptr<MdbTableDef, TableDefFree> table_;
    std::string name_;
    std::vector<JetColumn> columns_;
    std::vector<ColumnLayout> layout_;
    // Every live row in the order Walk met them: record index i is rows_[i].
    std::vector<RowPlace> rows_;

    // Set only after a row has been read and checked. While it is unset, Value throws.
    std::optional<std::size_t> current_;
    // A copy of the current row, so Value does not read libmdb's page buffer, which the next page
    // read replaces.
    std::vector<unsigned char> rowBytes_;
    std::vector<Field> fields_;
};

TableReader::TableReader(std::shared_ptr<Connection> connection, const std::string& name,
                         unsigned long definitionPage)
    : connection_(std::move(connection)), entry_(std::make_unique<MdbCatalogEntry>()), name_(name) {
    const LibmdbOutputToLog libmdbOutput;
    MdbHandle* mdb = connection_->Handle();
    // Page 0 is the header, and pages at or past the page count do not exist, so either one means
    // damage.
    if (definitionPage == 0 || definitionPage >= connection_->PageCount()) {
        Damaged("the table " + name + " points to a page outside the file");
    }
    // The entry is zeroed and filled by hand with the handle, the type, the definition page and
    // the name. snprintf cuts the name to fit object_name.
    std::memset(entry_.get(), 0, sizeof(MdbCatalogEntry));
    entry_->mdb = mdb;
    entry_->object_type = MDB_TABLE;
    entry_->table_pg = definitionPage;
    std::snprintf(entry_->object_name, sizeof entry_->object_name, "%s", name.c_str());

    table_.reset(mdb_read_table(entry_.get()));
    if (!table_) {
        Damaged("the definition of the table " + name + " cannot be read");
    }
    // A definition must have 1 to 255 columns and a usage map of at least one byte, because
    // CheckUsageMap reads that byte.
    if (table_->num_cols == 0 || table_->num_cols > kMaxColumns || table_->usage_map == nullptr ||
        table_->map_sz < 1) {
        Damaged("the definition of the table " + name + " is not valid");
    }
    // The columns read must match the declared count, so that columns_, layout_ and the cracked
    // fields line up by index.
    if (mdb_read_columns(table_.get()) == nullptr || table_->columns->len != table_->num_cols) {
        Damaged("the columns of the table " + name + " cannot be read");
    }
    for (guint i = 0; i < table_->columns->len; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table_->columns, i));
        // Columns keep libmdb's order. That index is the field number that FindField returns and
        // that Value and Read use.
        columns_.push_back(JetColumn{column->name, static_cast<JetType>(column->col_type)});
        layout_.push_back(ColumnLayout{static_cast<JetType>(column->col_type),
                                       static_cast<unsigned>(column->col_num)});
    }
    CheckUsageMap();
    Walk();
}

MdbTableDef* TableReader::Table() const {
    if (!table_ || !connection_) {
        throw ZorvError(errors::kObjectNotSet, "The table has been closed.");
    }
    connection_->Handle();  // throws when the database has been closed
    return table_.get();
}

std::optional<std::size_t> TableReader::FindField(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (SameName(columns_[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

// A page the usage map lists beyond the end of the file means the file was
// cut off: libmdb would read such a page as zeros and pass over it.
void TableReader::CheckUsageMap() const {
    MdbTableDef* table = Table();
    MdbHandle* mdb = table->entry->mdb;
    const unsigned char* map = table->usage_map;
    const std::size_t size = table->map_sz;
    const std::size_t pageCount = connection_->PageCount();
    // Bit i of bits stands for page firstPage + i, and any set bit at or past the page count means
    // damage. With 100 pages and firstPage 96, a set bit 5 means page 101.
    auto check = [&](const unsigned char* bits, std::size_t bytes, std::size_t firstPage) {
        for (std::size_t i = 0; i < bytes * 8; ++i) {
            if ((bits[i / 8] & (1u << (i % 8))) != 0 && firstPage + i >= pageCount) {
                Damaged("the table " + name_ + " has pages beyond the end of the file");
            }
        }
    };
    // Map type 0 holds a 4-byte first page number after the type byte, with the bitmap following
    // inline.
    if (map[0] == 0 && size >= 5) {
        check(map + 5, size - 5, ReadU32(map + 1));
    } else if (map[0] == 1) {
        const std::size_t pageSize = connection_->PageSize();
        const std::size_t pagesPerMapPage = (pageSize - 4) * 8;
        for (std::size_t j = 0; 1 + 4 * j + 4 <= size; ++j) {
            const std::uint32_t mapPage = ReadU32(map + 1 + 4 * j);
            // A zero entry is an unused map page and is skipped.
            if (mapPage == 0) {
                continue;
            }
            // The map page is read into alt_pg_buf and must come back as a full page.
            if (mapPage >= pageCount ||
                mdb_read_alt_pg(mdb, mapPage) != static_cast<ssize_t>(pageSize)) {
                Damaged("the page map of the table " + name_ + " lies beyond the end of the file");
            }
            check(mdb->alt_pg_buf + 4, pageSize - 4, j * pagesPerMapPage);
        }
    }
}

void TableReader::Walk() {
    MdbTableDef* table = Table();
    MdbHandle* mdb = table->entry->mdb;
    const std::size_t pageSize = connection_->PageSize();
    // The position of the row count on a data page depends on the format, so libmdb's format data
    // supplies it.
    const std::size_t countOffset = mdb->fmt->row_count_offset;
    // Rewinds so mdb_read_next_dpg starts at the table's first listed data page. Each call then
    // leaves the page in pg_buf until it returns zero.
    mdb_rewind_table(table);
    // Each data page is visited once; more visits than pages means a loop.
    std::size_t visits = 0;
    while (mdb_read_next_dpg(table) != 0) {
        if (++visits > connection_->PageCount()) {
            Damaged("the page map of the table " + name_ + " loops");
        }
        const auto page = static_cast<std::uint32_t>(table->cur_phys_pg);
        const unsigned char* buffer = mdb->pg_buf;
        const unsigned rowCount = ReadU16(buffer + countOffset);
        // A page may have at most 256 slots, and its slot table must fit in the page. With the
        // count at offset c and n rows, the table ends at c + 2 + 2n.
        if (rowCount > kMaxRowsPerPage || countOffset + 2 + 2 * rowCount > pageSize) {
            Damaged("a data page of the table " + name_ + " lists too many rows");
        }
        for (unsigned slot = 0; slot < rowCount; ++slot) {
            const unsigned offset = ReadU16(buffer + countOffset + 2 + 2 * slot);
            // Slots with the top flag are left out. A slot carrying only the pointer flag is kept,
            // and LocateRow follows it later.
            if ((offset & kDeletedOrMovedFlag) == 0) {
                rows_.push_back(RowPlace{page, static_cast<std::uint16_t>(slot)});
            }
        }
    }
}

std::pair<std::size_t, std::size_t> TableReader::LocateRow(RowPlace place) const {
    MdbTableDef* table = Table();
    MdbHandle* mdb = table->entry->mdb;
    const std::size_t pageSize = connection_->PageSize();
    const std::size_t countOffset = mdb->fmt->row_count_offset;
    // Reads the row's own page plus at most kMaxPointerHops further pages. Falling out of the loop
    // means the chain loops or is too long.
    for (int hop = 0; hop <= kMaxPointerHops; ++hop) {
        // Page 0 and pages past the end are never data pages, and a short read is damage too.
        if (place.page == 0 || place.page >= connection_->PageCount() ||
            mdb_read_pg(mdb, place.page) != static_cast<ssize_t>(pageSize)) {
            Damaged("a row of the table " + name_ + " lies outside the file");
        }
        const unsigned char* buffer = mdb->pg_buf;
        // The page must be a data page owned by this table, which means its bytes 4 to 7 hold the
        // table's definition page.
        if (buffer[0] != kDataPageType || ReadU32(buffer + 4) != entry_->table_pg) {
            Damaged("a row of the table " + name_ + " points to a page of something else");
        }
        const unsigned rowCount = ReadU16(buffer + countOffset);
        const std::size_t headerEnd = countOffset + 2 + 2 * static_cast<std::size_t>(rowCount);
        if (place.slot >= rowCount || headerEnd > pageSize) {
            Damaged("a row of the table " + name_ + " is missing from its page");
        }
        const unsigned offset = ReadU16(buffer + countOffset + 2 + 2 * place.slot);
        const std::size_t start = offset & kRowOffsetMask;
        // Rows are packed downward from the page's end, so slot k ends where slot k−1 starts and
        // slot 0 ends at the page end. With slot offsets 4000 and 3900, slot 1 spans 3900 to 4000.
        const std::size_t end =
            place.slot == 0 ? pageSize
                            : (ReadU16(buffer + countOffset + 2 * place.slot) & kRowOffsetMask);
        // The row must start after the slot table and end within the page. An empty or reversed
        // span is damage.
        if (start < headerEnd || start >= end || end > pageSize) {
            Damaged("a row of the table " + name_ + " lies outside its page");
        }
        // On a page reached through a pointer, a slot with both flags set means the pointer led to
        // a deleted row.
        if (hop > 0 && (offset & (kDeletedOrMovedFlag | kPointerFlag)) ==
                           (kDeletedOrMovedFlag | kPointerFlag)) {
            Damaged("a row of the table " + name_ + " points to a deleted row");
        }
        // Anything other than the lone pointer flag is taken as the row itself, and its span is
        // returned.
        if ((offset & (kDeletedOrMovedFlag | kPointerFlag)) != kPointerFlag) {
            return {start, end - start};
        }
        if (end - start < 4) {
            Damaged("a moved row of the table " + name_ + " has no valid pointer");
        }
        // The pointer's high 24 bits give the page and its low byte gives the slot. 0x00001203
        // means page 0x12, slot 3.
        const std::uint32_t pointer = ReadU32(buffer + start);
        place = RowPlace{pointer >> 8, static_cast<std::uint16_t>(pointer & 0xFF)};
    }
    Damaged("the moved rows of the table " + name_ + " point in a loop");
}

// Makes sure that everything mdb_crack_row reads from the row's end (the
// Null mask and the table of variable-length columns) lies inside the row.
void TableReader::CheckRowLayout(const unsigned char* page, std::size_t start,
                                 std::size_t size) const {
    const bool jet3 = connection_->IsJet3();
    const std::size_t countSize = jet3 ? 1 : 2;
    if (size < countSize) {
        Damaged("a row of the table " + name_ + " is too short");
    }
    // A row starts with its column count: one byte in Jet 3, two bytes in Jet 4. The Null mask at
    // the row's end has one bit per column, so 10 columns need 2 bytes.
    const std::size_t columnCount = jet3 ? page[start] : ReadU16(page + start);
    const std::size_t maskSize = (columnCount + 7) / 8;
    if (countSize + maskSize > size) {
        Damaged("a row of the table " + name_ + " is too short for its columns");
    }
    // Without variable-length columns, only the count and the mask have to fit.
    if (table_->num_var_cols == 0) {
        return;
    }
    const std::size_t last = start + size - 1;
    if (jet3) {
        if (countSize + maskSize + 1 > size) {
            Damaged("a row of the table " + name_ + " is too short for its columns");
        }
        // In Jet 3, the byte before the mask counts the variable columns. The size check adds one
        // jump byte per 256 bytes of row: a 600-byte row counts 599 / 256 = 2.
        const std::size_t varCount = page[last - maskSize];
        const std::size_t jumps = (size - 1) / 256;
        if (maskSize + jumps + varCount + 3 > size) {
            Damaged("a row of the table " + name_ + " is too short for its columns");
        }
    } else {
        if (countSize + maskSize + 2 > size) {
            Damaged("a row of the table " + name_ + " is too short for its columns");
        }
        // In Jet 4, the two bytes before the mask count the variable columns, at two bytes each. A
        // 2-byte mask with 3 variable columns needs at least 2 + 6 + 6 = 14 bytes.
        const std::size_t varCount = ReadU16(page + last - maskSize - 1);
        if (maskSize + 2 * varCount + 6 > size) {
            Damaged("a row of the table " + name_ + " is too short for its columns");
        }
    }
}

void TableReader::Read(std::size_t index) {
    if (index >= rows_.size()) {
        throw ZorvError(errors::kNoCurrentRecord,
                        "The table " + name_ + " has no record " + std::to_string(index + 1) + ".");
    }
    // Cleared first, so a read that throws leaves no current record and Value cannot return the
    // previous row's fields.
    current_.reset();
    const LibmdbOutputToLog libmdbOutput;
    MdbTableDef* table = Table();
    // LocateRow leaves the row's final page in pg_buf, and the checks and the cracking below read
    // that page.
    const auto [start, size] = LocateRow(rows_[index]);
    MdbHandle* mdb = table->entry->mdb;
    CheckRowLayout(mdb->pg_buf, start, size);

    std::vector<MdbField> cracked(table->num_cols);
    // A negative result is taken as failure. Otherwise the result is the row's column count, which
    // the Null test below uses.
    const int columnCount = mdb_crack_row(table, static_cast<int>(start), size, cracked.data());
    if (columnCount < 0) {
        Damaged("record " + std::to_string(index + 1) + " of the table " + name_ +
                " cannot be read");
    }
    // The row's bytes are copied so the fields stay readable after the page buffer is reused.
    rowBytes_.assign(mdb->pg_buf + start, mdb->pg_buf + start + size);
    fields_.assign(cracked.size(), Field{});
    for (std::size_t i = 0; i < cracked.size(); ++i) {
        const MdbField& field = cracked[i];
        Field& mine = fields_[i];
        // A column added after the row was written is not in its Null mask.
        mine.isNull = field.is_null != 0 || layout_[i].number >= static_cast<unsigned>(columnCount);
        // Nulls and Booleans have no bytes whose span needs checking.
        if (mine.isNull || layout_[i].type == JetType::Boolean) {
            continue;
        }
        // Each field's span must lie inside the row. Offsets are then stored relative to the row's
        // first byte.
        if (field.start < static_cast<int>(start) || field.siz < 0 ||
            static_cast<std::size_t>(field.start) + static_cast<std::size_t>(field.siz) >
                start + size) {
            Damaged("record " + std::to_string(index + 1) + " of the table " + name_ +
                    " has a field outside the record");
        }
        mine.offset = static_cast<std::size_t>(field.start) - start;
        mine.size = static_cast<std::size_t>(field.siz);
    }
    current_ = index;
}

JetValue TableReader::Value(std::size_t index) const {
    if (!current_) {
        throw ZorvError(errors::kNoCurrentRecord, "No record of the table " + name_ + " is read.");
    }
    if (index >= fields_.size()) {
        throw ZorvError(errors::kItemNotFound,
                        "The table " + name_ + " has no field " + std::to_string(index + 1) + ".");
    }
    const Field& field = fields_[index];
    const JetColumn& column = columns_[index];
    JetValue value;
    if (column.type == JetType::Boolean) {
        // A Boolean is its bit in the Null mask and is never Null.
        value.kind = JetValue::Kind::Boolean;
        value.integer = field.isNull ? 0 : 1;
        return value;
    }
    if (field.isNull) {
        return value;
    }
    const unsigned char* bytes = rowBytes_.data() + field.offset;
    // A fixed-size type needs at least its width in bytes, and any extra bytes are ignored.
    auto need = [&](std::size_t size) {
        if (field.size < size) {
            Damaged("the field " + column.name + " of the table " + name_ + " is cut short");
        }
    };
    switch (column.type) {
        case JetType::Byte:
            need(1);
            value.kind = JetValue::Kind::Integer;
            value.integer = bytes[0];
            break;
        case JetType::Integer:
            need(2);
            value.kind = JetValue::Kind::Integer;
            // A signed 16-bit value: the bytes FF FF read as −1.
            value.integer = static_cast<std::int16_t>(ReadU16(bytes));
            break;
        case JetType::LongInteger:
            need(4);
            value.kind = JetValue::Kind::Integer;
            value.integer = static_cast<std::int32_t>(ReadU32(bytes));
            break;
        case JetType::Money:
            need(8);
            value.kind = JetValue::Kind::Money;
            // Money stays the raw 64-bit count here, and ToFieldValue divides it by 10000.
            value.integer = static_cast<std::int64_t>(ReadU64(bytes));
            break;
        case JetType::Single:
            need(4);
            value.kind = JetValue::Kind::Single;
            // Single, Double and DateTime are little-endian IEEE bits reinterpreted as they stand.
            value.number = std::bit_cast<float>(ReadU32(bytes));
            break;
        case JetType::Double:
            need(8);
            value.kind = JetValue::Kind::Double;
            value.number = std::bit_cast<double>(ReadU64(bytes));
            break;
        case JetType::DateTime:
            need(8);
            value.kind = JetValue::Kind::DateTime;
            value.number = std::bit_cast<double>(ReadU64(bytes));
            break;
        case JetType::Text: {
            const std::string_view raw(reinterpret_cast<const char*>(bytes), field.size);
            value.kind = JetValue::Kind::Text;
            // Text is decoded by format, through the Jet 3 or the Jet 4 conversion.
            value.text = connection_->IsJet3() ? Jet3TextToUtf8(raw) : Jet4TextToUtf8(raw);
            break;
        }
        // Any type not listed above is refused with kTypeMismatch.
        default:
            throw ZorvError(errors::kTypeMismatch, "The field " + column.name + " of the table " +
                                                       name_ +
                                                       " has a type the program cannot "
                                                       "read.");
    }
    return value;
}

// Booleans become −1 for true and 0 for false, and Money is scaled down: 12345 becomes 1.2345.
FieldValue ToFieldValue(const JetValue& value) {
    switch (value.kind) {
        case JetValue::Kind::Null:
            return std::monostate{};
        case JetValue::Kind::Boolean:
            return value.integer != 0 ? -1.0 : 0.0;
        case JetValue::Kind::Integer:
            return static_cast<double>(value.integer);
        case JetValue::Kind::Money:
            return static_cast<double>(value.integer) / 10000.0;
        case JetValue::Kind::Single:
        case JetValue::Kind::Double:
        case JetValue::Kind::DateTime:
            return value.number;
        case JetValue::Kind::Text:
            return value.text;
    }
    return std::monostate{};
}

JetTable::JetTable(std::unique_ptr<TableReader> reader) : reader_(std::move(reader)) {}
JetTable::~JetTable() = default;

std::size_t JetTable::RecordCount() {
    return reader_->RecordCount();
}
std::optional<std::size_t> JetTable::FindField(std::string_view name) const {
    return reader_->FindField(name);
}
void JetTable::ReadRecord(std::size_t index) {
    reader_->Read(index);
}
// Value converts exactly what RawValue would return.
FieldValue JetTable::Value(std::size_t field) {
    return ToFieldValue(reader_->Value(field));
}
JetValue JetTable::RawValue(std::size_t field) {
    return reader_->Value(field);
}
// After Close, RecordCount is 0 and any ReadRecord throws.
void JetTable::Close() {
    reader_->Close();
}
const std::vector<JetColumn>& JetTable::Columns() const {
    return reader_->Columns();
}

namespace {

// Reads the catalog: the names and definition pages of the tables.
std::vector<CatalogEntry> ReadCatalog(const std::shared_ptr<Connection>& connection) {
    // The catalog is itself a table, read through the same reader from its fixed page.
    TableReader catalog(connection, kCatalogName, kCatalogPage);
    const auto id = catalog.FindField("Id");
    const auto name = catalog.FindField("Name");
    const auto type = catalog.FindField("Type");
    if (!id || !name || !type) {
        Damaged("its catalog lacks the fields Id, Name and Type");
    }
    std::vector<CatalogEntry> entries;
    for (std::size_t i = 0; i < catalog.RecordCount(); ++i) {
        catalog.Read(i);
        const JetValue objectType = catalog.Value(*type);
        const JetValue objectId = catalog.Value(*id);
        const JetValue objectName = catalog.Value(*name);
        // Rows that are not tables, or whose fields are Null or of another kind, are passed over.
        if (objectType.kind != JetValue::Kind::Integer || objectType.integer != kTableObjectType ||
            objectId.kind != JetValue::Kind::Integer || objectName.kind != JetValue::Kind::Text) {
            continue;
        }
        // Only the low 24 bits of the Id are kept: 0x01000020 gives page 0x20.
        entries.push_back(CatalogEntry{
            objectName.text, static_cast<unsigned long>(objectId.integer & kObjectIdPageMask)});
    }
    return entries;
}

std::unique_ptr<JetDatabase> OpenConnection(std::shared_ptr<Connection> connection,
                                            std::vector<unsigned char> image) {
    // Checks the header, then reads the catalog. If either throws, the connection is dropped,
    // which closes the file and ends its lock.
    connection->Open(std::move(image));
    connection->catalog = ReadCatalog(connection);
    return std::make_unique<JetDatabase>(std::move(connection));
}

}  // namespace

JetDatabase::JetDatabase(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)) {}
JetDatabase::~JetDatabase() = default;

std::unique_ptr<TableSource> JetDatabase::OpenTable(std::string_view name) {
    return OpenJetTable(name);
}

std::unique_ptr<JetTable> JetDatabase::OpenJetTable(std::string_view name) {
    connection_->Handle();  // throws when the database has been closed
    // Names match without regard to ASCII case. The reader gets the catalog's own spelling, which
    // its messages use.
    for (const auto& entry : connection_->catalog) {
        if (SameName(entry.name, name)) {
            return std::make_unique<JetTable>(
                std::make_unique<TableReader>(connection_, entry.name, entry.page));
        }
    }
    throw ZorvError(errors::kObjectNotFound,
                    "The database has no table called " + std::string(name) + ".");
}

// Closes the shared connection, so tables opened from this database can no longer read records.
void JetDatabase::Close() {
    connection_->Close();
}

int JetDatabase::JetVersion() const {
    return connection_->IsJet3() ? 3 : 4;
}

std::vector<std::string> JetDatabase::TableNames() const {
    std::vector<std::string> names;
    for (const auto& entry : connection_->catalog) {
        names.push_back(entry.name);
    }
    return names;
}

// The engine settings and the workspace arguments have no effect on this engine.
void JetEngine::SetDefaults(const EngineSettings&) {}

void JetEngine::CreateWorkspace(std::string_view, std::string_view, std::string_view) {}

// The third flag is ignored.
std::unique_ptr<DatabaseFile> JetEngine::OpenDatabase(const std::string& path, bool exclusive,
                                                      bool) {
    return OpenJetDatabase(path, exclusive);
}

namespace {

// Errors from looking up the path map to file-not-found, and every other open error maps to
// cannot-be-opened.
long OpenErrorNumber(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return errors::kDatabaseFileNotFound;
        default:
            return errors::kDatabaseCannotBeOpened;
    }
}

[[noreturn]] void CannotOpen(long number, const std::string& path, const std::string& why) {
    throw ZorvError(number, "The database file '" + path + "' cannot be opened: " + why + ".");
}

}  // namespace

std::unique_ptr<JetDatabase> JetEngine::OpenJetDatabase(const std::string& path, bool exclusive) {
    // Not blocking: a FIFO in the file's place must not hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // errno is saved before anything else can change it.
        const int error = errno;
        CannotOpen(OpenErrorNumber(error), path, std::strerror(error));
    }
    // The descriptor goes into a Connection at once, so any throw below closes it and releases the
    // lock.
    auto connection = std::make_shared<Connection>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        CannotOpen(errors::kDatabaseCannotBeOpened, path, std::strerror(errno));
    }
    // Only regular files are read. A folder gets the reason "it is a folder"; anything else gets
    // "it is not a file".
    if (!S_ISREG(info.st_mode)) {
        CannotOpen(errors::kDatabaseCannotBeOpened, path,
                   S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a file");
    }
    // An exclusive open takes an exclusive advisory lock and any other open takes a shared one,
    // without waiting. A conflicting lock held elsewhere gives kOpenedExclusivelyElsewhere.
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            throw ZorvError(errors::kOpenedExclusivelyElsewhere,
                            "The database file '" + path + "' is in use by another program.");
        }
        CannotOpen(errors::kDatabaseCannotBeOpened, path, std::strerror(error));
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Checked before allocating, so an oversized file is never read into memory.
    if (size > kMaxFileSize) {
        Damaged("it is larger than a Jet database can be");
    }
    std::vector<unsigned char> image(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so it is called until the buffer is full, and EINTR
    // is retried.
    while (done < image.size()) {
        const ssize_t got =
            ::pread(fd, image.data() + done, image.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            CannotOpen(errors::kDatabaseCannotBeOpened, path, std::strerror(errno));
        }
        if (got == 0) {
            image.resize(done);  // the file shrank while it was read
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    // A file that shrank while it was read reaches Open short, and fails the whole-page check
    // unless it ended on a page boundary.
    return OpenConnection(std::move(connection), std::move(image));
}

// Opens a database from bytes already in memory, with no file and no lock behind it.
std::unique_ptr<JetDatabase> OpenJetImage(std::vector<unsigned char> image) {
    return OpenConnection(std::make_shared<Connection>(-1), std::move(image));
}

}  // namespace zorv::jet
