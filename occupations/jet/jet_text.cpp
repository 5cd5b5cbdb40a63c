/*
 * Converts text as Jet stores it into UTF-8. Jet 4 bytes are first gathered into UTF-16 code
 * units, either two bytes at a time or from the compressed form that begins FF FE. Utf16ToUtf8
 * then joins surrogate pairs and replaces any stray surrogate. Jet 3 text goes through the
 * Windows-1252 conversion.
 */
#include "occupations/jet/jet_text.h"

#include <cstdint>
#include <vector>

#include "base/general_utility.h"
#include "examinee/codepage.h"

namespace zorv::jet {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::string Utf16ToUtf8(const std::vector<char16_t>& units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        // A high surrogate forms a pair only when a low surrogate follows it. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(out, kReplacementCharacter);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// The unit is little-endian, low byte first: the bytes 41 00 give U+0041.
char16_t Unit(unsigned char low, unsigned char high) {
    return static_cast<char16_t>(low | (high << 8));
}

}  // namespace

std::string Jet4TextToUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::vector<char16_t> units;
    units.reserve(size);
    bool leftOver = false;
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        // The compressed form starts in one-byte mode, and each 00 byte switches mode without
        // adding a unit.
        bool compressed = true;
        std::size_t i = 2;
        while (i < size) {
            if (data[i] == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                units.push_back(data[i]);
                ++i;
            } else if (i + 1 < size) {
                units.push_back(Unit(data[i], data[i + 1]));
                i += 2;
            } else {
                // A single byte left in two-byte mode cannot make a unit, so it is only noted
                // here.
                leftOver = true;
                ++i;
            }
        }
    } else {
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            units.push_back(Unit(data[i], data[i + 1]));
        }
        leftOver = size % 2 != 0;
    }
    std::string text = Utf16ToUtf8(units);
    // The leftover byte's U+FFFD is added after conversion, so it always comes last in the text.
    if (leftOver) {
        AppendUtf8(text, kReplacementCharacter);
    }
    return text;
}

std::string Jet3TextToUtf8(std::string_view bytes) {
    return Windows1252ToUtf8(bytes);
}

}  // namespace zorv::jet
