/*
 * Builds a Jet 4 database file in memory, page by page, holding the catalog table and optionally
 * one user table. WriteJet4Database encodes the user table's rows first, so bad input throws
 * before any page exists. It then reserves the header, usage-map and definition pages and fills
 * data pages through DatabaseBuilder::WriteRows. Usage maps for those pages come next, possibly
 * adding a bitmap page, and are stored as rows of page 1. The definitions are written last because
 * they point at those map rows; all multi-byte values are little-endian.
 */
#include "tools/jet_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace zorv::tools {
namespace {

// Every page, the header included, has this size, so the file's length is a whole number of pages
// and page n starts at byte n * 4096.
constexpr std::size_t kPageSize = 4096;

// Page types and table kinds.
constexpr std::uint8_t kDataPage = 0x01;
constexpr std::uint8_t kDefinitionPage = 0x02;
constexpr std::uint8_t kUsageBitmapPage = 0x05;
constexpr std::uint8_t kUserTable = 0x4E;
constexpr std::uint8_t kSystemTable = 0x53;

// Column types and flags.
constexpr std::uint8_t kTypeInteger = 0x03;
constexpr std::uint8_t kTypeLong = 0x04;
constexpr std::uint8_t kTypeDouble = 0x07;
constexpr std::uint8_t kTypeText = 0x0A;
constexpr std::uint8_t kTypeOle = 0x0B;
constexpr std::uint8_t kFixedColumn = 0x01;
constexpr std::uint8_t kNullableColumn = 0x02;
constexpr std::uint8_t kCompressedUnicode = 0x01;
constexpr std::uint16_t kGeneralSortOrder = 0x0409;
constexpr std::size_t kMaxTextCharacters = 255;

// Access writes this number into every table and column definition.
constexpr std::uint32_t kDefinitionMark = 0x0659;

// Page layout.
constexpr std::size_t kDataHeaderSize = 14;  // rows are counted at offset 12
constexpr std::size_t kRowCountOffset = 12;
constexpr std::size_t kMaxRowsPerPage = 255;
constexpr std::size_t kDefinitionHeaderSize = 63;
constexpr std::size_t kColumnEntrySize = 25;
// A usage map row: type, then 4 + 64 bytes (type 0: first page and bitmap;
// type 1: 17 pointers to bitmap pages).
constexpr std::size_t kUsageMapSize = 69;
// The 64 bitmap bytes of an inline map give 512 bits, covering pages 0 to 511.
constexpr std::size_t kInlineMapPages = 64 * 8;
// A bitmap page keeps 4 header bytes, so its 4092 bytes of bits cover pages 0 to 32735.
constexpr std::size_t kBitmapPagePages = (kPageSize - 4) * 8;

// The header's masked region and what lies in it.
constexpr std::array<std::uint8_t, 4> kHeaderMaskKey = {0xC7, 0xDA, 0x39, 0x6B};
// The region spans offsets 0x18 to 0x97, so the code page, password, sort order and creation date
// offsets below all lie inside it and are written in plain form before the whole region is masked.
constexpr std::size_t kMaskedStart = 0x18;
constexpr std::size_t kMaskedSize = 128;
constexpr std::uint16_t kWindows1252 = 1252;
constexpr std::size_t kCodePageOffset = 0x3C;
constexpr std::size_t kPasswordOffset = 0x42;
constexpr std::size_t kPasswordSize = 40;
constexpr std::size_t kSortOrderOffset = 0x6E;
constexpr std::size_t kCreationDateOffset = 0x72;
// A fixed creation date (7 March 2009, as a day number) keeps the output
// the same from build to build.
constexpr double kCreationDate = 39879.0;

constexpr char kCatalogName[] = "MSysObjects";
constexpr std::uint32_t kSystemObjectFlags = 0x80000000;
constexpr std::int16_t kTableObjectType = 1;

using Page = std::array<std::uint8_t, kPageSize>;

// Stores only the low 16 bits, low byte first: 0x0409 becomes 09 04.
void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
// Low half first, so 0x0659 becomes 59 06 00 00.
void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value & 0xFFFF);
    Put16(at + 2, value >> 16);
}
void Append16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// RC4, with which the header's region is masked.
void Rc4(const std::array<std::uint8_t, 4>& key, std::uint8_t* data, std::size_t size) {
    // Key schedule: s starts as the identity and is shuffled with the 4-byte key repeated over its
    // 256 entries.
    std::array<std::uint8_t, 256> s{};
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = static_cast<std::uint8_t>(i);
    }
    std::size_t j = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::size_t a = 0;
    std::size_t b = 0;
    // Each keystream byte is XORed into data in place, so masking the same bytes again with the
    // same key restores them.
    for (std::size_t n = 0; n < size; ++n) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        data[n] ^= s[(s[a] + s[b]) & 0xFF];
    }
}

