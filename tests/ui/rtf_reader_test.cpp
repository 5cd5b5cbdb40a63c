/*
 * Tests ReadRtf, which fills a QTextDocument from an RTF string and returns whether the input was
 * RTF at all. The tests cover the text each construct yields, the refusal of input that is not
 * RTF, character formats carried by groups and toggles, and paragraph formats. They also cover
 * very deep nesting and the program's own notice files. Read and FormatOf turn the filled document
 * into plain text or into the format at a given word, so each case needs only a string to compare.
 */
#include "ui/rtf_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <string>

namespace zorv::ui {
namespace {

// Each case expects ReadRtf to succeed, and paragraph separators become '\n' so the cases can be
// written with plain newlines, while a line separator such as U+2028 stays as it is.
QString Read(const std::string& rtf) {
    QTextDocument document;
    EXPECT_TRUE(ReadRtf(rtf, document));
    // The raw text keeps line breaks and non-breaking blanks as they are.
    return document.toRawText().replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
}

// The character format at the first character of `text` in the document.
QTextCharFormat FormatOf(const QTextDocument& document, const QString& text) {
    // A failed search yields a null cursor, which is reported with the text searched for.
    const QTextCursor found = document.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor at = found;
    // A cursor's charFormat belongs to the character before its position, so moving one past the
    // match's start reads the format of the match's first character.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

// One case of the table below: a label shown on failure, the RTF input and the text it must yield.
struct TextCase {
    const char* name;
    std::string rtf;
    QString text;
};

TEST(RtfReader, ReadsTheTextOfEachConstruct) {
    const TextCase cases[] = {
        {"paragraphs", R"({\rtf1\ansi First\par Second\par Third})", "First\nSecond\nThird"},
        {"escaped braces and backslash", R"({\rtf1 a\{b\}c\\d})", "a{b}c\\d"},
        {"hex characters in Windows-1252", R"({\rtf1\ansi caf\'e9 \'93quoted\'94 \'80})",
         QString::fromUtf8("café “quoted” €")},
        {"unicode with one fallback character", R"({\rtf1\uc1 x\u8364?y})",
         QString::fromUtf8("x€y")},
        {"unicode with two fallback characters", R"({\rtf1\uc2 x\u8364\'80\'80y})",
         QString::fromUtf8("x€y")},
        {"negative unicode parameter", R"({\rtf1 \u-3937?})", QString(QChar(0xF09F))},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8694?})", QString::fromUtf8("😊")},
        {"lone low surrogate", R"({\rtf1 \u-8694?})", QString(QChar(QChar::ReplacementCharacter))},
        {"fallback ends at a group's end", R"({\rtf1 {\uc3 \u8364}ab})", QString::fromUtf8("€ab")},
        {"font table skipped", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times;}}Text})", "Text"},
        {"colour table is no text", R"({\rtf1{\colortbl;\red255\green0\blue0;}Text})", "Text"},
        {"starred destination skipped", R"({\rtf1 A{\*\unknown hidden {nested} text}B})", "AB"},
        {"document information skipped", R"({\rtf1{\info{\title T}{\author X}}Body})", "Body"},
        {"picture skipped with its hex", R"({\rtf1 a{\pict\wmetafile8 0123456789abcdef}b})", "ab"},
        {"unknown words ignored", R"({\rtf1\viewkind4\nowidctlpar\frobnicate12 Text})", "Text"},
        {"tab, line break and special characters",
         R"({\rtf1 a\tab b\line c\~d\emdash e\bullet\lquote q\rquote})",
         QString::fromUtf8("a\tb\u2028c\u00A0d—e•‘q’")},
        {"control word delimiters", R"({\rtf1\b bold\b0  two})", "bold two"},
        {"binary data passed over", "{\\rtf1 a\\bin3 {}\\b}", "ab"},
        {"unbalanced groups tolerated", R"({\rtf1 a{b{c)", "abc"},
        {"text after the document ignored", R"({\rtf1 a}b)", "a"},
        {"hex at the end cut short", R"({\rtf1 a\'4)", "a"},
        {"raw line ends are no text", "{\\rtf1 a\r\nb\nc}", "abc"},
    };
    // The case's name is printed with a failure, so a broken construct can be found in the table.
    for (const auto& each : cases) {
        EXPECT_EQ(Read(each.rtf), each.text) << each.name;
    }
}

TEST(RtfReader, RefusesWhatIsNotRtf) {
    // Only "{\rtf" counts as RTF here, though it has no body or closing brace, while "\rt1" and a
    // byte-order mark before the brace are refused.
    for (const std::string input :
         {"", "plain text", "{\\rtf", "{\\rt1 x}", "\xEF\xBB\xBF{\\rtf1 x}"}) {
        QTextDocument document;
        document.setPlainText(QStringLiteral("old"));
        const bool read = ReadRtf(input, document);
        EXPECT_EQ(read, input == "{\\rtf") << input;
        if (!read) {
            // A refused input still clears the old text, so a caller never sees a stale document.
            EXPECT_TRUE(document.isEmpty()) << input;
        }
    }
}

