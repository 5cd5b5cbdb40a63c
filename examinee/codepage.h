// Examinee files are single-byte text in the Windows-1252 code page.  Record
// text stays in those bytes inside the program and becomes Unicode only where
// it leaves it (windows, documents, JSON).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv {

// Every byte becomes one character.  The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 ... U+009D, as
// Windows converts them, so the result is always valid UTF-8.
std::string Windows1252ToUtf8(std::string_view text);

// The Windows-1252 bytes of UTF-8 text, or nothing when the text is not valid
// UTF-8 or holds a character the code page does not have.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// Upper and lower case of one Windows-1252 character: ASCII letters, the
// accented Latin-1 letters (é/É, ...), š/Š, œ/Œ, ž/Ž and ÿ/Ÿ.  Every other
// byte, ß included, is its own upper and lower case.
char UpperCase1252(char c);
char LowerCase1252(char c);

std::string UpperCase1252(std::string_view text);
std::string LowerCase1252(std::string_view text);

}  // namespace zorv
