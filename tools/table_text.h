// Tables as tab-separated text, the form in which the project keeps the
// tables it writes into Jet files.  The first line names the columns with
// their kinds ("Jobzone:double", "TAXOCode:text"); each further line is one
// row.  "\N" is Null; in texts "\\", "\t", "\r" and "\n" stand for a
// backslash, a tab, CR and LF, and an empty field is a zero-length text.
// Doubles are written as the shortest text that reads back the same.
#pragma once

#include <string>
#include <string_view>

#include "tools/jet_writer.h"

namespace zorv::tools {

// Throws std::invalid_argument naming the line that is wrong.
JetTableSpec ParseTableText(std::string_view text, std::string tableName);
std::string FormatTableText(const JetTableSpec& table);

// One field's text as a cell of a column of `kind`.
FieldValue ParseCell(std::string_view field, JetColumnKind kind);

}  // namespace zorv::tools
