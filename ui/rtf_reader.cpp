#include "ui/rtf_reader.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "examinee/codepage.h"

namespace zorv::ui {

namespace {

// Groups nested deeper than this are skipped whole: real documents stay far
// below it, and it keeps hostile input from growing the group stack.
constexpr std::size_t kMaxGroupDepth = 256;
// Longest control word and parameter the reader takes; longer ones are cut.
constexpr std::size_t kMaxWordLength = 32;
// Digits past this count are read but not added to the parameter.
constexpr std::size_t kMaxParameterDigits = 10;
// Entries kept from a colour table.
constexpr std::size_t kMaxColours = 4096;
// Font sizes in half-points, as \fs gives them.
constexpr int kSmallestHalfPoints = 2;
constexpr int kLargestHalfPoints = 3276;
// Half an inch: 720 twips at 15 twips per pixel gives a tab stop every 48 pixels.
constexpr int kDefaultTabTwips = 720;

// Destinations whose content is not text to show.
constexpr std::array<std::string_view, 40> kSkippedDestinations = {"fonttbl",
                                                                   "filetbl",
                                                                   "stylesheet",
                                                                   "listtable",
                                                                   "listoverridetable",
                                                                   "revtbl",
                                                                   "rsidtbl",
                                                                   "info",
                                                                   "pict",
                                                                   "object",
                                                                   "objdata",
                                                                   "header",
                                                                   "headerl",
                                                                   "headerr",
                                                                   "headerf",
                                                                   "footer",
                                                                   "footerl",
                                                                   "footerr",
                                                                   "footerf",
                                                                   "footnote",
                                                                   "annotation",
                                                                   "atnid",
                                                                   "atnauthor",
                                                                   "xe",
                                                                   "tc",
                                                                   "txe",
                                                                   "bkmkstart",
                                                                   "bkmkend",
                                                                   "themedata",
                                                                   "datastore",
                                                                   "latentstyles",
                                                                   "colorschememapping",
                                                                   "generator",
                                                                   "pgdsctbl",
                                                                   "mmathPr",
                                                                   "private",
                                                                   "nonshppict",
                                                                   "userprops",
                                                                   "docvar",
                                                                   "fldinst"};

// Character properties of the current group; pending text is flushed as a new run whenever these
// change.
struct CharacterState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 0;  // 0: the document's own size
    // Colour index 0 is never looked up in the table, so the table's first entry is never used for
    // text or highlight colour.
    int colour = 0;      // index in the colour table; 0: automatic
    int highlight = 0;   // index in the colour table; 0: none

    bool operator==(const CharacterState&) const = default;
};

// Paragraph properties in twips as RTF gives them; TwipsToPixels converts them only when a block
// format is built.
struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;

    bool operator==(const ParagraphState&) const = default;
};

enum class Destination { Text, ColourTable, Skipped };

// Everything that "{" saves and "}" restores, so a property or destination set inside a group ends
// with that group.
struct GroupState {
    CharacterState characters;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;  // \uc: fallback characters after each \u
};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Assumes 96 pixels per inch: 1440 twips per inch divided by 96 gives 15.
qreal TwipsToPixels(int twips) {
    return twips / 15.0;
}

class RtfReader {
  public:
    RtfReader(std::string_view bytes, QTextDocument& document)
        : bytes_(bytes), document_(document), cursor_(&document) {}

    void Read();

  private:
    void ControlWord(std::string_view word, bool hasParameter, long parameter);
    // The words of each kind; each returns false for a word not of its kind.
    bool DestinationWord(std::string_view word, bool starred, int value);
    bool TextWord(std::string_view word, bool hasParameter, long parameter, int value);
    bool CharacterWord(std::string_view word, bool on, int value);
    bool ParagraphWord(std::string_view word, int value);
    void ControlSymbol(char symbol);
    void Text(const QString& text);
    void Byte(char byte);
    void CodePoint(char32_t code);
    void EndParagraph();
    void Flush();
    void ApplyBlockFormat();
    QTextCharFormat CharFormat(const CharacterState& state) const;
    void SkipFallbackCharacter();
    bool ConsumesFallback();

    std::string_view bytes_;
    std::size_t position_ = 0;
    QTextDocument& document_;
    QTextCursor cursor_;

    GroupState state_;
    std::vector<GroupState> stack_;
    // Nonzero while inside a group opened past kMaxGroupDepth; counts that group's open braces so
    // its end can be found.
    std::size_t skippedDepth_ = 0;  // groups below the depth limit, skipped whole
    // Set by "\*" and read by the very next control word, which then starts a skipped destination.
    bool ignorableNext_ = false;

