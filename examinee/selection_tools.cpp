/*
 * Carries out marking, searching and sorting on the row texts that ExamineeList holds. A row whose
 * text begins with ":" is unmarked; marking puts an "x" in front of it and unmarking removes that
 * first character, while the highlight is set separately through SetHighlight. Each method that
 * changes marks also sets the score button, directly or through ApplyScoreButtonRule.
 * findPosition_ carries Find from one call to the next, and lastSortColumn_ lets a repeated header
 * click reverse the sort; SortOrder sorts on column keys made once per row.
 */
#include "examinee/selection_tools.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "examinee/codepage.h"

namespace zorv {
namespace {

// The find text in the rows' code page, lower case; nothing when no row can
// contain it (a character the code page does not have).
std::optional<std::string> SearchKey(std::string_view findText) {
    // A find text with a character Windows-1252 lacks gives nothing, and Contains then rejects
    // every row, so Find and Select match no row.
    auto text = Utf8ToWindows1252(findText);
    if (!text) {
        return std::nullopt;
    }
    return LowerCase1252(*text);
}

bool Contains(const std::string& rowText, const std::optional<std::string>& key) {
    // Both sides are folded with LowerCase1252, which makes the search case-insensitive.
    return key && LowerCase1252(rowText).find(*key) != std::string::npos;
}

// Marks an unmarked row ("x" in front of it) or unmarks a marked one (its
// first character removed).
std::string Flipped(const std::string& rowText) {
    if (!rowText.empty() && rowText[0] == ':') {
        return "x" + rowText;
    }
    // Any row not beginning with ":" loses its first character, which is how a marked row returns
    // to its unmarked form.
    return rowText.empty() ? rowText : rowText.substr(1);
}

}  // namespace

SelectionTools::SelectionTools(ExamineeList& list, std::function<void(bool)> enableScoreButton)
    : list_(list), enableScoreButton_(std::move(enableScoreButton)) {}

void SelectionTools::ApplyScoreButtonRule() {
    const std::int32_t count = list_.RowCount();
    // Stops at the first marked row; the button is disabled only after every row has been checked.
    for (std::int32_t row = 0; row < count; ++row) {
        if (IsMarked(list_.RowText(row))) {
            enableScoreButton_(true);
            return;
        }
    }
    enableScoreButton_(false);
}

void SelectionTools::SelectAll() {
    const std::int32_t count = list_.RowCount();
    for (std::int32_t row = 0; row < count; ++row) {
        const auto& text = list_.RowText(row);
        // Rows already marked are left as they are, so a second Select All adds no second "x".
        if (!text.empty() && text[0] == ':') {
            list_.SetRowText(row, "x" + text);
        }
        list_.SetHighlight(row, true);
    }
    // With no rows the button keeps its current state.
    if (count > 0) {
        enableScoreButton_(true);
    }
}

void SelectionTools::ClearAll() {
    const std::int32_t count = list_.RowCount();
    for (std::int32_t row = 0; row < count; ++row) {
        const auto& text = list_.RowText(row);
        if (IsMarked(text)) {
            // Removing the first character turns a marked row back into its ":" form.
            list_.SetRowText(row, text.substr(1));
        }
        list_.SetHighlight(row, false);
    }
    list_.Redraw();
    enableScoreButton_(false);
}

void SelectionTools::InvertSelection() {
    const std::int32_t count = list_.RowCount();
    for (std::int32_t row = 0; row < count; ++row) {
        const auto& text = list_.RowText(row);
        // The rows that were unmarked before the flip are the ones marked after it, so only they
        // are highlighted.
        const bool unmarked = !text.empty() && text[0] == ':';
        list_.SetRowText(row, Flipped(text));
        list_.SetHighlight(row, unmarked);
    }
    ApplyScoreButtonRule();
}

void SelectionTools::Find(std::string_view findText) {
    if (findText.empty()) {
        return;
    }
    const auto key = SearchKey(findText);
    const std::int32_t count = list_.RowCount();
    // Every highlight is cleared first, so at most one row is highlighted after a Find.
    for (std::int32_t row = 0; row < count; ++row) {
        list_.SetHighlight(row, false);
    }
    // Example: with matches in rows 2 and 5, the first Find highlights row 2 and sets the position
    // to 3, the second highlights row 5 and sets 6, and the third finds nothing and resets to 0. A
    // position past the end of a list that has shrunk also resets.
    for (std::int32_t row = findPosition_; row < count; ++row) {
        list_.SetHighlight(row, false);
        if (Contains(list_.RowText(row), key)) {
            list_.SetHighlight(row, true);
            list_.SetViewPosition(row);
            findPosition_ = row + 1;
            list_.Redraw();
            return;
        }
    }
    findPosition_ = 0;
    list_.Redraw();
}

void SelectionTools::Select(std::string_view findText) {
    if (findText.empty()) {
        return;
    }
    const auto key = SearchKey(findText);
    const std::int32_t count = list_.RowCount();
    for (std::int32_t row = 0; row < count; ++row) {
        list_.SetHighlight(row, false);
        const auto& text = list_.RowText(row);
        // Matching rows are only ever marked, never unmarked; rows that do not match keep their
        // marks but lose their highlight.
        if (Contains(text, key)) {
            if (text[0] == ':') {
                list_.SetRowText(row, "x" + text);
            }
            list_.SetHighlight(row, true);
        }
    }
    list_.Redraw();
    ApplyScoreButtonRule();
}

void SelectionTools::RowClicked() {
    const std::int32_t row = list_.CurrentRow();
    // A current row outside the list is ignored.
    if (row < 0 || row >= list_.RowCount()) {
        return;
    }
    list_.SetRowText(row, Flipped(list_.RowText(row)));
    list_.SetHighlight(row, false);
    ApplyScoreButtonRule();
}

void SelectionTools::HeaderClicked(bool onHeader, int button, int column) {
    if (!onHeader || button != kLeftMouseButton) {
        return;
    }
    if (column == 0) {
        // A click on column 0 sorts only while at least one row is marked; otherwise it is ignored
        // and lastSortColumn_ stays as it was.
        bool anyMarked = false;
        const std::int32_t count = list_.RowCount();
        for (std::int32_t row = 0; row < count && !anyMarked; ++row) {
            anyMarked = IsMarked(list_.RowText(row));
        }
        if (!anyMarked) {
            return;
        }
    }
    const auto next = NextSortKeys(list_.SortKeys(), column, lastSortColumn_);
    // An empty result keeps the current sort keys, yet the list is still sorted with them.
    if (!next.empty()) {
        list_.SetSortKeys(next);
    }
    list_.Sort();
    lastSortColumn_ = column;
}

std::string NextSortKeys(const std::string& current, std::int32_t column,
                         std::int32_t lastSortColumn) {
    // A repeated click reverses the first term of the current keys and adds that term's default
    // second term, e.g. "1a 2a" becomes "1d 2a" and then "1a 2a" again; keys that begin with none
    // of these pairs give the empty text.
    if (column == lastSortColumn) {
        const std::string first = current.substr(0, 2);
        if (first.empty() || first == "0a")
            return "0d 1a";
        if (first == "0d")
            return "0a 1a";
        if (first == "1a")
            return "1d 2a";
        if (first == "1d")
            return "1a 2a";
        if (first == "2a")
            return "2d 1a";
        if (first == "2d")
            return "2a 1a";
        return {};
    }
    // A new column starts in its default order: column 0 descending, columns 1 and 2 ascending,
    // each with a second column as tiebreak; any other column leaves the keys unchanged.
    switch (column) {
        case 0:
            return "0d 1a";
        case 1:
            return "1a 2a";
        case 2:
            return "2a 1a";
        default:
            return {};
    }
}

namespace {

struct SortTerm {
    std::size_t column;
    bool descending;
};

std::vector<SortTerm> ParseSortKeys(const std::string& keys) {
    std::vector<SortTerm> terms;
    std::size_t i = 0;
    while (i < keys.size()) {
        while (i < keys.size() && keys[i] == ' ') {
            ++i;
        }
        std::size_t column = 0;
        bool hasDigits = false;
        // A term is a column number followed by "a" or "d", with blanks between terms: "0d 1a"
        // parses as column 0 descending, then column 1 ascending. The number stops growing once it
        // reaches 1000, and a further digit then makes the term malformed.
        while (i < keys.size() && keys[i] >= '0' && keys[i] <= '9' && column < 1000) {
            column = column * 10 + static_cast<std::size_t>(keys[i] - '0');
            hasDigits = true;
            ++i;
        }
        if (!hasDigits || i >= keys.size() || (keys[i] != 'a' && keys[i] != 'd')) {
            break;  // a malformed term ends the sort keys
        }
        terms.push_back({column, keys[i] == 'd'});
        ++i;
    }
    return terms;
}

}  // namespace

std::vector<std::size_t> SortOrder(const std::vector<std::string>& rows,
                                   const std::string& sortKeys) {
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto terms = ParseSortKeys(sortKeys);
    if (terms.empty()) {
        return order;
    }
    // Each row's sort keys are made once: per term the column folded to lower
    // case and the column as it stands.
    std::vector<std::string> keys(rows.size() * terms.size() * 2);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const auto column = ListRowColumn(rows[i], terms[t].column);
            // The keys lie flat, two per term per row; e.g. with two terms, row 3's second term
            // sits at (3*2+1)*2 = 14 (folded) and 15 (exact).
            const std::size_t key = (i * terms.size() + t) * 2;
            keys[key] = LowerCase1252(column);
            keys[key + 1] = std::string(column);
        }
    }
    const std::size_t stride = terms.size() * 2;
    // stable_sort keeps rows that are equal in every term in their original order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const std::size_t keyA = a * stride + 2 * t;
            const std::size_t keyB = b * stride + 2 * t;
            int c = keys[keyA].compare(keys[keyB]);
            if (c == 0) {
                // The exact comparison only breaks a tie between folded keys, so "Smith" and
                // "smith" still get a fixed order; a descending term reverses both comparisons.
                c = keys[keyA + 1].compare(keys[keyB + 1]);
            }
            if (c != 0) {
                return terms[t].descending ? c > 0 : c < 0;
            }
        }
        return false;
    });
    return order;
}

void SortRows(std::vector<std::string>& rows, const std::string& sortKeys) {
    const auto order = SortOrder(rows, sortKeys);
    std::vector<std::string> sorted;
    sorted.reserve(rows.size());
    for (const auto index : order) {
        // Each row is moved from its old place exactly once, because order is a permutation; the
        // moved-from rows are then replaced as a whole.
        sorted.push_back(std::move(rows[index]));
    }
    rows = std::move(sorted);
}

}  // namespace zorv
