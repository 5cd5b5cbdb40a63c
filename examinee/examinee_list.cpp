/*
 * Splits a ":"-separated list row into its four columns, using the positions of its first, second
 * and last colons.
 */
#include "examinee/examinee_list.h"

namespace zorv {

std::string_view ListRowColumn(std::string_view row, std::size_t column) {
    constexpr auto npos = std::string_view::npos;
    const auto first = row.find(':');
    const auto second = first == npos ? npos : row.find(':', first + 1);
    const auto last = second == npos ? npos : row.rfind(':');
    // For "x:123:Ann:Lee:123-4", the colons at 1, 5 and 13 give "x", "123", "Ann:Lee" and "123-4".
    // With only two colons, last equals second and column 3 is empty.
    switch (column) {
        case 0:
            return row.substr(0, first);
        case 1:
            return first == npos
                       ? std::string_view()
                       : row.substr(first + 1, second == npos ? npos : second - first - 1);
        case 2:
            if (second == npos) {
                return {};
            }
            return last == second ? row.substr(second + 1)
                                  : row.substr(second + 1, last - second - 1);
        case 3:
            return last == npos || last == second ? std::string_view() : row.substr(last + 1);
        default:
            return {};
    }
}

}  // namespace zorv