// Throws std::invalid_argument on a bad lead byte, a truncated sequence, a bad continuation byte,
// an overlong form, a surrogate code point or one above U+10FFFF.
std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Lead byte patterns 110xxxxx, 1110xxxx and 11110xxx give lengths 2, 3 and 4. A
        // continuation byte or 0xF8 and above gives 0 and throws.
        const std::size_t length = lead < 0x80         ? 1
                                   : (lead >> 5) == 6  ? 2
                                   : (lead >> 4) == 14 ? 3
                                   : (lead >> 3) == 30 ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) {
            throw std::invalid_argument("the text is not UTF-8: " + std::string(text));
        }
        // Keeps the lead byte's payload bits. For C3 A9: 0xC3 & 0x1F = 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                throw std::invalid_argument("the text is not UTF-8: " + std::string(text));
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // The smallest code point each length may carry rejects overlong forms; for example, C0 80
        // decodes to 0, below 0x80.
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            throw std::invalid_argument("the text is not UTF-8: " + std::string(text));
        }
        // Above U+FFFF a surrogate pair is written: U+1F600 gives 0xF600 after the subtraction, so
        // D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// A text as Jet 4 stores it: one byte a character after FF FE when every
// character fits in one byte and that is shorter, else UTF-16LE.
std::vector<std::uint8_t> EncodeText(std::string_view text) {
    const std::u16string units = Utf8ToUtf16(text);
    // The limit counts UTF-16 units, so a character above U+FFFF uses two of the 255.
    if (units.size() > kMaxTextCharacters) {
        throw std::invalid_argument("the text is longer than 255 characters: " + std::string(text));
    }
    std::vector<std::uint8_t> bytes;
    // Compression needs more than 2 units, since with 2 the two forms are equally long (4 bytes).
    // "SMITH" takes FF FE plus 5 bytes, 7 in all, instead of 10; a zero unit or one above 0xFF
    // forces UTF-16LE.
    bool compressible = units.size() > 2;
    for (const char16_t unit : units) {
        compressible = compressible && unit != 0 && unit <= 0xFF;
    }
    // An empty text yields no bytes, a cell that is present but empty, which EncodeRow still marks
    // as not Null.
    if (compressible) {
        bytes = {0xFF, 0xFE};
        for (const char16_t unit : units) {
            bytes.push_back(static_cast<std::uint8_t>(unit));
        }
    } else {
        for (const char16_t unit : units) {
            Append16(bytes, unit);
        }
    }
    return bytes;
}

// fixedOffset only means something for fixed columns and varIndex only for variable ones; LayOut
// sets both.
struct Column {
    std::string name;
    std::uint8_t type;
    std::uint16_t size;  // bytes; texts: twice the characters
    bool fixed;
    std::uint16_t fixedOffset = 0;
    std::uint16_t varIndex = 0;
};

// Numbers the columns in order. For the catalog, Id gets offset 0, Type 4 and Flags 6, while Name
// gets variable index 0 and LvProp 1.
std::vector<Column> LayOut(std::vector<Column> columns) {
    std::uint16_t fixedOffset = 0;
    std::uint16_t varIndex = 0;
    for (auto& column : columns) {
        if (column.fixed) {
            column.fixedOffset = fixedOffset;
            fixedOffset = static_cast<std::uint16_t>(fixedOffset + column.size);
        } else {
            column.varIndex = varIndex++;
        }
    }
    return columns;
}

// One row: each cell's stored bytes, or none for Null.
using EncodedRow = std::vector<std::optional<std::vector<std::uint8_t>>>;