    std::vector<QColor> colours_;
    // Colour components of the colour-table entry being read; -1 means the component was not
    // given.
    int red_ = -1, green_ = -1, blue_ = -1;

    int fallbackToSkip_ = 0;
    char16_t highSurrogate_ = 0;

    QString pending_;
    // The character state that all text in pending_ shares.
    CharacterState pendingState_;
    // The paragraph state last applied to the current block, so an unchanged state is not applied
    // again.
    ParagraphState appliedParagraph_;
    bool blockFormatApplied_ = false;
};

void RtfReader::Read() {
    // Clears the document and makes a new cursor, so reading starts at the document's first block.
    document_.clear();
    // Tab stops every half inch, as word processors place them by default.
    QTextOption option = document_.defaultTextOption();
    option.setTabStopDistance(TwipsToPixels(kDefaultTabTwips));
    document_.setDefaultTextOption(option);
    cursor_ = QTextCursor(&document_);
    // Reading ends at the end of the bytes, or earlier when the "}" closing the document's own
    // group sets position_ to the end.
    while (position_ < bytes_.size()) {
        const char c = bytes_[position_++];
        if (skippedDepth_ > 0) {
            // Inside a group below the depth limit: only the braces count.
            if (c == '\\') {
                // Skips the byte after a backslash, so an escaped "\{" or "\}" does not change the
                // brace count.
                ++position_;
            } else if (c == '{') {
                ++skippedDepth_;
            } else if (c == '}') {
                --skippedDepth_;
            }
            continue;
        }
        switch (c) {
            case '{':
                fallbackToSkip_ = 0;
                if (stack_.size() >= kMaxGroupDepth) {
                    // This brace counts as the first open group of the skipped region; its state
                    // is never pushed.
                    skippedDepth_ = 1;
                    break;
                }
                stack_.push_back(state_);
                ignorableNext_ = false;
                break;
            case '}':
                fallbackToSkip_ = 0;
                if (stack_.empty()) {
                    // The document's opening brace was dropped by ReadRtf, so an unmatched "}" is
                    // the document's end and any bytes after it are ignored.
                    position_ = bytes_.size();  // the document's own group has ended
                    break;
                }
                // Inserts text written inside the group before its character properties are
                // dropped.
                if (state_.characters != stack_.back().characters) {
                    Flush();
                }
                state_ = stack_.back();
                stack_.pop_back();
                break;
            case '\\': {
                // A backslash at the very end of the input is dropped.
                if (position_ >= bytes_.size()) {
                    break;
                }
                // A backslash followed by anything but a letter is a control symbol of that one
                // character.
                if (!IsLetter(bytes_[position_])) {
                    ControlSymbol(bytes_[position_++]);
                    break;
                }
                const std::size_t wordStart = position_;
                while (position_ < bytes_.size() && IsLetter(bytes_[position_])) {
                    ++position_;
                }
                // All letters are consumed, but only the first kMaxWordLength of them form the
                // word, so an overlong word matches no known word.
                const std::string_view word =
                    bytes_.substr(wordStart, std::min(position_ - wordStart, kMaxWordLength));
                bool hasParameter = false;
                bool negative = false;
                long parameter = 0;
                // A "-" is the parameter's sign only when a digit follows it; otherwise it stays
                // in the input as text.
                if (position_ < bytes_.size() && bytes_[position_] == '-' &&
                    position_ + 1 < bytes_.size() && IsDigit(bytes_[position_ + 1])) {
                    negative = true;
                    ++position_;
                }
                std::size_t digits = 0;
                while (position_ < bytes_.size() && IsDigit(bytes_[position_])) {
                    if (digits++ < kMaxParameterDigits) {
                        parameter = parameter * 10 + (bytes_[position_] - '0');
                    }
                    hasParameter = true;
                    ++position_;
                }
                if (negative) {
                    parameter = -parameter;
                }
                // One space after a control word is its delimiter, not text.
                if (position_ < bytes_.size() && bytes_[position_] == ' ') {
                    ++position_;
                }
                ControlWord(word, hasParameter, parameter);
                break;
            }
            // Literal line breaks in RTF are layout only; paragraph ends come from \par or from a
            // backslash before the line break.
            case '\r':
            case '\n':
                break;
            default:
                Byte(c);
                break;
        }
    }
    // Inserts any remaining text and applies the paragraph format to the last block, even if that
    // block is empty.
    Flush();
    ApplyBlockFormat();
}

