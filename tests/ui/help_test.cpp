/*
 * Tests the help reader and the help viewer. HelpTopics turns CommonMark text into a title, taken
 * from the first level-one heading, and a list of topics, one per level-two heading, each with its
 * rendered HTML and an anchor; it also finds topics by keyword or by anchor. HelpViewer reads a
 * file, shows one HelpWindow with a topic list and a text browser, follows in-help links and
 * reports problems inside that window. The viewer tests run against a temporary folder holding the
 * program's real help file and a small Markdown file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextList>

#include "tests/support/find_file_stand_in.h"
#include "tests/support/temp_dir.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"

namespace zorv::ui {
namespace {

// Reads the help file from the source tree as raw bytes. A failed open is recorded as a test
// failure, and readAll then yields an empty string, so the caller sees a help with no title and no
// topics.
std::string ProgramHelpFile() {
    QFile file(QStringLiteral(ZORV_SOURCE_DIR "/ui/program-files/Help.hlp"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

// Keeps the topics' order, so one QStringList comparison checks both which topics were found and
// their sequence.
QStringList Titles(const HelpTopics& help) {
    QStringList titles;
    for (const auto& topic : help.Topics()) {
        titles << topic.title;
    }
    return titles;
}

// Renders the topic's HTML and returns only its visible text, so the checks do not depend on
// markup. Each block becomes one line, and soft line breaks inside a paragraph become spaces: "One
// *paragraph*\ngoing on." reads "One paragraph going on.".
QString PlainText(const HelpTopic& topic) {
    QTextDocument document;
    document.setHtml(topic.html);
    return document.toPlainText();
}

// The links of a topic as the browser shows it, by their targets.
QStringList Links(const QTextDocument& document) {
    QStringList links;
    // Walks every fragment of every block. Only fragments with a non-empty href count, so heading
    // anchors without a target are skipped. A link split into several fragments would be listed
    // once per fragment.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                links << format.anchorHref();
            }
        }
    }
    return links;
}

// The text before the first heading and the body of a level-one heading belong to no topic. The
// later "# Another Title" does not replace the title, and the setext underline "------" makes a
// level-two heading just as "##" does.
TEST(HelpTopics, TopicsAreTheLevelTwoHeadingsOfTheCommonMarkText) {
    const auto help = HelpTopics::Read(
        QStringLiteral("Text before any heading.\n\n"
                       "# The Help\n\nAn introduction that no topic shows.\n\n"
                       "## First\n\nOne *paragraph*\ngoing on.\n\n### Inside\n\n- a\n- b\n\n"
                       "```\n## not a heading\n```\n\n"
                       "Second topic\n------------\n\nIts text.\n\n"
                       "# Another Title\n\nNot in any topic.\n\n"
                       "## Third <b>x</b>\n"));
    EXPECT_EQ(help.Title(), QStringLiteral("The Help"));
    EXPECT_EQ(Titles(help), (QStringList{QStringLiteral("First"), QStringLiteral("Second topic"),
                                         QStringLiteral("Third <b>x</b>")}));
    ASSERT_EQ(help.Topics().size(), 3u);
    // A topic runs from its heading up to the next heading of level 1 or 2;
    // a "##" line in a code block is text.
    EXPECT_EQ(PlainText(help.Topics()[0]),
              QStringLiteral("First\nOne paragraph going on.\nInside\na\nb\n## not a heading"));
    EXPECT_EQ(PlainText(help.Topics()[1]), QStringLiteral("Second topic\nIts text."));
    // Worked anchor: "Third <b>x</b>" is lowercased, its "<", ">" and "/" are dropped to give
    // "third bxb", and the blank becomes a hyphen.
    EXPECT_EQ(help.Topics()[2].anchor, QStringLiteral("third-bxb"));

    // A file with only a level-one heading has a title but no topics. Empty input has neither.
    EXPECT_TRUE(HelpTopics::Read(QStringLiteral("# Only a title\n\ntext\n")).Topics().empty());
    EXPECT_TRUE(HelpTopics::Read(QString()).Title().isEmpty());
}

// Traced cases: blanks at either end are trimmed first, and letters are lowercased, including
// non-ASCII ones. Punctuation other than "-" and "_" is dropped, and each remaining blank becomes
// its own hyphen. So "File > Export" keeps two blanks around the removed ">" and yields
// "file--export".
TEST(HelpTopics, AnchorsAreMadeAsGitHubMakesThem) {
    const struct {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Getting Started", "getting-started"},
        {"  Where Reports Are Saved ", "where-reports-are-saved"},
        {"File > Export Scores\u2026", "file--export-scores"},
        {"Print & Save (1.doc)", "print--save-1doc"},
        {"snake_case and-dash", "snake_case-and-dash"},
        {"\u00dcber Gr\u00f6\u00dfe", "\u00fcber-gr\u00f6\u00dfe"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(HeadingAnchor(QString::fromUtf8(each.heading)), QString::fromUtf8(each.anchor))
            << each.heading;
    }
}

// FindKeyword ignores case and blanks at either end, but it needs the whole title: "First" does
// not find "First One". With the twins "Second" and "second", the earlier topic wins. FindAnchor,
// by contrast, matches exactly and is case-sensitive.
TEST(HelpTopics, KeywordsAreHeadingsMatchedWithoutRegardToCaseOrBlanks) {
    const auto help = HelpTopics::Read(
        QStringLiteral("## First One\n\n## Second\n\n## second\n\nthe later twin\n"));
    ASSERT_NE(help.FindKeyword(QStringLiteral("  FIRST one ")), nullptr);
    EXPECT_EQ(help.FindKeyword(QStringLiteral("  FIRST one "))->title, QStringLiteral("First One"));
    EXPECT_EQ(help.FindKeyword(QStringLiteral("SECOND")), &help.Topics()[1]);
    EXPECT_EQ(help.FindKeyword(QStringLiteral("First")), nullptr);
    EXPECT_EQ(help.FindAnchor(QStringLiteral("first-one")), &help.Topics()[0]);
    EXPECT_EQ(help.FindAnchor(QStringLiteral("First-One")), nullptr);
}

// Checks the shipped help file itself: its title, the two keywords that the program asks for, and
// that the text of particular topics mentions the points the program relies on.
TEST(HelpTopics, TheProgramsHelpHasBothKeywordsAndEveryLinkLeadsToATopic) {
    const auto help = HelpTopics::Read(QString::fromStdString(ProgramHelpFile()));
    EXPECT_EQ(help.Title(), QString::fromUtf8("Vocarra® Aptivane Scoring Program Help"));
    const HelpTopic* contents = help.FindKeyword(QStringLiteral("Contents"));
    ASSERT_NE(contents, nullptr);
    const HelpTopic* start = help.FindKeyword(QStringLiteral("Getting Started"));
    ASSERT_NE(start, nullptr);
    // Getting Started tells the four steps from a file to the reports.
    const QString steps = PlainText(*start);
    for (const char* step : {"Open an examinee information file", "Choose the examinees",
                             "Choose the output", "Create the reports", "Create Score Reports",
                             "Select All", "Print & Save", "shows it in LibreOffice Writer"}) {
        EXPECT_TRUE(steps.contains(QLatin1String(step))) << step;
    }
    // The contents list every other topic, and every link names a topic.
    QTextDocument document;
    document.setHtml(contents->html);
    // One link per topic other than the contents topic, so an extra, missing or repeated link in
    // the contents changes the count. The cast matches qsizetype against the unsigned size().
    EXPECT_EQ(Links(document).size(), static_cast<qsizetype>(help.Topics().size() - 1));
    for (const auto& topic : help.Topics()) {
        document.setHtml(topic.html);
        for (const QString& link : Links(document)) {
            // ASSERT stops the whole test at the first link that leaves the help, since such a
            // link cannot be looked up as an anchor.
            ASSERT_TRUE(link.startsWith(QLatin1Char('#'))) << link.toStdString();
            EXPECT_NE(help.FindAnchor(link.mid(1)), nullptr)
                << topic.title.toStdString() << ": " << link.toStdString();
        }
    }
    // What a file's reading checks, and that names and dates are not checked.
    const HelpTopic* checks =
        help.FindKeyword(QStringLiteral("What Is Checked When a File Is Read"));
    ASSERT_NE(checks, nullptr);
    const QString checked = PlainText(*checks);
    for (const char* point : {"ID", "first and last sheets", "test form", "Nothing else is checked",
                              "blank name", "impossible test date", "is accepted"}) {
        EXPECT_TRUE(checked.contains(QLatin1String(point))) << point;
    }
    // These words are searched in the raw file bytes, not only in a topic's rendered text, so they
    // must not appear anywhere in the file.
    for (const char* other : {"word processor", "Microsoft", "missing name"}) {
        EXPECT_EQ(ProgramHelpFile().find(other), std::string::npos) << other;
    }
}

// A help file of two topics that uses the Markdown the browser must show.
constexpr char kSmallHelp[] =
    "# Small Help\n\n"
    "## Contents\n\n"
    "Read **this** first.\n\n"
    "- [The other topic](#other-topic)\n"
    "- [Nowhere](#no-such-topic) and [a web page](https://example.com/)\n\n"
    "1. one\n2. two\n\n"
    "## Other Topic\n\n"
    "### A heading inside\n\n"
    "Back to the [contents](#contents).\n";

// Each test gets a fresh folder holding the program's help as "Help.hlp" and the small help as
// "small.md". The viewer is built with a finder that ignores case, so a request for "help.hlp"
// opens "Help.hlp".
class HelpViewerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Write("Help.hlp", ProgramHelpFile());
        folder.Write("small.md", kSmallHelp);
    }
    QString HelpPath(const char* name) const {
        return QString::fromStdString((folder.path() / name).string());
    }
    // Assumes a window exists. Every test calls it only after ShowKeyword, which leaves a window
    // even when it fails.
    QString Shown() { return viewer.Window()->Browser().toPlainText(); }

    // Clicks the link whose target is `href` in the topic shown.
    void ClickLink(const QString& href) {
        QTextBrowser& browser = viewer.Window()->Browser();
        const QTextDocument& document = *browser.document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // Takes the first fragment whose target matches. A missing link records a failure
                // but lets the test go on.
                if (it.fragment().charFormat().anchorHref() == href) {
                    QTextCursor cursor(browser.document());
                    // Placing the cursor one character into the fragment puts its rectangle inside
                    // the link rather than on the boundary with the preceding text. cursorRect is
                    // in viewport coordinates, which is why the click goes to the viewport.
                    cursor.setPosition(it.fragment().position() + 1);
                    const QPoint at = browser.cursorRect(cursor).center();
                    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, at);
                    return;
                }
            }
        }
        ADD_FAILURE() << "no link to " << href.toStdString();
    }

    testing::TempDir folder;
    HelpViewer viewer{testing::FindFileIgnoringCase};
};

TEST_F(HelpViewerTest, ShowsTheTopicsRenderedFromCommonMark) {
    // The keyword is given in lower case, but the topic "Contents" is found, because FindKeyword
    // ignores case.
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("small.md"), QStringLiteral("contents")));
    HelpWindow* window = viewer.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Small Help"));
    EXPECT_EQ(window->TopicList().count(), 2);
    EXPECT_EQ(Shown(), QStringLiteral("Contents\nRead this first.\nThe other topic\nNowhere and a "
                                      "web page\none\ntwo"));

    // The heading, the bold words, both lists and the links, as Qt's
    // Markdown reader made them.
    const QTextDocument& document = *window->Browser().document();
    const QTextBlock heading = document.begin();
    EXPECT_EQ(heading.blockFormat().headingLevel(), 2);
    const QTextBlock paragraph = heading.next();
    EXPECT_EQ(paragraph.blockFormat().headingLevel(), 0);
    EXPECT_EQ(paragraph.begin().fragment().text(), QStringLiteral("Read "));
    // The paragraph's second fragment is "this", which comes from "**this**" and so has a heavier
    // weight than normal.
    EXPECT_GT((++paragraph.begin()).fragment().charFormat().fontWeight(), QFont::Normal);
    const QTextBlock firstItem = paragraph.next();
    ASSERT_NE(firstItem.textList(), nullptr);
    EXPECT_EQ(firstItem.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(firstItem.textList()->count(), 2);
    // The first next() reaches the second bullet item, and the second next() reaches the first
    // numbered item.
    const QTextBlock numbered = firstItem.next().next();
    ASSERT_NE(numbered.textList(), nullptr);
    EXPECT_EQ(numbered.textList()->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(Links(document),
              (QStringList{QStringLiteral("#other-topic"), QStringLiteral("#no-such-topic"),
                           QStringLiteral("https://example.com/")}));

    // Following a link shows its topic; Back and Forward go through them.
    ClickLink(QStringLiteral("#other-topic"));
    EXPECT_EQ(Shown(), QStringLiteral("Other Topic\nA heading inside\nBack to the contents."));
    // This reads the document reference taken before the click again, relying on the browser
    // keeping its one document while topics change.
    EXPECT_EQ(document.begin().next().blockFormat().headingLevel(), 3);
    ClickLink(QStringLiteral("#contents"));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));
    window->Browser().backward();
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Other Topic\n")));
    window->Browser().backward();
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));
    // The history is Contents, Other Topic, Contents, and two steps back reach its start.
    EXPECT_FALSE(window->Browser().isBackwardAvailable());
    window->Browser().forward();
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Other Topic\n")));
    // This returns to the start of the history, so the check below proves that the dead link and
    // the outside link neither changed the topic nor added a history entry.
    window->Browser().backward();

    // A link to no topic, or outside the help, leaves the topic shown.
    ClickLink(QStringLiteral("#no-such-topic"));
    ClickLink(QStringLiteral("https://example.com/"));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));
    EXPECT_FALSE(window->Browser().isBackwardAvailable());

    // The topic list shows a topic too.
    window->TopicList().itemClicked(window->TopicList().item(1));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Other Topic\n")));
}

TEST_F(HelpViewerTest, ShowsTheProgramsTopicsByTheirKeywords) {
    // The program asks for "help.hlp"; the file is found whatever its case.
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Getting Started")));
    HelpWindow* window = viewer.Window();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vocarra® Aptivane Scoring Program Help"));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Getting Started\n")));
    EXPECT_EQ(window->TopicList().item(0)->text(), QStringLiteral("Contents"));

    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
    // A second request reuses the open window instead of opening another.
    EXPECT_EQ(viewer.Window(), window);  // one help window
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));
    ClickLink(QStringLiteral("#exiting-the-program"));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Exiting the Program\n")));
}

TEST_F(HelpViewerTest, OpensCentredOverItsOwnerAndStaysWhereTheUserPutsIt) {
    // Off the screen's centre, with room for the window around it (the
    // offscreen screen is 800 pixels square).
    QWidget owner;
    owner.setGeometry(30, 50, 720, 560);
    owner.show();
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents"), &owner));
    HelpWindow* window = viewer.Window();
    // The window's own area over the owner's, so that their frames, alike, are too.
    EXPECT_EQ(window->geometry().center(), owner.geometry().center());
    EXPECT_TRUE(window->isVisible());

    // A later request on an open window keeps the position the user chose. Centring happens only
    // when a window is opened.
    window->move(10, 20);
    const QPoint moved = window->pos();
    ASSERT_TRUE(
        viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Getting Started"), &owner));
    EXPECT_EQ(window->pos(), moved);
    window->close();
    // Closing deletes the window later. Flushing the deferred deletes clears the viewer's pointer,
    // so the next request opens a new window and centres it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An owner near the screen's corner: the window stays on the screen.
    const QRect screen = owner.screen()->availableGeometry();
    // Centring over this owner in the screen's corner would push the window past the edge. The
    // expected result is clamped so that its bottom-right corner sits exactly on the available
    // area's bottom-right.
    owner.setGeometry(screen.right() - 300, screen.bottom() - 200, 300, 200);
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents"), &owner));
    EXPECT_TRUE(screen.contains(viewer.Window()->geometry()))
        << viewer.Window()->geometry().x() << "," << viewer.Window()->geometry().y();
    EXPECT_EQ(viewer.Window()->geometry().bottomRight(), screen.bottomRight());
}

TEST_F(HelpViewerTest, TheTopicListShowsEveryTitleWhole) {
    const QFont original = QApplication::font();
    for (const int points : {10, 11, 14}) {
        QFont font = original;
        font.setPointSize(points);
        QApplication::setFont(font);
        // A fresh viewer is created for each size, so its window is laid out with the application
        // font just set.
        HelpViewer fresh{testing::FindFileIgnoringCase};
        ASSERT_TRUE(fresh.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
        QListWidget& list = fresh.Window()->TopicList();
        // Waiting for exposure lets the layout settle before the scroll bar and widths are read.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fresh.Window()));
        EXPECT_FALSE(list.horizontalScrollBar()->isVisible()) << points;
        for (int row = 0; row < list.count(); ++row) {
            const int needed = list.fontMetrics().horizontalAdvance(list.item(row)->text());
            EXPECT_LE(needed, list.viewport()->width())
                << points << ": " << list.item(row)->text().toStdString();
        }
    }
    // The font is restored only when every assertion above passed.
    QApplication::setFont(original);
}

TEST_F(HelpViewerTest, EscapeClosesTheWindowWhereverTheFocusIs) {
    for (const bool inList : {false, true}) {
        ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
        HelpWindow* window = viewer.Window();
        // The window is made active first, so that Escape is handled as it would be in normal use.
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* target = inList ? static_cast<QWidget*>(&window->TopicList())
                                 : static_cast<QWidget*>(&window->Browser());
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << inList;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // In the second pass the viewer opens a new window, because the first one was deleted
        // here.
        EXPECT_EQ(viewer.Window(), nullptr) << inList;
    }
}

// ShowKeyword returns false in each failing case but still leaves a window that shows the message.
TEST_F(HelpViewerTest, TellsAMissingFileOrKeywordInItsWindow) {
    const QString missing = HelpPath("nothing.hlp");
    EXPECT_FALSE(viewer.ShowKeyword(missing, QStringLiteral("Contents")));
    EXPECT_EQ(Shown(), QStringLiteral("The help file '%1' was not found.").arg(missing));
    EXPECT_EQ(viewer.Window()->TopicList().count(), 0);

    EXPECT_FALSE(viewer.ShowKeyword(HelpPath("small.md"), QStringLiteral("Getting Started")));
    EXPECT_EQ(Shown(), QStringLiteral("The help file '%1' has no topic with the keyword "
                                      "'Getting Started'.")
                           .arg(HelpPath("small.md")));
    // When the keyword is missing, the file's topics are still listed and can be opened from the
    // list.
    EXPECT_EQ(viewer.Window()->TopicList().count(), 2);  // the topics can still be read
    viewer.Window()->TopicList().itemClicked(viewer.Window()->TopicList().item(0));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));

    // A file that holds no topic at all.
    folder.Write("plain.hlp", "Just some text.\n");
    // A file without any level-two heading gives the missing-keyword message, not a message of its
    // own.
    EXPECT_FALSE(viewer.ShowKeyword(HelpPath("plain.hlp"), QStringLiteral("Contents")));
    EXPECT_EQ(Shown(), QStringLiteral("The help file '%1' has no topic with the keyword "
                                      "'Contents'.")
                           .arg(HelpPath("plain.hlp")));
    EXPECT_EQ(viewer.Window()->TopicList().count(), 0);

    // After a problem the topic asked for is shown again, even the one shown before it.
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("small.md"), QStringLiteral("Contents")));
    EXPECT_TRUE(Shown().startsWith(QLatin1String("Contents\n")));
}

TEST_F(HelpViewerTest, QuitHelpClosesTheWindowOfThatFileOnly) {
    // Nothing open: nothing to let go of.
    EXPECT_EQ(QuitHelp(viewer, "Help.hlp"), 0);

    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
    EXPECT_EQ(QuitHelp(viewer, "Other.hlp"), 0);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_TRUE(viewer.Window()->isVisible());

    // The name differs in case from the path asked for, yet the window counts as that file's
    // window.
    EXPECT_EQ(QuitHelp(viewer, "Help.hlp"), 1);
    // Lets the pending close events run, and then the deferred delete, before checking that the
    // viewer's pointer is cleared.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer.Window(), nullptr);

    // The viewer opens again on the next request.
    EXPECT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Getting Started")));
    EXPECT_TRUE(viewer.Window()->isVisible());
}

}  // namespace
}  // namespace zorv::ui
