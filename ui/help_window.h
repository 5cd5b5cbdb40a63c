// The help viewer: a window of ours that shows the topics of a help file
// written in CommonMark (see help_topics.h), one topic at a time, through
// Qt's own Markdown reader.  The program asks it for the topic that carries a
// keyword and tells it when it no longer needs a help file; it never waits
// for the window.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ui/help_topics.h"
#include "ui/program_folder.h"

class QListWidget;
class QPushButton;

namespace zorv::ui {

inline constexpr char kHelpWindowTitle[] = "Help";

// What the viewer shows when it cannot serve a request; "%1" is the help
// file's path, "%2" the keyword or what the system said.
inline constexpr char kHelpFileNotFound[] = "The help file '%1' was not found.";
inline constexpr char kHelpFileUnreadable[] = "The help file '%1' cannot be read: %2.";
inline constexpr char kHelpKeywordNotFound[] =
    "The help file '%1' has no topic with the keyword '%2'.";

// The topic's address in the browser's history.
QUrl TopicUrl(const HelpTopic& topic);

// Shows one topic at a time.  A link to "#anchor" (or a topic's address)
// shows that topic and goes into the Back/Forward history; a link to
// anything else does nothing, so a topic never loads anything from outside
// the help file.
class HelpBrowser : public QTextBrowser {
  public:
    explicit HelpBrowser(QWidget* parent);
    void SetTopics(const HelpTopics* topics) { topics_ = topics; }
    QVariant loadResource(int type, const QUrl& name) override;

  protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

  private:
    const HelpTopic* TopicOf(const QUrl& url) const;

    const HelpTopics* topics_ = nullptr;
};

class HelpWindow : public QWidget {
  public:
    HelpWindow();

    void ShowFile(const QString& path, const HelpTopics& topics, const HelpTopic& topic);
    void ShowProblem(const QString& path, const QString& text, const HelpTopics* topics);

    // Places the window centred over `owner`, on the owner's screen.
    void CentreOver(const QWidget& owner);

    QString Path() const { return path_; }
    HelpBrowser& Browser() { return *browser_; }
    QListWidget& TopicList() { return *topics_; }

  private:
    // Lists the topics, the list made wide enough for the longest title.
    void FillTopicList(const HelpTopics* topics);

    QString path_;
    HelpBrowser* browser_;
    QListWidget* topics_;
    QPushButton* backButton_;
    QPushButton* forwardButton_;
    QPushButton* contentsButton_;
};

class HelpViewer {
  public:
    explicit HelpViewer(FindFile findFile);
    ~HelpViewer();

    // Opens the help window on the topic of `helpFilePath` that carries
    // `keyword`.  A window that was closed opens centred over `owner` (when
    // given); an open one stays where it is.  A missing file, a file it
    // cannot read or a keyword that no topic carries is told in the help
    // window itself.  Returns true when the topic is shown.
    bool ShowKeyword(const QString& helpFilePath, const QString& keyword,
                     const QWidget* owner = nullptr);

    // The program no longer needs the help file `helpFileName` (a bare name
    // or a path, compared by its file name without regard to case): the help
    // window closes when it shows that file.  Returns 1 when it let go of the
    // file, 0 when it was not showing it.
    int Quit(const QString& helpFileName);

    // The application's help file, as start-up sets it.
    void SetApplicationHelpFile(const QString& path) { applicationHelpFile_ = path; }
    QString ApplicationHelpFile() const { return applicationHelpFile_; }

    // The help window, or nothing while it is closed.
    HelpWindow* Window() const { return window_; }

  private:
    HelpWindow& EnsureWindow();

    FindFile findFile_;
    std::optional<HelpTopics> topics_;
    QPointer<HelpWindow> window_;
    QString applicationHelpFile_;
};

// Tells the help viewer that the program no longer needs `helpFileName`;
// returns the viewer's answer (see HelpViewer::Quit).
int QuitHelp(HelpViewer& viewer, const std::string& helpFileName);

}  // namespace zorv::ui
