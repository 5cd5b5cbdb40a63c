/*
 * Drives SelectionTools through FakeList, an in-memory ExamineeList whose rows are strings of the
 * form mark:ID:name:key, where a selected row starts with 'x'. Each Fixture connects the tools to
 * the list and to a callback that records the score button's state. Tests can then check marks,
 * highlights, the button, the find position and the sort keys after each command. The free
 * functions that split row columns, build and apply sort keys, and convert Windows-1252 are tested
 * directly at the end.
 */
#include "examinee/selection_tools.h"

#include <gtest/gtest.h>

#include <optional>

#include "examinee/codepage.h"

namespace zorv {
namespace {

// The list as a vector of rows with a highlight each; Sort uses SortRows.
class FakeList : public ExamineeList {
  public:
    // highlighted starts all false, with one entry per row. It is sized from rows, which works
    // only because rows is declared before highlighted.
    explicit FakeList(std::vector<std::string> initialRows)
        : rows(std::move(initialRows)), highlighted(rows.size(), false) {}

    std::vector<std::string> rows;
    std::vector<bool> highlighted;
    // current is -1 when no row is current, and viewPosition stays -1 until the tools scroll the
    // list.
    std::int32_t current = -1;
    std::int32_t viewPosition = -1;
    std::string keys;
    int redraws = 0;
    int sorts = 0;

    std::int32_t RowCount() const override { return static_cast<std::int32_t>(rows.size()); }
    const std::string& RowText(std::int32_t row) const override { return rows[row]; }
    void SetRowText(std::int32_t row, std::string text) override { rows[row] = std::move(text); }
    void SetHighlight(std::int32_t row, bool on) override { highlighted[row] = on; }
    std::int32_t CurrentRow() const override { return current; }
    void SetViewPosition(std::int32_t row) override { viewPosition = row; }
    void Redraw() override { ++redraws; }
    std::string SortKeys() const override { return keys; }
    void SetSortKeys(const std::string& s) override { keys = s; }
    // Orders the rows by the keys last set, so tests see what SortRows makes of the keys
    // SelectionTools chose, and counts calls so a skipped sort can be detected.
    void Sort() override {
        ++sorts;
        SortRows(rows, keys);
    }
    // Clears every highlight and the current row along with the new contents.
    void ReplaceRows(std::vector<std::string> newRows) override {
        rows = std::move(newRows);
        highlighted.assign(rows.size(), false);
        current = -1;
    }

