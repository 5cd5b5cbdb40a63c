/*
 * Parses the plain-text help format into a HelpFile and renders a topic's body lines as HTML.
 * ReadHelpFile splits the text with SplitLines and walks the lines once, tracking whether it is
 * before the first topic, inside a topic's Title/Keywords header, or in its body; the first
 * problem stops reading with a one-based line number. TopicHtml turns body lines into headings,
 * paragraphs and lists, passing each line's text through InlineHtml, which handles bold and links
 * and escapes the rest with Escaped. Trim, Folded and IsTopicId are shared by reading, lookup and
 * link checking.
 */
#include "ui/help_file.h"

#include <algorithm>
#include <cctype>

namespace zorv::ui {

namespace {

constexpr std::string_view kMagicLine = "ZORV Help 1";
constexpr std::string_view kTopicMark = "@topic ";
constexpr std::string_view kTitleField = "Title:";
constexpr std::string_view kKeywordsField = "Keywords:";

// Strips spaces and tabs from both ends, and a carriage return from the end only; other whitespace
// stays.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Returns a trimmed copy lowered byte by byte with std::tolower. Both sides of a keyword
// comparison go through it, so " Print " matches "print".
std::string Folded(std::string_view text) {
    std::string folded(Trim(text));
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// An empty id is rejected; otherwise every byte must be alphanumeric, '-' or '_'.
bool IsTopicId(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

// A final newline adds no empty line: "a\nb\n" gives "a" and "b", while "a\n\nb" keeps the blank
// middle line. Empty text gives no lines at all.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One line of body text as HTML: bold spans and links, the rest escaped.
std::string InlineHtml(std::string_view text) {
    std::string out;
    bool bold = false;
    while (!text.empty()) {
        // A "**" toggles bold wherever it appears, even in the middle of a word.
        if (text.substr(0, 2) == "**") {
            out += bold ? "</b>" : "<b>";
            bold = !bold;
            text.remove_prefix(2);
            continue;
        }
        // For "[Open](open-file) rest", close is 5 and end is 16, giving <a
        // href="topic:open-file">Open</a>. The label is escaped but gets no bold handling. If
        // there is no "](" or ")", or the id fails IsTopicId, the '[' is emitted as plain text and
        // scanning resumes after it.
        if (text.front() == '[') {
            const auto close = text.find("](");
            const auto end = close == std::string_view::npos ? close : text.find(')', close);
            if (end != std::string_view::npos &&
                IsTopicId(text.substr(close + 2, end - close - 2))) {
                out += "<a href=\"topic:" + std::string(text.substr(close + 2, end - close - 2)) +
                       "\">" + Escaped(text.substr(1, close - 1)) + "</a>";
                text.remove_prefix(end + 1);
                continue;
            }
        }
        out += Escaped(text.substr(0, 1));
        text.remove_prefix(1);
    }
    // A bold span still open at the end of the line is closed, so the tags stay balanced.
    if (bold) {
        out += "</b>";
    }
    return out;
}

}  // namespace

// Topics are searched in file order, and each topic's keywords in order, so when two topics share
// a keyword the earlier topic wins.
const HelpTopic* HelpFile::FindKeyword(std::string_view keyword) const {
    const std::string wanted = Folded(keyword);
    for (const auto& topic : topics) {
        for (const auto& candidate : topic.keywords) {
            if (Folded(candidate) == wanted) {
                return &topic;
            }
        }
    }
    return nullptr;
}

// Ids are compared exactly, case included.
const HelpTopic* HelpFile::FindTopic(std::string_view id) const {
    const auto found = std::find_if(topics.begin(), topics.end(),
                                    [&](const HelpTopic& topic) { return topic.id == id; });
    return found == topics.end() ? nullptr : &*found;
}

HelpFileReading ReadHelpFile(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);  // a byte-order mark that an editor may add
    }
    const auto lines = SplitLines(text);
    const auto fail = [](std::size_t index, const std::string& what) {
        return HelpFileReading{std::nullopt, "line " + std::to_string(index + 1) + ": " + what};
    };
    // The magic line is compared after trimming, so trailing blanks or a CR are accepted; empty
    // text fails here.
    if (lines.empty() || Trim(lines[0]) != kMagicLine) {
        return fail(0, "a help file begins with \"ZORV Help 1\"");
    }
    HelpFile file;
    // topic points at the back of file.topics. It is re-aimed right after each push_back and used
    // only before the next one, so vector reallocation never leaves it stale.
    HelpTopic* topic = nullptr;
    bool inTopicHeader = false;
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        // The mark includes its trailing space, so a bare "@topic" line does not start a topic.
        if (line.substr(0, kTopicMark.size()) == kTopicMark) {
            const std::string_view id = Trim(line.substr(kTopicMark.size()));
            if (!IsTopicId(id)) {
                return fail(index, "a topic id has only letters, digits, \"-\" and \"_\"");
            }
            if (file.FindTopic(id) != nullptr) {
                return fail(index, "a second topic \"" + std::string(id) + "\"");
            }
            // A topic's missing title is detected only when the next @topic arrives, or after the
            // loop for the last topic.
            if (topic != nullptr && topic->title.empty()) {
                return fail(index, "the topic \"" + topic->id + "\" has no title");
            }
            file.topics.push_back(HelpTopic{std::string(id), {}, {}, {}});
            topic = &file.topics.back();
            inTopicHeader = true;
            continue;
        }
        if (topic == nullptr) {
            // Before the first topic, only Title: lines and blank lines are allowed; a later
            // Title: replaces an earlier one.
            if (line.substr(0, kTitleField.size()) == kTitleField) {
                file.title = Trim(line.substr(kTitleField.size()));
            } else if (!Trim(line).empty()) {
                return fail(index, "text before the first @topic");
            }
            continue;
        }
        // Title: and Keywords: lines may come in any order right after @topic. Keywords lines add
        // up, and a second Title replaces the first.
        if (inTopicHeader) {
            if (line.substr(0, kTitleField.size()) == kTitleField) {
                topic->title = Trim(line.substr(kTitleField.size()));
                continue;
            }
            if (line.substr(0, kKeywordsField.size()) == kKeywordsField) {
                std::string_view rest = line.substr(kKeywordsField.size());
                // Splits on ';' and drops empty pieces: "Keywords: print; ; save;" gives print and
                // save.
                while (!rest.empty()) {
                    const auto end = rest.find(';');
                    const std::string_view keyword = Trim(rest.substr(0, end));
                    if (!keyword.empty()) {
                        topic->keywords.emplace_back(keyword);
                    }
                    if (end == std::string_view::npos) {
                        break;
                    }
                    rest.remove_prefix(end + 1);
                }
                continue;
            }
            // The first other line ends the header. A blank one is dropped; anything else becomes
            // the body's first line, even a later "Title:" line.
            inTopicHeader = false;
            if (Trim(line).empty()) {
                continue;
            }
        }
        topic->body.emplace_back(line);
    }
    if (topic != nullptr && topic->title.empty()) {
        // Reported at the last line, since the last topic runs to the end of the text.
        return fail(lines.size() - 1, "the topic \"" + topic->id + "\" has no title");
    }
    if (file.topics.empty()) {
        return fail(lines.size() - 1, "a help file has at least one @topic");
    }
    // Trailing blank lines are dropped from every body; blank lines inside a body stay and act as
    // paragraph breaks.
    for (auto& each : file.topics) {
        while (!each.body.empty() && Trim(each.body.back()).empty()) {
            each.body.pop_back();
        }
    }
    return {std::move(file), {}};
}

