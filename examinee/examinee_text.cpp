/*
 * Formats examinee IDs and names for display. ProperCaseName lower-cases the whole name, then
 * raises single bytes by position.
 */
#include "examinee/examinee_text.h"

#include "examinee/codepage.h"

namespace zorv {

std::string DisplayID(std::string_view id) {
    return std::string(id);
}

std::string ProperCaseName(std::string_view text) {
    std::string out = LowerCase1252(text);
    if (out.empty()) {
        return out;
    }
    out[0] = UpperCase1252(out[0]);
    // Only the first two blanks start a capital.
    std::size_t from = 0;
    for (int blank = 0; blank < 2; ++blank) {
        // Blanks are found in text but written in out, because case mapping keeps every byte in
        // its place.
        const auto position = text.find(' ', from);
        if (position == std::string_view::npos) {
            break;
        }
        if (position + 1 < out.size()) {
            out[position + 1] = UpperCase1252(out[position + 1]);
        }
        from = position + 1;
    }
    return out;
}

}  // namespace zorv
