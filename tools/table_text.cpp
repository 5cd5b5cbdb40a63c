/*
 * Converts between JetTableSpec and its tab-separated text form in both directions. Parsing splits
 * the text into lines and each line into fields at every separator, reads the first line as
 * name:kind column headers, and turns each later field into a cell through ParseCell, which
 * recognises Null first and then unescapes text or reads a whole double. Formatting writes the
 * same header, escapes texts and writes doubles with std::to_chars, giving the form that ParseCell
 * reads. Every parse error is a std::invalid_argument carrying its line number.
 */
#include "tools/table_text.h"

#include <charconv>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace zorv::tools {
namespace {

// Only a field of exactly these two characters is Null; an empty field is not.
constexpr std::string_view kNull = "\\N";

// Every separator starts a new part, so empty parts are kept: two separators in a row give an
// empty part between them, a trailing separator an empty last part, and an empty line one empty
// part.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = line.find(separator, start);
        // With npos as the count, substr takes the rest of the line.
        parts.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Unescape(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // The increment moves onto the escaped character.
        if (++i == field.size()) {
            throw std::invalid_argument("a backslash ends the field");
        }
        switch (field[i]) {
            case '\\':
                text += '\\';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            // Only the four escapes that Escape writes are accepted; \N inside a longer field is
            // an error, since Null is recognised only as a whole field.
            default:
                throw std::invalid_argument(std::string("unknown escape \\") + field[i]);
        }
    }
    return text;
}

// A backslash is doubled, so a text of exactly \N is written as \\N and is not read back as Null.
std::string Escape(std::string_view text) {
    std::string field;
    for (const char c : text) {
        switch (c) {
            case '\\':
                field += "\\\\";
                break;
            case '\t':
                field += "\\t";
                break;
            case '\r':
                field += "\\r";
                break;
            case '\n':
                field += "\\n";
                break;
            default:
                field += c;
        }
    }
    return field;
}

// std::to_chars with no format gives the shortest text that from_chars reads back as the same
// double; 32 characters hold any double in that form.
std::string NumberText(double number) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

}  // namespace

// Null is checked before the kind, so \N is Null in text and double columns alike.
FieldValue ParseCell(std::string_view field, JetColumnKind kind) {
    if (field == kNull) {
        return std::monostate{};
    }
    if (kind == JetColumnKind::Text) {
        return Unescape(field);
    }
    double number = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), number);
    // An empty field in a double column is an error rather than Null or zero; a trailing character
    // as in 3x, a leading space or a plus sign also fail, since from_chars must consume the whole
    // field.
    if (field.empty() || result.ec != std::errc() || result.ptr != field.data() + field.size()) {
        throw std::invalid_argument("'" + std::string(field) + "' is not a number");
    }
    return number;
}

JetTableSpec ParseTableText(std::string_view text, std::string tableName) {
    JetTableSpec table;
    table.name = std::move(tableName);
    auto lines = Split(text, '\n');
    // Split always returns at least one part, so back() exists; text ending in LF gives one empty
    // last part, which is dropped, while an earlier blank line stays and is parsed as a row.
    if (lines.back().empty()) {
        lines.pop_back();  // what follows the last line's end
    }
    // Empty text reaches here with no lines left.
    if (lines.empty()) {
        throw std::invalid_argument("line 1: the line naming the columns is missing");
    }
    std::size_t lineNumber = 0;
    for (auto line : lines) {
        ++lineNumber;
        // A CR before the LF is removed, so CRLF line ends read the same as LF.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        try {
            const auto fields = Split(line, '\t');
            if (lineNumber == 1) {
                for (const auto field : fields) {
                    // rfind takes the last colon, so a name may hold colons: a:b:text is column
                    // a:b of kind text; a field with no colon gets kind "" and fails.
                    const auto colon = field.rfind(':');
                    const auto kind =
                        colon == std::string_view::npos ? "" : field.substr(colon + 1);
                    if (kind != "text" && kind != "double") {
                        throw std::invalid_argument("a column needs the kind text or double: '" +
                                                    std::string(field) + "'");
                    }
                    table.columns.push_back(
                        {std::string(field.substr(0, colon)),
                         kind == "text" ? JetColumnKind::Text : JetColumnKind::Double});
                }
                continue;
            }
            if (fields.size() != table.columns.size()) {
                throw std::invalid_argument(std::to_string(fields.size()) + " fields for " +
                                            std::to_string(table.columns.size()) + " columns");
            }
            std::vector<FieldValue> row;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                row.push_back(ParseCell(fields[c], table.columns[c].kind));
            }
            table.rows.push_back(std::move(row));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument("line " + std::to_string(lineNumber) + ": " + e.what());
        }
    }
    return table;
}

// The header line is written even with no columns, and each row is written with as many fields as
// it holds.
std::string FormatTableText(const JetTableSpec& table) {
    std::string text;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const auto& column = table.columns[c];
        text += (c > 0 ? "\t" : "") + column.name +
                (column.kind == JetColumnKind::Text ? ":text" : ":double");
    }
    text += '\n';
    for (const auto& row : table.rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) {
                text += '\t';
            }
            if (IsNull(row[c])) {
                text += kNull;
            } else if (const auto* number = std::get_if<double>(&row[c])) {
                text += NumberText(*number);
            } else {
                // Any cell neither Null nor double is read as a string; std::get throws
                // std::bad_variant_access if it is not one.
                text += Escape(std::get<std::string>(row[c]));
            }
        }
        text += '\n';
    }
    return text;
}

}  // namespace zorv::tools
