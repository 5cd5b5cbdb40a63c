/*
 * Looks up answer keys in a table built once from the generated entries, indexed by form and part
 * from 1, and answers an empty view for a part or form out of range.
 */
#include "scoring/answer_keys.h"

#include "scoring/answer_keys_data.h"

namespace zorv {
namespace {

struct KeyTable {
    std::string_view keys[kTestFormCount][6];
};

KeyTable BuildKeyTable() {
    KeyTable table;
    for (const auto& entry : generated::kAnswerKeyEntries) {
        // Entries give form and part from 1, hence the minus one; a slot no entry names keeps its
        // empty default view.
        table.keys[entry.form - 1][entry.part - 1] = entry.digits;
    }
    return table;
}

}  // namespace

std::string_view AnswerKey(int part, int form) {
    // A function-local static, so the table is built on the first call only.
    static const KeyTable table = BuildKeyTable();
    if (part < 1 || part > 6 || form < 1 || form > kTestFormCount) {
        return {};
    }
    return table.keys[form - 1][part - 1];
}

}  // namespace zorv