void RtfReader::ControlSymbol(char symbol) {
    switch (symbol) {
        case '\'': {
            // Two hex digits; a cut-short escape shows nothing.
            int value = 0;
            int digits = 0;
            // Stops at the first byte that is not a hex digit, so "\'4" followed by "z" reads one
            // digit and shows nothing.
            while (digits < 2 && position_ < bytes_.size() && HexValue(bytes_[position_]) >= 0) {
                value = value * 16 + HexValue(bytes_[position_++]);
                ++digits;
            }
            if (digits < 2) {
                return;
            }
            if (ConsumesFallback() || state_.destination != Destination::Text) {
                return;
            }
            // The byte is read as Windows-1252 and turned into UTF-8 before it becomes text.
            Text(QString::fromStdString(
                Windows1252ToUtf8(std::string(1, static_cast<char>(value)))));
            return;
        }
        case '*':
            ignorableNext_ = true;
            return;
        case '\\':
        case '{':
        case '}':
            // Escaped "\\", "\{" and "\}" become those literal characters through Byte, which also
            // handles fallback and destination.
            Byte(symbol);
            return;
        case '~':
            CodePoint(0x00A0);
            return;
        case '_':
            CodePoint(0x2011);
            return;
        case '\r':
        case '\n':
            // A backslash followed by a line break acts as \par.
            ControlWord("par", false, 0);
            return;
        default:
            return;  // \- (optional hyphen), \| and the like show nothing
    }
}

void RtfReader::ControlWord(std::string_view word, bool hasParameter, long parameter) {
    // "\*" applies to this control word only, whatever word it is.
    const bool starred = ignorableNext_;
    ignorableNext_ = false;
    if (ConsumesFallback()) {
        return;
    }
    // A word without a parameter, or with a nonzero one, switches on: "\b" and "\b1" set bold,
    // "\b0" clears it.
    const bool on = !hasParameter || parameter != 0;
    const int value = static_cast<int>(std::clamp(parameter, -1'000'000L, 1'000'000L));
    if (DestinationWord(word, starred, value)) {
        return;
    }
    if (TextWord(word, hasParameter, parameter, value) || CharacterWord(word, on, value) ||
        ParagraphWord(word, value)) {
        return;
    }
    // \bin with a parameter of N skips N raw bytes, never past the end of the input; a negative N
    // skips none.
    if (word == "bin" && hasParameter) {
        // Binary data: its bytes are not RTF and are passed over.
        position_ +=
            std::min(static_cast<std::size_t>(std::max(parameter, 0L)), bytes_.size() - position_);
    }
    // Every other word is a property this reader does not show.
}

// Destinations: a skipped one swallows every word up to its end, and the
// colour table takes its components.
bool RtfReader::DestinationWord(std::string_view word, bool starred, int value) {
    // Inside a skipped destination every word is taken and ignored until the group that started it
    // is closed.
    if (state_.destination == Destination::Skipped) {
        return true;
    }
    // "\*" before any word, known or not, skips the group's content, as does any word listed in
    // kSkippedDestinations.
    if (starred || std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) !=
                       kSkippedDestinations.end()) {
        state_.destination = Destination::Skipped;
        return true;
    }
    if (word == "colortbl") {
        state_.destination = Destination::ColourTable;
        // Starting a colour table discards any components still held from before it.
        red_ = green_ = blue_ = -1;
        return true;
    }
    // Inside the colour table only \red, \green and \blue are kept, clamped to 0 to 255; every
    // other word there is taken and ignored.
    if (state_.destination == Destination::ColourTable) {
        const int component = std::clamp(value, 0, 255);
        if (word == "red") {
            red_ = component;
        } else if (word == "green") {
            green_ = component;
        } else if (word == "blue") {
            blue_ = component;
        }
        return true;
    }
    return false;
}

// Words that stand for text: paragraph and line ends, tabs, Unicode
// characters and typographic characters.
bool RtfReader::TextWord(std::string_view word, bool hasParameter, long parameter, int value) {
    // Control words that stand for one fixed character; \cell gives a tab, so table cells read as
    // tab-separated text.
    static constexpr std::pair<std::string_view, char32_t> kCharacters[] = {
        {"line", 0x2028},      {"tab", '\t'},         {"cell", '\t'},     {"emdash", 0x2014},
        {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
    };
    // Section, page and table-row ends all become paragraph ends.
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
        EndParagraph();
        return true;
    }
    if (word == "u" && hasParameter) {
        // Parameters are signed 16-bit numbers; negative ones stand for the
        // upper half of the range.
        long code = parameter;
        if (code < 0) {
            code += 65536;
        }
        CodePoint(static_cast<char32_t>(std::clamp(code, 0L, 0xFFFFL)));
        // Set after the character is added, so the next unicodeSkip characters, escapes or control
        // words are dropped.
        fallbackToSkip_ = state_.unicodeSkip;
        return true;
    }
    if (word == "uc") {
        state_.unicodeSkip = std::clamp(value, 0, 16);
        return true;
    }
    for (const auto& [name, code] : kCharacters) {
        if (word == name) {
            CodePoint(code);
            return true;
        }
    }
    return false;
}