    // Indices of highlighted rows in ascending order, for comparison with expected vectors.
    std::vector<std::int32_t> Highlighted() const {
        std::vector<std::int32_t> rowsOn;
        for (std::size_t i = 0; i < highlighted.size(); ++i) {
            if (highlighted[i]) {
                rowsOn.push_back(static_cast<std::int32_t>(i));
            }
        }
        return rowsOn;
    }
};

// tools is declared last, so list and button are already constructed when its constructor receives
// them. The callback captures this and stores each state it is given.
struct Fixture {
    explicit Fixture(std::vector<std::string> rows)
        : list(std::move(rows)), tools(list, [this](bool on) { button = on; }) {}
    FakeList list;
    std::optional<bool> button;  // the score button's state as last set
    SelectionTools tools;
};

// Only row 2 is marked. Rows 0, 2 and 5 contain 'smith' in some case, and row 4's name is in
// Windows-1252 bytes.
std::vector<std::string> SixRows() {
    return {":000000001:Mary J. Smith:000000001-1",    ":000000002:John Doe:000000002-2",
            "x:000000003:Ann Smithers:000000003-3",    ":000000004:Rex Lee:000000004-4",
            ":000000005:Jos\xE9 Mu\xF1oz:000000005-5", ":000000006:Eve Smith:000000006-6"};
}

// SelectAll prefixes 'x' only to unmarked rows, highlights all rows and turns the button on, and
// ClearAll strips the marks. InvertSelection flips every mark and highlights exactly the rows it
// has just marked. Inverting twice therefore restores the text but leaves row 2 highlighted.
TEST(SelectionTools, SelectAllClearAllInvert) {
    Fixture f(SixRows());
    f.tools.SelectAll();
    for (const auto& row : f.list.rows) {
        EXPECT_EQ(row.substr(0, 2), "x:");
    }
    EXPECT_EQ(f.list.rows[2], "x:000000003:Ann Smithers:000000003-3");  // not marked twice
    EXPECT_EQ(f.list.Highlighted().size(), 6u);
    EXPECT_EQ(f.button, true);

    f.tools.ClearAll();
    auto cleared = SixRows();
    cleared[2] = cleared[2].substr(1);
    EXPECT_EQ(f.list.rows, cleared);
    EXPECT_TRUE(f.list.Highlighted().empty());
    EXPECT_EQ(f.button, false);

    Fixture g(SixRows());
    g.tools.InvertSelection();
    EXPECT_EQ(g.list.rows[2], ":000000003:Ann Smithers:000000003-3");
    EXPECT_EQ(g.list.rows[0], "x:000000001:Mary J. Smith:000000001-1");
    EXPECT_EQ(g.list.Highlighted(), (std::vector<std::int32_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(g.button, true);
    g.tools.InvertSelection();
    EXPECT_EQ(g.list.rows, SixRows());
    EXPECT_EQ(g.list.Highlighted(), (std::vector<std::int32_t>{2}));
}

// On an empty list SelectAll leaves the button untouched, while ClearAll and InvertSelection set
// it off.
TEST(SelectionTools, EmptyList) {
    Fixture f({});
    f.tools.SelectAll();
    EXPECT_FALSE(f.button.has_value());  // left as it was
    f.tools.ClearAll();
    EXPECT_EQ(f.button, false);
    f.tools.InvertSelection();
    EXPECT_EQ(f.button, false);
}

// Each Find highlights the next match at or after FindPosition and sets the position to the
// matched row plus one. Here the matches are rows 0, 2 and 5, giving positions 1, 3 and 6. The
// fourth press finds nothing, highlights nothing and resets the position to 0, so the fifth press
// starts again at row 0.
TEST(SelectionTools, FindWalksThroughMatchesThenStartsOver) {
    Fixture f(SixRows());
    const std::vector<std::int32_t> expected[] = {{0}, {2}, {5}, {}, {0}};
    const std::int32_t positions[] = {1, 3, 6, 0, 1};
    for (std::size_t press = 0; press < 5; ++press) {
        SCOPED_TRACE(press);
        f.tools.Find("smith");
        EXPECT_EQ(f.list.Highlighted(), expected[press]);
        EXPECT_EQ(f.tools.FindPosition(), positions[press]);
    }
    // The last press scrolled the list to row 0, its match.
    EXPECT_EQ(f.list.viewPosition, 0);
    EXPECT_FALSE(f.button.has_value());  // marks and the button are not touched
    EXPECT_EQ(f.list.rows, SixRows());
}

// Matching ignores case and covers the whole row, mark and trailing key included. The UTF-8 search
// text is converted to Windows-1252 first, so text with a character outside that code page matches
// no row.
TEST(SelectionTools, FindSearchesTheWholeRowText) {
    struct Case {
        const char* name;
        const char* text;
        std::int32_t row;  // first match, -1 for none
    };
    const Case cases[] = {
        {"separator matches every row", ":", 0},
        {"mark x matches a marked row or a name with x", "x", 2},
        {"running number in the hidden key", "-4", 3},
        {"accented name, any case", "MU\u00D1OZ", 4},
        {"character outside the code page", "\u4E2D", -1},
        {"no match", "zzz", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(SixRows());
        f.tools.Find(c.text);
        EXPECT_EQ(f.list.Highlighted(),
                  c.row < 0 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{c.row});
    }
}

// An empty text returns before any highlight, mark or redraw changes.
TEST(SelectionTools, EmptyFindTextDoesNothing) {
    Fixture f(SixRows());
    f.list.highlighted[3] = true;
    f.tools.Find("");
    f.tools.Select("");
    EXPECT_EQ(f.list.Highlighted(), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(f.list.rows, SixRows());
    EXPECT_EQ(f.list.redraws, 0);
}

// Select marks every matching row, keeps existing marks, highlights only the matches, resets
// FindPosition to 0, and turns the button on when any row is marked. With no match the highlights
// are cleared, and the button follows whatever marks remain: on while row 2 stays marked, off in a
// list without marks.
TEST(SelectionTools, SelectMarksMatchesAndKeepsOtherMarks) {
    Fixture f(SixRows());
    f.tools.Select("SMITH");
    EXPECT_EQ(f.list.rows[0][0], 'x');
    EXPECT_EQ(f.list.rows[2], "x:000000003:Ann Smithers:000000003-3");
    EXPECT_EQ(f.list.rows[5][0], 'x');
    EXPECT_EQ(f.list.rows[1][0], ':');
    EXPECT_EQ(f.list.Highlighted(), (std::vector<std::int32_t>{0, 2, 5}));
    EXPECT_EQ(f.button, true);
    EXPECT_EQ(f.tools.FindPosition(), 0);

    Fixture none(SixRows());
    none.list.highlighted[1] = true;
    none.tools.Select("nobody");
    EXPECT_TRUE(none.list.Highlighted().empty());
    EXPECT_EQ(none.list.rows, SixRows());
    EXPECT_EQ(none.button, true);  // row 3 stays marked

    Fixture unmarked({":000000001:A B:000000001-1"});
    unmarked.tools.Select("nobody");
    EXPECT_EQ(unmarked.button, false);
}

// RowClicked does nothing without a current row. Otherwise it flips that row's mark, drops its
// highlight when unmarking, and sets the button by whether any mark remains.
TEST(SelectionTools, RowClickFlipsTheCurrentRow) {
    Fixture f(SixRows());
    f.tools.RowClicked();  // no current row
    EXPECT_EQ(f.list.rows, SixRows());
    f.list.current = 2;
    f.list.highlighted[2] = true;
    f.tools.RowClicked();  // the only marked row
    EXPECT_EQ(f.list.rows[2], ":000000003:Ann Smithers:000000003-3");
    EXPECT_FALSE(f.list.highlighted[2]);
    EXPECT_EQ(f.button, false);
    f.list.current = 4;
    f.tools.RowClicked();
    EXPECT_EQ(f.list.rows[4][0], 'x');
    EXPECT_EQ(f.button, true);
}

// The cases show that only a call of the form (true, 1, column) sorts. The column picks keys
// through NextSortKeys: the name column tie-breaks on the ID, the ID column tie-breaks on the
// name, and the mark column starts descending so marked rows come first. A repeated click on the
// same column reverses only its first term.
TEST(SelectionTools, HeaderClicksChooseTheSortKeys) {
    Fixture f(SixRows());
    f.tools.HeaderClicked(true, 2, 2);   // right button: nothing
    f.tools.HeaderClicked(false, 1, 2);  // not on a header: nothing
    EXPECT_EQ(f.list.sorts, 0);

    f.tools.HeaderClicked(true, 1, 2);
    EXPECT_EQ(f.list.keys, "2a 1a");
    EXPECT_EQ(f.list.rows.front(), "x:000000003:Ann Smithers:000000003-3");
    f.tools.HeaderClicked(true, 1, 2);
    EXPECT_EQ(f.list.keys, "2d 1a");
    EXPECT_EQ(f.list.rows.front(), ":000000004:Rex Lee:000000004-4");
    f.tools.HeaderClicked(true, 1, 2);
    EXPECT_EQ(f.list.keys, "2a 1a");
    EXPECT_EQ(f.tools.LastSortColumn(), 2);

    f.tools.HeaderClicked(true, 1, 0);  // marked rows first
    EXPECT_EQ(f.list.keys, "0d 1a");
    EXPECT_EQ(f.list.rows.front(), "x:000000003:Ann Smithers:000000003-3");
    f.tools.HeaderClicked(true, 1, 0);
    EXPECT_EQ(f.list.keys, "0a 1a");
    EXPECT_EQ(f.list.rows.back(), "x:000000003:Ann Smithers:000000003-3");
    EXPECT_EQ(f.list.rows.front(), ":000000001:Mary J. Smith:000000001-1");

    f.tools.HeaderClicked(true, 1, 1);
    EXPECT_EQ(f.list.keys, "1a 2a");
    f.tools.HeaderClicked(true, 1, 1);
    EXPECT_EQ(f.list.keys, "1d 2a");
    EXPECT_EQ(f.list.rows.front(), ":000000006:Eve Smith:000000006-6");
}

// When no row is marked, the mark-column header does nothing: no sort, no keys, and LastSortColumn
// stays 0.
TEST(SelectionTools, MarkColumnHeaderWithoutMarksDoesNothing) {
    Fixture f({":000000002:B:000000002-1", ":000000001:A:000000001-2"});
    f.tools.HeaderClicked(true, 1, 0);
    EXPECT_EQ(f.list.sorts, 0);
    EXPECT_EQ(f.list.keys, "");
    EXPECT_EQ(f.tools.LastSortColumn(), 0);
}

// Gives '0d 1a' for the mark column, '1a 2a' for column 1 and '2a 1a' for column 2. When column
// equals last, the a/d of the current first term is flipped instead. Any column above 2 yields an
// empty string, and an empty current with column 0 still starts at '0d 1a'.
TEST(NextSortKeys, SameColumnReversesTheFirstTerm) {
    struct Case {
        const char* current;
        int column;
        int last;
        const char* next;
    };
    const Case cases[] = {
        {"", 0, 0, "0d 1a"},      {"0a 1a", 0, 0, "0d 1a"}, {"0d 1a", 0, 0, "0a 1a"},
        {"1a 2a", 1, 1, "1d 2a"}, {"1d 2a", 1, 1, "1a 2a"}, {"2a 1a", 2, 2, "2d 1a"},
        {"2d 1a", 2, 2, "2a 1a"}, {"3a", 3, 3, ""},         {"2a 1a", 0, 2, "0d 1a"},
        {"0d 1a", 1, 0, "1a 2a"}, {"1a 2a", 2, 1, "2a 1a"}, {"1a 2a", 3, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " column " + std::to_string(c.column));
        EXPECT_EQ(NextSortKeys(c.current, c.column, c.last), c.next);
    }
}

// Terms apply left to right, so rows are grouped by name regardless of case and then by ID. A key
// string that cannot be parsed leaves the rows where they are.
TEST(SortRows, TermsInOrderCaseFoldedAndStable) {
    std::vector<std::string> rows = {":2:bob:k1", ":1:Bob:k2", ":3:alice:k3", ":1:BOB:k4"};
    SortRows(rows, "2a 1a");
    EXPECT_EQ(rows,
              (std::vector<std::string>{":3:alice:k3", ":1:BOB:k4", ":1:Bob:k2", ":2:bob:k1"}));
    SortRows(rows, "garbage");
    EXPECT_EQ(rows[0], ":3:alice:k3");
}

// The name column is everything between the ID and the last colon, so 'B:c' and 'B:a' compare as
// whole names. SortOrder returns the index permutation for the keys without moving rows; here, by
// ID, it gives 1, 0, 2.
TEST(SortRows, ANameWithAColonSortsWhole) {
    std::vector<std::string> rows = {":000000002:B:c:000000002-1", ":000000001:B:a:000000001-2",
                                     ":000000003:A:000000003-3"};
    SortRows(rows, "2d 1a");
    EXPECT_EQ(rows,
              (std::vector<std::string>{":000000002:B:c:000000002-1", ":000000001:B:a:000000001-2",
                                        ":000000003:A:000000003-3"}));
    EXPECT_EQ(SortOrder(rows, "1a"), (std::vector<std::size_t>{1, 0, 2}));
}

// ListRowColumn takes the mark before the first colon and the ID before the second. The key is
// taken after the last colon only when at least four fields exist, and the name is everything in
// between. With three fields the last one is the name and the key is empty. Absent columns and any
// column past 3 are empty, and ListRowUniqueID equals column 3.
TEST(ListRowColumn, TheNameKeepsItsColonsAndTheKeyIsAlwaysLast) {
    struct Case {
        const char* row;
        const char* columns[4];
    };
    const Case cases[] = {
        {":000123456:Mary J. Smith:000123456-1", {"", "000123456", "Mary J. Smith", "000123456-1"}},
        {"x:000123456:Mary J. Smith:000123456-1",
         {"x", "000123456", "Mary J. Smith", "000123456-1"}},
        {":000123456:Jo:Ann: Lee:000123456-12", {"", "000123456", "Jo:Ann: Lee", "000123456-12"}},
        {":000123456: Smith:000123456-1", {"", "000123456", " Smith", "000123456-1"}},
        {":000123456:Name", {"", "000123456", "Name", ""}},
        {"x:id", {"x", "id", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        for (std::size_t column = 0; column < 4; ++column) {
            EXPECT_EQ(ListRowColumn(c.row, column), c.columns[column]) << column;
        }
        EXPECT_EQ(ListRowUniqueID(c.row), c.columns[3]);
    }
    EXPECT_EQ(ListRowColumn(":a:b:c", 4), "");
}

// All 256 byte values survive the trip from Windows-1252 to UTF-8 and back. The reverse conversion
// returns no value for characters outside the code page, truncated or overlong sequences, and
// four-byte characters.
TEST(Utf8ToWindows1252, RoundTripsTheCodePage) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_FALSE(Utf8ToWindows1252("\u4E2D").has_value());
    EXPECT_FALSE(Utf8ToWindows1252("\xC3").has_value());      // cut short
    EXPECT_FALSE(Utf8ToWindows1252("\xC0\xAF").has_value());  // overlong
    EXPECT_FALSE(Utf8ToWindows1252("\xF0\x9F\x98\x80").has_value());
}

}  // namespace
}  // namespace zorv