// Row layout: the column count, the fixed area, the variable data, its end offset, the variable
// starts in reverse order, the variable count, and a Null bitmap. cells must have one entry per
// column. The catalog row for MSysObjects is 2 + 10 fixed bytes, 13 text bytes, end 25, starts 25
// and 12, count 2, and mask 0x0F, 34 bytes in all.
std::vector<std::uint8_t> EncodeRow(const std::vector<Column>& columns, const EncodedRow& cells) {
    std::size_t fixedSize = 0;
    std::size_t varCount = 0;
    for (const auto& column : columns) {
        if (column.fixed) {
            fixedSize += column.size;
        } else {
            ++varCount;
        }
    }
    std::vector<std::uint8_t> row;
    Append16(row, static_cast<std::uint32_t>(columns.size()));
    // The fixed area starts zeroed, so a Null fixed cell leaves zero bytes behind; offsets in the
    // row count from its first byte.
    row.resize(2 + fixedSize, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].fixed && cells[c]) {
            std::memcpy(row.data() + 2 + columns[c].fixedOffset, cells[c]->data(),
                        cells[c]->size());
        }
    }
    if (varCount > 0) {
        std::vector<std::uint16_t> starts;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].fixed) {
                // A Null variable cell still records a start, equal to the next one, so it has
                // zero length.
                starts.push_back(static_cast<std::uint16_t>(row.size()));
                if (cells[c]) {
                    row.insert(row.end(), cells[c]->begin(), cells[c]->end());
                }
            }
        }
        Append16(row, static_cast<std::uint32_t>(row.size()));  // end of the variable data
        for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
            Append16(row, *it);
        }
        Append16(row, static_cast<std::uint32_t>(varCount));
    }
    // Bit c of the mask is set when cell c holds a value, one byte for each 8 columns: 5 columns
    // take 1 byte.
    std::vector<std::uint8_t> mask((columns.size() + 7) / 8, 0);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (cells[c]) {
            mask[c / 8] = static_cast<std::uint8_t>(mask[c / 8] | (1u << (c % 8)));
        }
    }
    row.insert(row.end(), mask.begin(), mask.end());
    return row;
}

class DatabaseBuilder {
  public:
    // Pages are numbered by their index, and each new one starts zeroed. References from page()
    // must not be kept across AddPage, because the vector may reallocate.
    std::uint32_t AddPage() {
        pages_.emplace_back();
        pages_.back().fill(0);
        return static_cast<std::uint32_t>(pages_.size() - 1);
    }
    Page& page(std::uint32_t number) { return pages_[number]; }

    // Fills data pages of the table defined at `definition` with `rows`,
    // returning the pages used.
    std::vector<std::uint32_t> WriteRows(std::uint32_t definition,
                                         const std::vector<std::vector<std::uint8_t>>& rows) {
        std::vector<std::uint32_t> used;
        // Rows are packed from the page's end toward its header, and their offsets are listed from
        // byte 14. A new page is opened whenever the current one is full or holds 255 rows.
        std::size_t next = 0;
        while (next < rows.size()) {
            const std::uint32_t number = AddPage();
            used.push_back(number);
            Page& p = page(number);
            p[0] = kDataPage;
            p[1] = 0x01;
            // Every data page points back to its table's definition page.
            Put32(&p[4], definition);
            std::size_t end = kPageSize;
            std::size_t count = 0;
            while (next < rows.size() && count < kMaxRowsPerPage) {
                const auto& row = rows[next];
                // A row that could not fit on an empty page throws. The inner loop therefore
                // always places at least one row on a fresh page, and the outer loop ends.
                if (row.size() + 2 > kPageSize - kDataHeaderSize) {
                    throw std::invalid_argument("a row is larger than a page");
                }
                // Leaves room for this row and its 2-byte offset slot below the rows already
                // placed.
                if (end < row.size() + kDataHeaderSize + 2 * (count + 1)) {
                    break;
                }
                end -= row.size();
                std::memcpy(&p[end], row.data(), row.size());
                Put16(&p[kDataHeaderSize + 2 * count], static_cast<std::uint32_t>(end));
                ++count;
                ++next;
            }
            Put16(&p[kRowCountOffset], static_cast<std::uint32_t>(count));
            // Free space: the gap between the last offset slot and the lowest row.
            Put16(&p[2], static_cast<std::uint32_t>(end - kDataHeaderSize - 2 * count));
        }
        return used;
    }

