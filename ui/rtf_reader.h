// Reads Rich Text Format into a QTextDocument, for the special notices.
//
// Qt reads no RTF and Debian offers no small library that reads it into a Qt
// document, so this is a reader of our own for the part of RTF that notices
// use: paragraphs with their alignment, indents and spacing; bold, italic,
// underline and strike-through; font sizes; text and highlight colours from
// the colour table; line breaks and tabs; characters as Windows-1252 bytes
// (\'hh) and as Unicode (\uN with its \ucN fallback).  Destinations it does
// not show (font and style tables, pictures, headers, document information,
// every "\*" destination, ...) are skipped with everything inside them.
#pragma once

#include <QTextDocument>
#include <string_view>

namespace zorv::ui {

// Replaces the contents of `document` by the text of the RTF `bytes`.
// Returns false, and leaves the document empty, when the bytes do not begin
// as an RTF document does ("{\rtf").  Any other input is read as far as it
// goes: unbalanced groups, unknown words and stray bytes are tolerated.
bool ReadRtf(std::string_view bytes, QTextDocument& document);

}  // namespace zorv::ui
