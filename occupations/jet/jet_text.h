// Text as Jet stores it, turned into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zorv::jet {

// Jet 4 text: UTF-16LE, or its compressed form, which begins with the bytes
// FF FE and then holds runs of one-byte characters (U+0001 to U+00FF) and runs
// of two-byte ones, each 00 byte switching between the two.  Lone surrogates
// and a byte left over at the end become U+FFFD.
std::string Jet4TextToUtf8(std::string_view bytes);

// Jet 3 text: single bytes in the Windows-1252 code page.  The five bytes the
// code page leaves undefined become U+0081, U+008D, U+008F, U+0090 and U+009D,
// as Windows converts them.
std::string Jet3TextToUtf8(std::string_view bytes);

}  // namespace zorv::jet