    // The usage map of `pages`: inline when they all lie in the first 512
    // pages, else through a bitmap page of its own.
    std::vector<std::uint8_t> UsageMap(const std::vector<std::uint32_t>& pages) {
        // An empty list gives a type 0 map with every bit clear.
        std::vector<std::uint8_t> map(kUsageMapSize, 0);
        std::uint32_t last = 0;
        for (const auto number : pages) {
            last = std::max(last, number);
        }
        // Type 0: bytes 1 to 4 hold the start page, left 0, and page n sets bit n % 8 of byte 5 +
        // n / 8. Page 10, for example, sets bit 2 of byte 6.
        if (last < kInlineMapPages) {
            map[0] = 0;  // type 0, starting at page 0
            for (const auto number : pages) {
                map[5 + number / 8] =
                    static_cast<std::uint8_t>(map[5 + number / 8] | (1u << (number % 8)));
            }
            return map;
        }
        // Pages from 32736 on exceed what one bitmap page can cover.
        if (last >= kBitmapPagePages) {
            throw std::invalid_argument("the table is too large for this writer");
        }
        // The bitmap page is added after the data pages, so it never appears in the map it holds.
        // Its bit n, counted from byte 4, stands for page n.
        const std::uint32_t bitmap = AddPage();
        Page& p = page(bitmap);
        p[0] = kUsageBitmapPage;
        p[1] = 0x01;
        for (const auto number : pages) {
            p[4 + number / 8] = static_cast<std::uint8_t>(p[4 + number / 8] | (1u << (number % 8)));
        }
        // Type 1 with the bitmap page's number in bytes 1 to 4; the other pointer slots stay zero.
        map[0] = 1;
        Put32(&map[1], bitmap);
        return map;
    }

    void WriteDefinition(std::uint32_t number, std::uint8_t kind, std::size_t rowCount,
                         const std::vector<Column>& columns, std::uint32_t usedMap,
                         std::uint32_t freeMap) {
        // The definition is built in a buffer because its length, stored at offsets 8 and 2, is
        // known only at the end. It holds a 63-byte header, one 25-byte entry per column, the
        // column names, and a 0xFFFF end mark.
        std::vector<std::uint8_t> d(kDefinitionHeaderSize, 0);
        d[0] = kDefinitionPage;
        d[1] = 0x01;
        Put32(&d[12], kDefinitionMark);
        Put32(&d[16], static_cast<std::uint32_t>(rowCount));
        d[24] = 0x01;
        d[40] = kind;
        std::size_t varCount = 0;
        for (const auto& column : columns) {
            varCount += column.fixed ? 0 : 1;
        }
        // The column count is stored at both 41 and 45, and the count of variable columns at 43.
        Put16(&d[41], static_cast<std::uint32_t>(columns.size()));
        Put16(&d[43], static_cast<std::uint32_t>(varCount));
        Put16(&d[45], static_cast<std::uint32_t>(columns.size()));
        Put32(&d[55], usedMap);
        Put32(&d[59], freeMap);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Column& column = columns[c];
            std::uint8_t entry[kColumnEntrySize] = {};
            entry[0] = column.type;
            Put32(&entry[1], kDefinitionMark);
            // The column's position goes in at 5 and 9, and its variable index at 7.
            Put16(&entry[5], static_cast<std::uint32_t>(c));
            Put16(&entry[7], column.varIndex);
            Put16(&entry[9], static_cast<std::uint32_t>(c));
            if (column.type == kTypeText) {
                Put16(&entry[11], kGeneralSortOrder);
                entry[16] = kCompressedUnicode;
            }
            // Every column is marked nullable; fixed columns add the fixed flag, and text columns
            // also carry the sort order and the compressed-text flag.
            entry[15] =
                static_cast<std::uint8_t>(kNullableColumn | (column.fixed ? kFixedColumn : 0));
            Put16(&entry[21], column.fixedOffset);
            Put16(&entry[23], column.size);
            d.insert(d.end(), entry, entry + kColumnEntrySize);
        }
        for (const auto& column : columns) {
            // Names are always stored as UTF-16LE after their byte length, never compressed: "Id"
            // becomes 04 00 49 00 64 00.
            const std::u16string name = Utf8ToUtf16(column.name);
            Append16(d, static_cast<std::uint32_t>(2 * name.size()));
            for (const char16_t unit : name) {
                Append16(d, unit);
            }
        }
        Append16(d, 0xFFFF);  // no column has usage maps of its own
        // Checked before the copy, so nothing past the page is written.
        if (d.size() > kPageSize) {
            throw std::invalid_argument("the table's definition is larger than a page");
        }
        // The stored length counts the bytes after offset 8; the free space is what remains of the
        // page.
        Put32(&d[8], static_cast<std::uint32_t>(d.size() - 8));
        Put16(&d[2], static_cast<std::uint32_t>(kPageSize - d.size()));
        std::memcpy(page(number).data(), d.data(), d.size());
    }

    // Concatenates the pages in number order, so the result is pages_.size() * 4096 bytes.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> bytes;
        bytes.reserve(pages_.size() * kPageSize);
        for (const auto& p : pages_) {
            bytes.insert(bytes.end(), p.begin(), p.end());
        }
        return bytes;
    }

  private:
    std::vector<Page> pages_;
};