TEST(RtfReader, CharacterFormatsFollowGroupsAndToggles) {
    QTextDocument document;
    // Colour table index 0 is the empty automatic entry, so \cf1 names the first colour listed,
    // here red 200.
    ASSERT_TRUE(ReadRtf(
        R"({\rtf1{\colortbl;\red200\green0\blue0;\red0\green0\blue160;})"
        R"(plain {\b bold {\i bolditalic} boldagain} \ul under\ulnone  \strike struck\strike0 )"
        R"(\fs36 big\fs0  normal \cf1 red\cf0  \cf2\highlight1 bluehl\plain  reset})",
        document));
    EXPECT_FALSE(FormatOf(document, "plain").font().bold());
    EXPECT_TRUE(FormatOf(document, "bold").font().bold());
    EXPECT_TRUE(FormatOf(document, "bolditalic").font().italic());
    EXPECT_TRUE(FormatOf(document, "bolditalic").font().bold());
    EXPECT_TRUE(FormatOf(document, "boldagain").font().bold());
    EXPECT_FALSE(FormatOf(document, "boldagain").font().italic());
    EXPECT_TRUE(FormatOf(document, "under").fontUnderline());
    EXPECT_FALSE(FormatOf(document, "struck").fontUnderline());
    EXPECT_TRUE(FormatOf(document, "struck").fontStrikeOut());
    // \fs counts half-points, so \fs36 gives 18 points, and \fs0 removes the size instead of
    // setting zero.
    EXPECT_DOUBLE_EQ(FormatOf(document, "big").fontPointSize(), 18.0);
    EXPECT_FALSE(FormatOf(document, "normal").hasProperty(QTextFormat::FontPointSize));
    EXPECT_EQ(FormatOf(document, "red").foreground().color(), QColor(200, 0, 0));
    EXPECT_FALSE(FormatOf(document, "normal").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(FormatOf(document, "bluehl").foreground().color(), QColor(0, 0, 160));
    // \highlight takes its index from the same colour table, so \highlight1 gives the red entry as
    // background.
    EXPECT_EQ(FormatOf(document, "bluehl").background().color(), QColor(200, 0, 0));
    // \plain drops the colour and bold set earlier in the same group.
    EXPECT_FALSE(FormatOf(document, "reset").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(FormatOf(document, "reset").font().bold());
}

TEST(RtfReader, ColourIndexesOutsideTheTableAreAutomatic) {
    QTextDocument document;
    ASSERT_TRUE(
        ReadRtf(R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf9 far \cf-1 negative})", document));
    // An index past the table's end or below zero leaves the colour unset rather than failing the
    // read.
    EXPECT_FALSE(FormatOf(document, "far").hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(FormatOf(document, "negative").hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RtfReader, ParagraphFormatsApplyToTheirOwnParagraph) {
    QTextDocument document;
    ASSERT_TRUE(ReadRtf(
        R"({\rtf1\pard\qc Centre\par\pard\qr Right\par\pard\qj\li720\ri360\fi-240\sb120\sa240 )"
        R"(Justified\par\pard Left})",
        document));
    ASSERT_EQ(document.blockCount(), 4);
    EXPECT_EQ(document.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    const QTextBlockFormat justified = document.findBlockByNumber(2).blockFormat();
    EXPECT_EQ(justified.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_DOUBLE_EQ(justified.leftMargin(), 48.0);  // 720 twips
    // Each margin is the twips value divided by 15: 360 gives 24, -240 gives -16, 120 gives 8 and
    // 240 gives 16.
    EXPECT_DOUBLE_EQ(justified.rightMargin(), 24.0);
    EXPECT_DOUBLE_EQ(justified.textIndent(), -16.0);
    EXPECT_DOUBLE_EQ(justified.topMargin(), 8.0);
    EXPECT_DOUBLE_EQ(justified.bottomMargin(), 16.0);
    // \pard resets the alignment, so the last paragraph returns to left.
    EXPECT_EQ(document.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
}

TEST(RtfReader, DeepNestingIsSkippedNotFollowed) {
    std::string rtf = "{\\rtf1 start";
    // A hundred thousand nested groups are skipped with their text, which drops "deep" and keeps
    // the text on either side.
    rtf += std::string(100000, '{') + "deep" + std::string(100000, '}');
    rtf += " end}";
    EXPECT_EQ(Read(rtf), QStringLiteral("start end"));
}

TEST(RtfReader, ReadsTheProgramsNotices) {
    for (const char* name : {"User Agreement.rtf", "Proper Use.rtf"}) {
        // The notices are read from the source tree, so this test checks the files as they ship.
        QFile file(QStringLiteral(ZORV_SOURCE_DIR "/ui/program-files/") +
                   QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = file.readAll();
        QTextDocument document;
        ASSERT_TRUE(ReadRtf(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), document));
        const QString text = document.toPlainText();
        EXPECT_TRUE(text.contains(QString::fromUtf8("Vocarra® Aptivane Scoring Program"))) << name;
        // A backslash in the output would show that a control word was printed as text.
        EXPECT_FALSE(text.contains(QLatin1Char('\\'))) << name;  // no control word shown as text
        EXPECT_FALSE(text.contains(QLatin1String("Arial"))) << name;
        // The first line of each notice must come out bold.
        EXPECT_TRUE(FormatOf(document, text.section(QLatin1Char('\n'), 0, 0)).font().bold())
            << name;
    }
}

}  // namespace
}  // namespace zorv::ui
