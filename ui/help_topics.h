// The program's help file, "Help.hlp": CommonMark text, read with Qt's own
// Markdown reader and cut into topics (docs/help-format.md tells the rules at
// more length):
//
//   # Vocarra® Aptivane Scoring Program Help     the help's title (optional)
//
//   ## Contents                                  a topic: its heading's text is
//                                                its keyword
//   - [Getting Started](#getting-started)        a link to another topic
//
//   ## Getting Started                           the next topic
//   ### 1. Open a file                           a heading inside the topic
//
// A topic is a level-2 heading and everything up to the next heading of level
// 1 or 2.  The program asks for a topic by its keyword, the heading's text,
// compared without regard to case; a link names a topic by its anchor, the
// heading's text made into a "#fragment" the way GitHub makes one.
#pragma once

#include <QString>
#include <QTextDocument>
#include <vector>

namespace zorv::ui {

struct HelpTopic {
    QString title;   // the heading's text, its keyword
    QString anchor;  // what a link names after "#"
    QString html;    // the heading and the topic's text, as Qt's Markdown reader made them
};

class HelpTopics {
  public:
    // Reads the text of a help file.  Every text is CommonMark, so reading
    // cannot fail; a file without level-2 headings has no topics.
    static HelpTopics Read(const QString& markdown);

    // The text of the file's first level-1 heading, or empty.
    const QString& Title() const { return title_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }

    // The first topic whose keyword is `keyword`, ignoring case and
    // surrounding blanks, or nullptr.
    const HelpTopic* FindKeyword(const QString& keyword) const;
    // The first topic with this anchor, or nullptr.
    const HelpTopic* FindAnchor(const QString& anchor) const;

  private:
    QString title_;
    std::vector<HelpTopic> topics_;
};

// The anchor of a heading's text: letters and digits in lower case, blanks
// turned into "-", "-" and "_" kept, anything else left out ("Where Reports
// Are Saved" gives "where-reports-are-saved").
QString HeadingAnchor(const QString& heading);

// The Markdown a help file is read as: CommonMark, with raw HTML shown as the
// text it is.
QTextDocument::MarkdownFeatures HelpMarkdownFeatures();

}  // namespace zorv::ui