// Expects a fresh zeroed page. sizeof kSignature includes the terminating zero byte, so 16 bytes
// are copied from offset 4.
void WriteHeader(Page& p) {
    static constexpr char kSignature[] = "Standard Jet DB";
    p[1] = 0x01;
    std::memcpy(&p[4], kSignature, sizeof kSignature);
    p[0x14] = 0x01;  // Jet 4
    // What Access keeps at the start of the masked region.
    static constexpr std::uint8_t kMaskedStartBytes[] = {
        0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
        0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};
    std::memcpy(&p[kMaskedStart], kMaskedStartBytes, sizeof kMaskedStartBytes);
    Put16(&p[kCodePageOffset], kWindows1252);
    // No database password: the password field holds only its mask, the
    // creation day's number.
    const auto day = static_cast<std::uint32_t>(kCreationDate);
    // The 40-byte field receives 10 copies of the day number 39879.
    for (std::size_t i = 0; i < kPasswordSize; i += 4) {
        Put32(&p[kPasswordOffset + i], day);
    }
    Put32(&p[kSortOrderOffset], kGeneralSortOrder);
    // The creation date is stored as the double's bit pattern, low 32 bits first.
    const auto date = std::bit_cast<std::uint64_t>(kCreationDate);
    Put32(&p[kCreationDateOffset], static_cast<std::uint32_t>(date));
    Put32(&p[kCreationDateOffset + 4], static_cast<std::uint32_t>(date >> 32));
    // Masking must come last: a field written after this line would stay unmasked.
    Rc4(kHeaderMaskKey, &p[kMaskedStart], kMaskedSize);
}

// Keeps the low `size` bytes, low first: EncodeInt(1, 2) gives 01 00.
std::vector<std::uint8_t> EncodeInt(std::uint32_t value, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    return bytes;
}

// One row of the user table, its cells checked against the columns' kinds.
std::vector<std::uint8_t> EncodeUserRow(const std::vector<Column>& columns,
                                        const std::vector<FieldValue>& row) {
    // EncodeRow relies on one cell per column, so the count is checked here.
    if (row.size() != columns.size()) {
        throw std::invalid_argument("a row has " + std::to_string(row.size()) + " cells for " +
                                    std::to_string(columns.size()) + " columns");
    }
    EncodedRow cells(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) {
        // A Null cell stays empty, which leaves its mask bit clear.
        if (IsNull(row[c])) {
            continue;
        }
        if (const auto* number = std::get_if<double>(&row[c]);
            number != nullptr && columns[c].type == kTypeDouble) {
            // A double is stored as its 8 bit-pattern bytes, low byte first.
            const auto bits = std::bit_cast<std::uint64_t>(*number);
            std::vector<std::uint8_t> bytes;
            for (int i = 0; i < 8; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
            }
            cells[c] = std::move(bytes);
        } else if (const auto* text = std::get_if<std::string>(&row[c]);
                   text != nullptr && columns[c].type == kTypeText) {
            cells[c] = EncodeText(*text);
        } else {
            // Any kind that does not match its column throws, such as a double in a text column or
            // a text in a double column.
            throw std::invalid_argument("a cell of the column " + columns[c].name +
                                        " is of the wrong kind");
        }
    }
    return EncodeRow(columns, cells);
}

// The user table's columns, laid out, and its rows encoded.
struct EncodedTable {
    std::vector<Column> columns;
    std::vector<std::vector<std::uint8_t>> rows;
};

EncodedTable EncodeUserTable(const JetTableSpec& table) {
    EncodedTable encoded;
    for (const auto& spec : table.columns) {
        // Checks each column name as UTF-8 now, so a bad name throws before any row is encoded.
        Utf8ToUtf16(spec.name);
        if (spec.kind == JetColumnKind::Double) {
            // Double columns are fixed at 8 bytes; text columns are variable, with room for 255
            // characters as 510 bytes.
            encoded.columns.push_back({spec.name, kTypeDouble, 8, true});
        } else {
            encoded.columns.push_back({spec.name, kTypeText, 2 * kMaxTextCharacters, false});
        }
    }
    if (encoded.columns.empty()) {
        throw std::invalid_argument("a table needs at least one column");
    }
    // Laid out before the rows are encoded, because EncodeRow needs the fixed offsets.
    encoded.columns = LayOut(std::move(encoded.columns));
    for (const auto& row : table.rows) {
        encoded.rows.push_back(EncodeUserRow(encoded.columns, row));
    }
    return encoded;
}

