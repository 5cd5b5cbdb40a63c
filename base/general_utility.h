// Small text routines shared by the whole program.  Texts are byte strings;
// positions are 1-based, as the record layouts count their columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zorv {

// True when every character is "0" to "9"; true for the empty text.
bool IsAllDigits(std::string_view text);

// The part of `text` from 1-based position `start` with at most `length`
// characters; whatever lies beyond the end of `text` is simply missing.
std::string_view Mid(std::string_view text, std::size_t start, std::size_t length);

// `text` without leading and trailing blanks (the space character only).
std::string_view TrimBlanks(std::string_view text);

// `text` (UTF-8) fit to be shown on a terminal or written to a log: every
// control character but the tab (C0, DEL, and C1 as U+0080 to U+009F) becomes
// "\x" and two hexadecimal digits of its code ("\x1b" for ESC), so that text
// taken from input can neither move the cursor nor set a terminal's title.
// A line end (LF, or CR LF) is kept when `keepLineEnds` is true; a lone CR,
// which would let the line after it overwrite it, never is.
std::string EscapeControlCharacters(std::string_view text, bool keepLineEnds = false);

// The folder part of `path`: everything before its last "/".  A file in the
// root folder gives "/", never the empty text; a path without any "/" is
// returned whole.
std::string FolderOfPath(std::string_view path);

// The largest whole number not above x + 0.5 (2.5 gives 3, -2.5 gives -2),
// with x + 0.5 computed in double precision.  Results beyond the 16-bit range
// give its nearest end, and NaN gives the lower end.
std::int16_t RoundHalfUp(double x);

// Appends the code point `cp` (at most 0x10FFFF, no surrogate) to `out` in
// UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY set
// and not empty) that windows, the office's among them, can be shown on.
bool HasDisplay();

// Exchanges the contents of `a` and `b`.
template <typename T>
void SwapValues(T& a, T& b) {
    T held = std::move(a);
    a = std::move(b);
    b = std::move(held);
}

}  // namespace zorv