// The character properties: weight, slant, lines, size and colours.
bool RtfReader::CharacterWord(std::string_view word, bool on, int value) {
    CharacterState& characters = state_.characters;
    if (word == "b") {
        characters.bold = on;
    } else if (word == "i") {
        characters.italic = on;
    } else if (word == "ul" || word == "ulw" || word == "uld" || word == "uldb" || word == "ulth" ||
               word == "uldash" || word == "ulwave") {
        characters.underline = on;
    } else if (word == "ulnone") {
        characters.underline = false;
    } else if (word == "strike") {
        characters.strike = on;
    } else if (word == "fs") {
        characters.halfPoints =
            value <= 0 ? 0 : std::clamp(value, kSmallestHalfPoints, kLargestHalfPoints);
    } else if (word == "cf") {
        characters.colour = std::max(value, 0);
    } else if (word == "highlight" || word == "cb") {
        characters.highlight = std::max(value, 0);
    } else if (word == "plain") {
        // \plain resets every character property, colours and size included.
        characters = CharacterState();
    } else {
        return false;
    }
    return true;
}

// The paragraph properties: alignment, indents and spacing.
bool RtfReader::ParagraphWord(std::string_view word, int value) {
    ParagraphState& paragraph = state_.paragraph;
    if (word == "pard") {
        // \pard resets alignment, indents and spacing together.
        paragraph = ParagraphState();
    } else if (word == "ql") {
        paragraph.alignment = Qt::AlignLeft;
    } else if (word == "qc") {
        paragraph.alignment = Qt::AlignHCenter;
    } else if (word == "qr") {
        paragraph.alignment = Qt::AlignRight;
    } else if (word == "qj") {
        paragraph.alignment = Qt::AlignJustify;
    } else if (word == "li") {
        paragraph.leftIndent = value;
    } else if (word == "ri") {
        paragraph.rightIndent = value;
    } else if (word == "fi") {
        paragraph.firstIndent = value;
    } else if (word == "sb") {
        paragraph.spaceBefore = value;
    } else if (word == "sa") {
        paragraph.spaceAfter = value;
    } else {
        return false;
    }
    return true;
}

bool RtfReader::ConsumesFallback() {
    // Each call uses up one owed fallback character and reports that the caller should drop its
    // input.
    if (fallbackToSkip_ > 0) {
        --fallbackToSkip_;
        return true;
    }
    return false;
}

void RtfReader::Byte(char byte) {
    if (ConsumesFallback()) {
        return;
    }
    if (state_.destination == Destination::ColourTable) {
        // Each ";" ends a colour-table entry: "\red255;" gives red 255 with green and blue 0, and
        // a ";" with no components gives an invalid colour, meaning automatic.
        if (byte == ';') {
            // Entries past kMaxColours are read but not stored, so indices above that fall back to
            // the default colour.
            if (colours_.size() < kMaxColours) {
                colours_.push_back(
                    red_ < 0 && green_ < 0 && blue_ < 0
                        ? QColor()
                        : QColor(std::max(red_, 0), std::max(green_, 0), std::max(blue_, 0)));
            }
            red_ = green_ = blue_ = -1;
        }
        return;
    }
    if (state_.destination != Destination::Text) {
        return;
    }
    if (byte == '\t') {
        CodePoint('\t');
        return;
    }
    // Control bytes below 0x20, other than tab, are dropped.
    if (static_cast<unsigned char>(byte) < 0x20) {
        return;  // other control bytes are no text
    }
    Text(QString::fromStdString(Windows1252ToUtf8(std::string(1, byte))));
}

