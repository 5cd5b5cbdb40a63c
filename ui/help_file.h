// The program's help file: a plain UTF-8 text file of topics that carry
// keywords, shown by the help window.  The format, which the help window and
// whoever writes the help both follow (docs/help-format.md tells it at more
// length):
//
//   ZORV Help 1                          first line: the format and its version
//   Title: <the help window's title>     optional
//
//   @topic <id>                          starts a topic; id: letters, digits, "-", "_"
//   Title: <the topic's title>           required, right after @topic
//   Keywords: <word>; <word>; ...        optional; how the program asks for the topic
//
//   <body>                               up to the next @topic
//
// In a body, blank lines separate paragraphs; a line "== text" is a heading;
// lines beginning "- " are the items of a list; "**text**" is bold and
// "[text](id)" links to another topic.  Keywords are matched without regard
// to case.  Reading a help file does not need Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::ui {

struct HelpTopic {
    std::string id;
    std::string title;
    std::vector<std::string> keywords;
    std::vector<std::string> body;  // the body's lines, as written
};

struct HelpFile {
    std::string title;
    std::vector<HelpTopic> topics;

    // The first topic that carries `keyword` (ignoring case and surrounding
    // blanks), or nothing.
    const HelpTopic* FindKeyword(std::string_view keyword) const;
    const HelpTopic* FindTopic(std::string_view id) const;
};

struct HelpFileReading {
    std::optional<HelpFile> file;
    std::string error;  // when there is no file: "line N: what is wrong"
};

// Reads the text of a help file.
HelpFileReading ReadHelpFile(std::string_view text);

// The topic's body as HTML (escaped; links as href="topic:<id>").
std::string TopicHtml(const HelpTopic& topic);

}  // namespace zorv::ui
