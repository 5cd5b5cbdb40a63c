// Text as one line: what a reader of a report sees, whatever its wrapping.
#pragma once

#include <string>

namespace zorv::testing {

// `text` with every run of white space made one blank.
inline std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank) {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    return line;
}

}  // namespace zorv::testing
