/*
 * Converts between Windows-1252 bytes and UTF-8, and changes the case of Windows-1252 text one
 * byte at a time. Both conversions use one table of 32 code points for the bytes 0x80 to 0x9F, and
 * treat every other byte as its own code point. Decoding is therefore one lookup per byte.
 * Encoding is a range test, with a search of the same table when that test fails. The case
 * routines map bytes only, so a string keeps its length.
 */
#include "examinee/codepage.h"

#include <array>
#include <cstdint>

#include "base/general_utility.h"

namespace zorv {
namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The table is indexed by the byte less 0x80, so 0x85 reads entry 5.
char32_t CodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControlBlock[byte - 0x80];
    }
    return byte;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    // Each input byte becomes one to three UTF-8 bytes, so this reserve is only a first guess and
    // the string grows further as needed.
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t length = 0;
        if (b < 0x80) {
            cp = b;
            length = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1Fu;
            length = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0Fu;
            length = 3;
        } else {
            // Any lead byte not matched above ends the conversion with nothing, including a
            // continuation byte 0x80 to 0xBF that stands alone.
            return std::nullopt;  // four-byte characters are outside the code page
        }
        if (i + length > utf8.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six bits. For "é", C3 A9, the lead leaves 0x03, and
            // (0x03 << 6) | 0x29 gives 0xE9.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800)) {
            return std::nullopt;  // overlong form
        }
        i += length;
        // These code points are the bytes themselves: 0xE9 becomes the byte 0xE9. Code points 0x80
        // to 0x9F and above 0xFF go on to the table.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        bool found = false;
        // A linear search in which a match at place k gives the byte 0x80 + k. A code point the
        // table lacks gives nothing, and so does a surrogate from a three-byte form.
        for (std::size_t k = 0; k < kHighControlBlock.size(); ++k) {
            if (kHighControlBlock[k] == cp) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return out;
}

char UpperCase1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
        return static_cast<char>(b - 0x20);
    }
    // Subtracting 0x20 takes 0xE9 to 0xC9. 0xFF is left to the switch because 0xFF - 0x20 would
    // land on 0xDF.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) {  // à..þ without ÷
        return static_cast<char>(b - 0x20);
    }
    switch (b) {
        case 0x9A:
            return static_cast<char>(0x8A);  // š -> Š
        case 0x9C:
            return static_cast<char>(0x8C);  // œ -> Œ
        case 0x9E:
            return static_cast<char>(0x8E);  // ž -> Ž
        case 0xFF:
            return static_cast<char>(0x9F);  // ÿ -> Ÿ
        default:
            return c;
    }
}

char LowerCase1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') {
        return static_cast<char>(b + 0x20);
    }
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7) {  // À..Þ without ×
        return static_cast<char>(b + 0x20);
    }
    switch (b) {
        case 0x8A:
            return static_cast<char>(0x9A);
        case 0x8C:
            return static_cast<char>(0x9C);
        case 0x8E:
            return static_cast<char>(0x9E);
        case 0x9F:
            return static_cast<char>(0xFF);
        default:
            return c;
    }
}

std::string UpperCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = UpperCase1252(c);
    }
    return out;
}

std::string LowerCase1252(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = LowerCase1252(c);
    }
    return out;
}

}  // namespace zorv
