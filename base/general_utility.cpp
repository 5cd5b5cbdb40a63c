/*
 * Small helpers on byte strings, numbers and the environment; each stands on its own and none
 * keeps state.
 */
#include "base/general_utility.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zorv {

bool IsAllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view Mid(std::string_view text, std::size_t start, std::size_t length) {
    // Position 0 and positions past the end give the empty view; e.g. Mid("ABCDE", 4, 5) gives
    // "DE", since substr cuts the length short.
    if (start == 0 || start > text.size()) {
        return {};
    }
    return text.substr(start - 1, length);
}

std::string_view TrimBlanks(std::string_view text) {
    // E.g. "  ab c " gives "ab c"; an empty or all-blank text gives the empty view.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string EscapeControlCharacters(std::string_view text, bool keepLineEnds) {
    static const char* const kHex = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    // Each escaped byte becomes four characters; e.g. ESC (0x1B) gives "\x1b".
    auto escape = [&](unsigned code) {
        shown += "\\x";
        shown += kHex[(code >> 4) & 0xF];
        shown += kHex[code & 0xF];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t' || (c == '\n' && keepLineEnds)) {
            shown += static_cast<char>(c);
        } else if (c == '\r' && keepLineEnds && i + 1 < text.size() && text[i + 1] == '\n') {
            shown += "\r\n";
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls, in UTF-8.
            escape(static_cast<unsigned char>(text[++i]));
        } else {
            // Every other byte, parts of UTF-8 sequences included, is copied unchanged.
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string FolderOfPath(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return std::string(path);
    }
    // E.g. "/exam.dat" gives "/", and "/data/exam.dat" gives "/data".
    if (slash == 0) {
        return "/";
    }
    return std::string(path.substr(0, slash));
}

std::int16_t RoundHalfUp(double x) {
    using Limits = std::numeric_limits<std::int16_t>;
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

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable set to the empty text counts as not set.
        if (value != nullptr && *value != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace zorv
