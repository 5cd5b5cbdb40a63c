/*
 * Small helpers for text and numbers: a digit test, a substring counted from 1, trimming spaces,
 * the folder part of a slash-separated path, and rounding to int16 with clamping at both ends.
 */
#include "app/core/general_utility.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zorv {

bool IsAllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// start counts from 1; a start of 0 or past the end gives an empty view, and substr cuts a length
// that runs past the end, so Mid("abcdef", 2, 3) is "bcd" and Mid("abcdef", 7, 1) is empty.
std::string_view Mid(std::string_view text, std::size_t start, std::size_t length) {
    if (start == 0 || start > text.size()) {
        return {};
    }
    return text.substr(start - 1, length);
}

// Only spaces are trimmed, not tabs; text made only of spaces gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// "a/b/c" gives "a/b", "/x" gives "/", and a path with no slash is returned whole.
std::string FolderOfPath(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(path);
    }
    if (slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

std::int16_t RoundHalfUp(double x) {
    using Limits = std::numeric_limits<std::int16_t>;
    // Adding 0.5 and taking floor rounds halves upward: 2.5 gives 3, and -2.5 gives -2.
    const double rounded = std::floor(x + 0.5);
    // Out-of-range values would make the conversion undefined.
    if (!(rounded > Limits::min())) {
        return Limits::min();
    }
    if (rounded > Limits::max()) {
        return Limits::max();
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace zorv
