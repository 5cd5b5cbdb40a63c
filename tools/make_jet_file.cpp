// make_jet_file: writes a Jet 4 database from a table kept as tab-separated
// text (tools/table_text.h).
//
//   make_jet_file [--table NAME] [--rows N] [--set ROW:COLUMN=VALUE]... INPUT.tsv OUTPUT.mdb
//   make_jet_file --no-table OUTPUT.mdb
//
// --rows keeps the first N rows; --set replaces the cell of data row ROW
// (from 1) in COLUMN, VALUE written as in the text ("\N" for Null).  The
// build makes the program's occupations database and the test databases
// this way.  --no-table writes a database that holds no table of its own.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/jet_writer.h"
#include "tools/table_text.h"

namespace {

using zorv::tools::JetTableSpec;

void ApplySet(JetTableSpec& table, const std::string& assignment) {
    const auto colon = assignment.find(':');
    const auto equals = assignment.find('=', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || equals == std::string::npos) {
        throw std::invalid_argument("--set needs ROW:COLUMN=VALUE, not '" + assignment + "'");
    }
    const std::string rowText = assignment.substr(0, colon);
    const std::string column = assignment.substr(colon + 1, equals - colon - 1);
    std::size_t row = 0;
    try {
        row = std::stoul(rowText);
    } catch (const std::exception&) {
        row = 0;
    }
    if (row == 0 || row > table.rows.size()) {
        throw std::invalid_argument("--set: there is no row '" + rowText + "'");
    }
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (table.columns[c].name == column) {
            table.rows[row - 1][c] =
                zorv::tools::ParseCell(assignment.substr(equals + 1), table.columns[c].kind);
            return;
        }
    }
    throw std::invalid_argument("--set: there is no column '" + column + "'");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a Jet 4 database from a table kept as tab-separated text.",
                 "make_jet_file"};
    std::string tableName = "Table";
    std::optional<std::size_t> rowLimit;
    std::vector<std::string> assignments;
    bool noTable = false;
    std::vector<std::string> files;
    app.add_option("--table", tableName, "The table's name");
    app.add_option("--rows", rowLimit, "Keep only the first N rows")->type_name("N");
    app.add_option("--set", assignments, "Replace a cell: ROW:COLUMN=VALUE (repeatable)")
        ->type_name("ROW:COLUMN=VALUE")
        ->allow_extra_args(false);  // one cell each time, so FILES stay files
    app.add_flag("--no-table", noTable, "Write a database without a table of its own");
    app.add_option("FILES", files, "INPUT.tsv OUTPUT.mdb, or OUTPUT.mdb with --no-table")
        ->required();
    CLI11_PARSE(app, argc, argv);

    try {
        if (files.size() != (noTable ? 1u : 2u)) {
            throw std::invalid_argument(noTable ? "--no-table takes only OUTPUT.mdb"
                                                : "give INPUT.tsv and OUTPUT.mdb");
        }
        std::optional<JetTableSpec> table;
        if (!noTable) {
            std::ifstream in(files[0], std::ios::binary);
            if (!in) {
                throw std::invalid_argument("cannot read " + files[0]);
            }
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            table = zorv::tools::ParseTableText(text, tableName);
            if (rowLimit && *rowLimit < table->rows.size()) {
                table->rows.resize(*rowLimit);
            }
            for (const auto& assignment : assignments) {
                ApplySet(*table, assignment);
            }
        }
        const auto bytes = zorv::tools::WriteJet4Database(table);
        const std::string& output = files.back();
        std::ofstream out(output, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            throw std::invalid_argument("cannot write " + output);
        }
    } catch (const std::invalid_argument& e) {
        std::cerr << "make_jet_file: " << (files.empty() ? "" : files[0] + ": ") << e.what()
                  << '\n';
        return 1;
    }
    return 0;
}
