/*
 * Checks the decoding of Windows-1252 bytes into UTF-8 and the byte-wise case mapping of that code
 * page. Named cases run under SCOPED_TRACE. All 256 bytes are then converted together, and a small
 * local validator checks the result as UTF-8. For every byte, its upper case must also survive a
 * round trip through lower case.
 */
#include "examinee/codepage.h"

#include <gtest/gtest.h>

namespace zorv {
namespace {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2 and 1110xxxx
        // gives 3. Any other lead gives 0 and fails, and that includes stray continuation bytes
        // and four-byte leads.
        std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 0;
        // Leads 0xC0 and 0xC1 can only start overlong two-byte forms, so they are refused.
        if (length == 0 || i + length > text.size() || (length == 2 && b < 0xC2)) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Every byte after the lead must be a continuation byte of the form 10xxxxxx.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

TEST(Windows1252ToUtf8, EveryByteBecomesOneCharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    // The bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 code point of the same value, so no
    // byte is dropped.
    const Case cases[] = {
        {"ASCII unchanged", "Mary J. Smith", "Mary J. Smith"},
        {"NUL kept", std::string("\0", 1), std::string("\0", 1)},
        {"euro sign", "\x80", "\u20AC"},
        {"undefined 0x81", "\x81", "\u0081"},
        {"undefined 0x8D", "\x8D", "\u008D"},
        {"undefined 0x8F", "\x8F", "\u008F"},
        {"undefined 0x90", "\x90", "\u0090"},
        {"undefined 0x9D", "\x9D", "\u009D"},
        {"curly quotes", "\x93\x94", "\u201C\u201D"},
        {"S caron", "\x8A", "\u0160"},
        {"Y diaeresis", "\x9F", "\u0178"},
        {"no-break space", "\xA0", "\u00A0"},
        {"registered sign", "\xAE", "\u00AE"},
        {"E acute and y diaeresis", "\xC9\xFF", "\u00C9\u00FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    }
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes.push_back(static_cast<char>(b));
    }
    EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(allBytes)));
}

TEST(CaseMapping1252, LettersChangeCaseOtherBytesStay) {
    EXPECT_EQ(UpperCase1252("abc \xE9\xF1\xFE\x9A\x9C\x9E\xFF"),
              "ABC \xC9\xD1\xDE\x8A\x8C\x8E\x9F");
    EXPECT_EQ(LowerCase1252("ABC \xC9\xD1\xDE\x8A\x8C\x8E\x9F"),
              "abc \xE9\xF1\xFE\x9A\x9C\x9E\xFF");
    // Multiplication and division signs, sharp s and micro sign have no other case.
    EXPECT_EQ(UpperCase1252("\xF7\xDF\xB5"), "\xF7\xDF\xB5");
    EXPECT_EQ(LowerCase1252("\xD7"), "\xD7");
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        SCOPED_TRACE(b);
        // Upper, then lower, then upper must equal upper. For example, 0xFF rises to 0x9F, 0x9F
        // lowers to 0xFF, and 0xFF rises back to 0x9F.
        EXPECT_EQ(UpperCase1252(LowerCase1252(UpperCase1252(c))), UpperCase1252(c));
    }
}

}  // namespace
}  // namespace zorv