// Blank lines close any open paragraph or list, "== " lines become h3 headings, "- " lines open or
// extend a ul, and other lines join the open paragraph with a space. Lines are trimmed first, so
// indentation has no meaning. The title is escaped but not run through InlineHtml.
std::string TopicHtml(const HelpTopic& topic) {
    std::string html = "<h2>" + Escaped(topic.title) + "</h2>\n";
    bool inParagraph = false;
    bool inList = false;
    const auto close = [&] {
        if (inParagraph) {
            html += "</p>\n";
            inParagraph = false;
        }
        if (inList) {
            html += "</ul>\n";
            inList = false;
        }
    };
    for (const auto& rawLine : topic.body) {
        const std::string_view line = Trim(rawLine);
        if (line.empty()) {
            close();
        } else if (line.substr(0, 3) == "== ") {
            close();
            html += "<h3>" + InlineHtml(line.substr(3)) + "</h3>\n";
        } else if (line.substr(0, 2) == "- ") {
            // A list item after paragraph text ends the paragraph; a paragraph and a list are
            // never open at the same time.
            if (inParagraph) {
                close();
            }
            if (!inList) {
                html += "<ul>\n";
                inList = true;
            }
            html += "<li>" + InlineHtml(line.substr(2)) + "</li>\n";
        } else if (inList) {
            // A line that continues the list item above it.
            html.insert(html.size() - 6, " " + InlineHtml(line));
        } else {
            html += inParagraph ? " " : "<p>";
            inParagraph = true;
            html += InlineHtml(line);
        }
    }
    // Closes whatever is still open at the end of the body.
    close();
    return html;
}

}  // namespace zorv::ui