void RtfReader::CodePoint(char32_t code) {
    if (state_.destination != Destination::Text) {
        return;
    }
    // A high surrogate is held instead of shown, waiting for a low surrogate to pair with.
    if (code >= 0xD800 && code <= 0xDBFF) {
        highSurrogate_ = static_cast<char16_t>(code);
        return;
    }
    if (code >= 0xDC00 && code <= 0xDFFF) {
        if (highSurrogate_ != 0) {
            const char16_t pair[2] = {highSurrogate_, static_cast<char16_t>(code)};
            highSurrogate_ = 0;
            Text(QString::fromUtf16(pair, 2));
        } else {
            // A low surrogate with no high one before it is shown as the replacement character.
            Text(QString(QChar(QChar::ReplacementCharacter)));
        }
        return;
    }
    if (code == 0) {
        return;
    }
    Text(QString::fromUcs4(&code, 1));
}

void RtfReader::Text(const QString& text) {
    // A held high surrogate not followed by its low one becomes the replacement character ahead of
    // the new text.
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        pending_ += QChar(QChar::ReplacementCharacter);
    }
    // Different character properties start a new run: the text so far is inserted with its own
    // format first.
    if (!pending_.isEmpty() && pendingState_ != state_.characters) {
        Flush();
    }
    pendingState_ = state_.characters;
    pending_ += text;
}

void RtfReader::EndParagraph() {
    // Paragraph ends inside a colour table or a skipped destination are ignored.
    if (state_.destination != Destination::Text) {
        return;
    }
    Flush();
    // Applied even to a block with no text, so an empty paragraph still gets its spacing and
    // indents.
    ApplyBlockFormat();
    cursor_.insertBlock();
    // The new block has a default format, so the paragraph state must be applied to it again.
    blockFormatApplied_ = false;
}

void RtfReader::ApplyBlockFormat() {
    const ParagraphState& paragraph = state_.paragraph;
    // Builds the format again only when the block has none yet or the paragraph properties changed
    // since; a mid-paragraph change reformats the whole block.
    if (blockFormatApplied_ && appliedParagraph_ == paragraph) {
        return;
    }
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(TwipsToPixels(paragraph.leftIndent));
    format.setRightMargin(TwipsToPixels(paragraph.rightIndent));
    format.setTextIndent(TwipsToPixels(paragraph.firstIndent));
    format.setTopMargin(TwipsToPixels(paragraph.spaceBefore));
    format.setBottomMargin(TwipsToPixels(paragraph.spaceAfter));
    if (paragraph.firstIndent < 0) {
        // A hanging indent has a tab stop where the other lines begin, so
        // that "bullet, tab, text" lines up with the lines below it.
        format.setTabPositions(
            {QTextOption::Tab(TwipsToPixels(-paragraph.firstIndent), QTextOption::LeftTab)});
    }
    cursor_.setBlockFormat(format);
    appliedParagraph_ = paragraph;
    blockFormatApplied_ = true;
}

QTextCharFormat RtfReader::CharFormat(const CharacterState& state) const {
    QTextCharFormat format;
    format.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(state.italic);
    format.setFontUnderline(state.underline);
    format.setFontStrikeOut(state.strike);
    if (state.halfPoints > 0) {
        // Half-points to points: \fs21 gives 10.5 points.
        format.setFontPointSize(state.halfPoints / 2.0);
    }
    const auto colour = [this](int index) {
        // Index 0, or an index past the table's end, gives an invalid colour, so the format keeps
        // its default colour.
        return index > 0 && static_cast<std::size_t>(index) < colours_.size() ? colours_[index]
                                                                              : QColor();
    };
    if (const QColor text = colour(state.colour); text.isValid()) {
        format.setForeground(text);
    }
    if (const QColor highlight = colour(state.highlight); highlight.isValid()) {
        format.setBackground(highlight);
    }
    return format;
}

void RtfReader::Flush() {
    if (pending_.isEmpty()) {
        return;
    }
    // The block is formatted before its first text goes in, so text and paragraph format appear
    // together.
    ApplyBlockFormat();
    cursor_.insertText(pending_, CharFormat(pendingState_));
    pending_.clear();
}

}  // namespace

// Leading spaces, tabs and line breaks are skipped before checking for "{\rtf"; the document is
// cleared even when the check fails.
bool ReadRtf(std::string_view bytes, QTextDocument& document) {
    document.clear();
    std::size_t start = 0;
    while (start < bytes.size() && (bytes[start] == ' ' || bytes[start] == '\r' ||
                                    bytes[start] == '\n' || bytes[start] == '\t')) {
        ++start;
    }
    // The check is case-sensitive and needs the whole five characters, so shorter input returns
    // false.
    if (bytes.substr(start, 5) != "{\\rtf") {
        return false;
    }
    // The document's own group: its opening brace is the first character.
    RtfReader reader(bytes.substr(start + 1), document);
    reader.Read();
    return true;
}

}  // namespace zorv::ui
