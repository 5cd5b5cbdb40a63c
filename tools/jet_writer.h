// A small writer of Jet 4 (Access 2000) database files, for the occupations
// database the program ships and for the test databases.  libmdb only reads,
// and no Debian package writes Jet files, so the project writes its own: one
// table of text and double columns, no indexes, no long values.
//
// The file holds: the header page with its masked region (page 0), a page of
// usage maps (page 1), the catalog's definition (page 2) and its data, the
// table's definition and its data pages, and for a table of more than 511
// pages one page of its usage bitmap.  The format is described in the
// mdbtools documentation (HACKING.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "occupations/table_source.h"

namespace zorv::tools {

enum class JetColumnKind { Text, Double };

struct JetColumnSpec {
    std::string name;
    JetColumnKind kind = JetColumnKind::Text;
};

// A table to write: its cells are Null, a text (UTF-8, at most 255
// characters) or a double, as each column's kind says.
struct JetTableSpec {
    std::string name;
    std::vector<JetColumnSpec> columns;
    std::vector<std::vector<FieldValue>> rows;
};

// The bytes of a Jet 4 database holding `table`, or an empty database (the
// catalog alone) without one.  Throws std::invalid_argument when the table
// cannot be written that way (a cell of the wrong kind, a text that is too
// long or not UTF-8, a definition or a row larger than a page).
std::vector<unsigned char> WriteJet4Database(const std::optional<JetTableSpec>& table);

}  // namespace zorv::tools
