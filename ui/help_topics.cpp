/*
 * Cuts a Markdown help text into topics using QTextDocument's Markdown reader. Read parses the
 * whole text once, then walks its blocks. The first non-blank level-1 heading becomes the title.
 * Each level-2 heading, together with the blocks up to the next level-1 or level-2 heading,
 * becomes a topic, whose HTML is rebuilt by copying those blocks into a document of their own.
 * Lookups by keyword and by anchor search the topic list in order.
 */
#include "ui/help_topics.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <algorithm>

namespace zorv::ui {

namespace {

constexpr int kTitleLevel = 1;
constexpr int kTopicLevel = 2;

// Zero for blocks that are not headings.
int HeadingLevel(const QTextBlock& block) {
    return block.blockFormat().headingLevel();
}

bool EndsTopic(const QTextBlock& block) {
    const int level = HeadingLevel(block);
    return level == kTitleLevel || level == kTopicLevel;
}

// The blocks from `first` to `last` as a document of their own, in HTML.
QString TopicHtml(const QTextBlock& first, const QTextBlock& last) {
    QTextCursor selection(first);
    // A block's length counts its closing separator, so the -1 stops the selection at the end of
    // the last block's text.
    selection.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    QTextDocument topic;
    QTextCursor cursor(&topic);
    cursor.insertFragment(selection.selection());
    // A copied selection leaves out its first block's format, which makes
    // the topic's heading a heading.
    cursor.movePosition(QTextCursor::Start);
    cursor.setBlockFormat(first.blockFormat());
    return topic.toHtml();
}

}  // namespace

QTextDocument::MarkdownFeatures HelpMarkdownFeatures() {
    return QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectCommonMark) |
           QTextDocument::MarkdownNoHTML;
}

// Each blank becomes its own '-', so "A  B" gives "a--b", and "1. Open a file" gives
// "1-open-a-file".
QString HeadingAnchor(const QString& heading) {
    QString anchor;
    for (const QChar c : heading.trimmed()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            anchor += c.toLower();
        } else if (c.isSpace()) {
            anchor += QLatin1Char('-');
        }
    }
    return anchor;
}

HelpTopics HelpTopics::Read(const QString& markdown) {
    QTextDocument document;
    document.setMarkdown(markdown, HelpMarkdownFeatures());
    HelpTopics help;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = HeadingLevel(block);
        // isEmpty keeps the first heading, but a level-1 heading with only blanks leaves the title
        // empty, so a later one is taken.
        if (level == kTitleLevel && help.title_.isEmpty()) {
            help.title_ = block.text().trimmed();
        }
        if (level != kTopicLevel) {
            continue;
        }
        QTextBlock last = block;
        // Text before the first level-2 heading, and text under a level-1 heading, belongs to no
        // topic.
        while (last.next().isValid() && !EndsTopic(last.next())) {
            last = last.next();
        }
        const QString title = block.text().trimmed();
        help.topics_.push_back(HelpTopic{title, HeadingAnchor(title), TopicHtml(block, last)});
        // Jumping to last makes the loop's next step start at the heading that ended this topic.
        block = last;
    }
    return help;
}

// Titles were trimmed when read, so only the keyword needs trimming.
const HelpTopic* HelpTopics::FindKeyword(const QString& keyword) const {
    const QString wanted = keyword.trimmed();
    const auto found = std::find_if(topics_.begin(), topics_.end(), [&](const HelpTopic& topic) {
        return topic.title.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return found == topics_.end() ? nullptr : &*found;
}

// Exact match; two topics with the same heading share an anchor, and the first one is found.
const HelpTopic* HelpTopics::FindAnchor(const QString& anchor) const {
    const auto found = std::find_if(topics_.begin(), topics_.end(),
                                    [&](const HelpTopic& topic) { return topic.anchor == anchor; });
    return found == topics_.end() ? nullptr : &*found;
}

}  // namespace zorv::ui
