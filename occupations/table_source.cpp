/*
 * Renders a field value as text; a value that is neither text nor number gives the empty text.
 */
#include "occupations/table_source.h"

#include <charconv>

namespace zorv {

std::string FieldText(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        return *text;
    }
    if (const auto* number = std::get_if<double>(&value)) {
        char buffer[32];
        // to_chars with no format gives the shortest text that reads back exactly, which fits in
        // 32 characters.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return std::string(buffer, result.ptr);
    }
    return {};
}

}  // namespace zorv