// The usage maps as the rows of their data page, the first at the page's end.
void WriteUsageMapPage(Page& p, const std::vector<std::vector<std::uint8_t>>& maps) {
    // Packs the maps the way WriteRows packs rows, but with no definition pointer and no size
    // check. At most four 69-byte maps fit easily, the first at offset 4027. Map i becomes row i,
    // which mapRow refers to.
    p[0] = kDataPage;
    p[1] = 0x01;
    std::size_t end = kPageSize;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        end -= maps[i].size();
        std::memcpy(&p[end], maps[i].data(), maps[i].size());
        Put16(&p[kDataHeaderSize + 2 * i], static_cast<std::uint32_t>(end));
    }
    Put16(&p[kRowCountOffset], static_cast<std::uint32_t>(maps.size()));
    Put16(&p[2], static_cast<std::uint32_t>(end - kDataHeaderSize - 2 * maps.size()));
}

}  // namespace

std::vector<unsigned char> WriteJet4Database(const std::optional<JetTableSpec>& table) {
    // Encoding the table first makes every std::invalid_argument from its data arrive before any
    // page is made.
    const EncodedTable user = table ? EncodeUserTable(*table) : EncodedTable{};

    const std::vector<Column> catalogColumns = LayOut({
        {"Id", kTypeLong, 4, true},
        {"Name", kTypeText, 2 * kMaxTextCharacters, false},
        {"Type", kTypeInteger, 2, true},
        {"Flags", kTypeLong, 4, true},
        {"LvProp", kTypeOle, 0, false},
    });

    DatabaseBuilder builder;
    // Page 0 is the header, page 1 the usage maps, page 2 the catalog's definition, and page 3 the
    // table's definition when there is a table.
    WriteHeader(builder.page(builder.AddPage()));
    const std::uint32_t mapPage = builder.AddPage();
    const std::uint32_t catalogDefinition = builder.AddPage();
    // Without a table, 0 stands in as the definition number. It is never used, since user.rows is
    // then empty and WriteRows adds no page.
    const std::uint32_t userDefinition = table ? builder.AddPage() : 0;

    // The catalog row's Id is the table's definition page number, its type is always 1 (a table),
    // and LvProp is always Null.
    auto catalogRow = [&](std::uint32_t id, const std::string& name, std::uint32_t flags) {
        return EncodeRow(catalogColumns,
                         {EncodeInt(id, 4), EncodeText(name), EncodeInt(kTableObjectType, 2),
                          EncodeInt(flags, 4), std::nullopt});
    };
    std::vector<std::vector<std::uint8_t>> catalogRows = {
        catalogRow(catalogDefinition, kCatalogName, kSystemObjectFlags)};
    if (table) {
        catalogRows.push_back(catalogRow(userDefinition, table->name, 0));
    }
    const auto catalogPages = builder.WriteRows(catalogDefinition, catalogRows);
    const auto userPages = builder.WriteRows(userDefinition, user.rows);

    // The usage maps, as rows of page 1: used and free pages of the catalog,
    // then of the table.  No page is offered as having free space.
    std::vector<std::vector<std::uint8_t>> maps = {builder.UsageMap(catalogPages),
                                                   builder.UsageMap({})};
    if (table) {
        maps.push_back(builder.UsageMap(userPages));
        maps.push_back(builder.UsageMap({}));
    }
    WriteUsageMapPage(builder.page(mapPage), maps);
    // A usage map's place: its page in the upper bytes, its row in the lowest.
    auto mapRow = [&](std::uint32_t row) { return (mapPage << 8) | row; };
    // The definitions are written last, into pages reserved earlier, because they need the map
    // rows and the final row counts.
    builder.WriteDefinition(catalogDefinition, kSystemTable, catalogRows.size(), catalogColumns,
                            mapRow(0), mapRow(1));
    if (table) {
        builder.WriteDefinition(userDefinition, kUserTable, user.rows.size(), user.columns,
                                mapRow(2), mapRow(3));
    }
    return builder.Bytes();
}

}  // namespace zorv::tools
