#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QTest>
#include <fstream>

#include "tests/support/find_file_stand_in.h"
#include "tests/support/temp_dir.h"
#include "ui/help_file.h"
#include "ui/help_window.h"

namespace zorv::ui {
namespace {

std::string ProgramHelpFile() {
    QFile file(QStringLiteral(ZORV_SOURCE_DIR "/ui/program-files/Help.hlp"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

TEST(HelpFile, TheProgramsHelpCarriesTheKeywordsTheProgramAsksFor) {
    const auto reading = ReadHelpFile(ProgramHelpFile());
    ASSERT_TRUE(reading.file) << reading.error;
    const HelpTopic* contents = reading.file->FindKeyword("Contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->title, "Contents");
    const HelpTopic* start = reading.file->FindKeyword("Getting Started");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->title, "Getting Started");
    // Getting Started tells the four steps from a file to the reports.
    const std::string html = TopicHtml(*start);
    for (const char* step :
         {"Open an examinee information file", "Choose the examinees", "Choose the output",
          "Create the reports", "Create Score Reports", "Select All", "Print &amp; Save"}) {
        EXPECT_NE(html.find(step), std::string::npos) << step;
    }
    // The help names the office the program runs.
    EXPECT_NE(html.find("shows it in LibreOffice Writer"), std::string::npos);
    for (const char* other : {"word processor", "Microsoft"}) {
        EXPECT_EQ(ProgramHelpFile().find(other), std::string::npos) << other;
    }
    // Every link leads to a topic of the file.
    for (const auto& topic : reading.file->topics) {
        const std::string body = TopicHtml(topic);
        for (auto at = body.find("topic:"); at != std::string::npos;
             at = body.find("topic:", at + 1)) {
            const auto end = body.find('"', at);
            EXPECT_NE(reading.file->FindTopic(body.substr(at + 6, end - at - 6)), nullptr)
                << topic.id;
        }
    }
}

TEST(HelpFile, KeywordsMatchWithoutRegardToCaseOrBlanks) {
    const auto reading =
        ReadHelpFile("ZORV Help 1\n@topic a\nTitle: A\nKeywords: First One; second\n\nBody\n");
    ASSERT_TRUE(reading.file);
    EXPECT_NE(reading.file->FindKeyword("  FIRST one "), nullptr);
    EXPECT_NE(reading.file->FindKeyword("Second"), nullptr);
    EXPECT_EQ(reading.file->FindKeyword("First"), nullptr);
}

TEST(HelpFile, ReportsWhatIsWrongWithItsLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "line 1: a help file begins with \"ZORV Help 1\""},
        {"Some Help\n@topic a\nTitle: A\n", "line 1: a help file begins with \"ZORV Help 1\""},
        {"ZORV Help 1\nTitle: T\n", "line 2: a help file has at least one @topic"},
        {"ZORV Help 1\nstray text\n@topic a\nTitle: A\n", "line 2: text before the first @topic"},
        {"ZORV Help 1\n@topic a b\nTitle: A\n",
         "line 2: a topic id has only letters, digits, \"-\" and \"_\""},
        {"ZORV Help 1\n@topic a\nTitle: A\n@topic a\nTitle: B\n", "line 4: a second topic \"a\""},
        {"ZORV Help 1\n@topic a\nKeywords: x\n@topic b\nTitle: B\n",
         "line 4: the topic \"a\" has no title"},
        {"ZORV Help 1\n@topic a\nBody\n", "line 3: the topic \"a\" has no title"},
    };
    for (const auto& each : cases) {
        const auto reading = ReadHelpFile(each.text);
        EXPECT_FALSE(reading.file) << each.text;
        EXPECT_EQ(reading.error, each.error) << each.text;
    }
}

TEST(HelpFile, TopicsBecomeEscapedHtml) {
    const auto reading = ReadHelpFile(
        "\xEF\xBB\xBFZORV Help 1\r\n@topic a\r\nTitle: A <&>\r\n\r\n== Head\r\nOne **bold** "
        "line\r\ncontinued.\r\n"
        "\r\n- item [link](b)\r\n  more\r\n- [not a link](bad id) <script>\r\n\r\n@topic "
        "b\r\nTitle: B\r\n");
    ASSERT_TRUE(reading.file) << reading.error;
    EXPECT_EQ(
        TopicHtml(reading.file->topics[0]),
        "<h2>A &lt;&amp;&gt;</h2>\n<h3>Head</h3>\n<p>One <b>bold</b> line continued.</p>\n<ul>\n"
        "<li>item <a href=\"topic:b\">link</a> more</li>\n"
        "<li>[not a link](bad id) &lt;script&gt;</li>\n</ul>\n");
}

class HelpViewerTest : public ::testing::Test {
  protected:
    void SetUp() override { folder.Write("Help.hlp", ProgramHelpFile()); }
    QString HelpPath(const char* name) const {
        return QString::fromStdString((folder.path() / name).string());
    }

    testing::TempDir folder;
    HelpViewer viewer{testing::FindFileIgnoringCase};
};

TEST_F(HelpViewerTest, ShowsTheTopicThatCarriesTheKeyword) {
    // The program asks for "help.hlp"; the file is found whatever its case.
    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Getting Started")));
    HelpWindow* window = viewer.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Vocarra® Aptivane Scoring Program Help"));
    EXPECT_TRUE(window->Browser().toPlainText().startsWith(QLatin1String("Getting Started\n")));
    EXPECT_EQ(window->TopicList().count(), 8);

    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
    EXPECT_EQ(viewer.Window(), window);  // one help window
    EXPECT_TRUE(window->Browser().toPlainText().startsWith(QLatin1String("Contents\n")));
    // Following a link, and back.
    window->Browser().setSource(QUrl(QStringLiteral("topic:exiting")));
    EXPECT_TRUE(window->Browser().toPlainText().startsWith(QLatin1String("Exiting the Program\n")));
    window->Browser().backward();
    EXPECT_TRUE(window->Browser().toPlainText().startsWith(QLatin1String("Contents\n")));
}

TEST_F(HelpViewerTest, TellsAMissingFileOrKeywordInItsWindow) {
    const QString missing = HelpPath("nothing.hlp");
    EXPECT_FALSE(viewer.ShowKeyword(missing, QStringLiteral("Contents")));
    EXPECT_EQ(viewer.Window()->Browser().toPlainText(),
              QStringLiteral("The help file '%1' was not found.").arg(missing));

    EXPECT_FALSE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Nowhere")));
    EXPECT_EQ(viewer.Window()->Browser().toPlainText(),
              QStringLiteral("The help file '%1' has no topic with the keyword 'Nowhere'.")
                  .arg(HelpPath("help.hlp")));
    EXPECT_EQ(viewer.Window()->TopicList().count(), 8);  // the topics can still be read

    folder.Write("broken.hlp", "not a help file");
    EXPECT_FALSE(viewer.ShowKeyword(HelpPath("broken.hlp"), QStringLiteral("Contents")));
    EXPECT_EQ(
        viewer.Window()->Browser().toPlainText(),
        QStringLiteral(
            "The help file '%1' cannot be read: line 1: a help file begins with \"ZORV Help 1\".")
            .arg(HelpPath("broken.hlp")));
}

TEST_F(HelpViewerTest, QuitHelpClosesTheWindowOfThatFileOnly) {
    // Nothing open: nothing to let go of.
    EXPECT_EQ(QuitHelp(viewer, "Help.hlp"), 0);

    ASSERT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Contents")));
    EXPECT_EQ(QuitHelp(viewer, "Other.hlp"), 0);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_TRUE(viewer.Window()->isVisible());

    EXPECT_EQ(QuitHelp(viewer, "Help.hlp"), 1);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewer.Window(), nullptr);

    // The viewer opens again on the next request.
    EXPECT_TRUE(viewer.ShowKeyword(HelpPath("help.hlp"), QStringLiteral("Getting Started")));
    EXPECT_TRUE(viewer.Window()->isVisible());
}

}  // namespace
}  // namespace zorv::ui
