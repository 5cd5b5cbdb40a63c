/*
 * Implements the help viewer. HelpViewer reads a help file located through its FindFile function,
 * keeps the parsed HelpTopics, and drives one HelpWindow that it creates on demand. The window
 * lists the topic titles, each list item carrying its topic:<anchor> URL. It shows topics in a
 * HelpBrowser whose doSetSource and loadResource answer only topic URLs, serving each topic's
 * stored HTML. The browser holds a plain pointer to the viewer's topics, so those topics must stay
 * alive while the window can show them.
 */
#include "ui/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/program_texts.h"

namespace zorv::ui {

namespace {

constexpr char kTopicScheme[] = "topic";

// Room beside the longest title in the topic list, in pixels.
constexpr int kTopicListMargin = 8;

QString ProblemHtml(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

// For the anchor "getting-started" this gives "topic:getting-started", the form every history
// entry takes.
QUrl TopicUrl(const HelpTopic& topic) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kTopicScheme));
    url.setPath(topic.anchor);
    return url;
}

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // With openLinks on, a clicked link goes through setSource and so through doSetSource below;
    // external links are not opened with the desktop's services.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

const HelpTopic* HelpBrowser::TopicOf(const QUrl& url) const {
    if (topics_ == nullptr) {
        return nullptr;
    }
    // A link "#anchor" arrives resolved against the topic shown.
    if (url.hasFragment()) {
        // The fragment is tried before the scheme, so "topic:contents#getting-started" names
        // getting-started, not contents.
        return topics_->FindAnchor(url.fragment());
    }
    if (url.scheme() == QLatin1String(kTopicScheme)) {
        return topics_->FindAnchor(url.path());
    }
    return nullptr;
}

// A URL that names no topic is ignored, leaving the shown topic and the history as they are. A
// known URL is rewritten to its topic URL before the base class loads it through loadResource and
// records it in the history.
void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType /*type*/) {
    if (const HelpTopic* topic = TopicOf(name)) {
        QTextBrowser::doSetSource(TopicUrl(*topic), QTextDocument::HtmlResource);
    }
}

// Only HTML requests for known topics get content; every other request, images included, returns
// an empty QVariant and loads nothing.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource) {
        if (const HelpTopic* topic = TopicOf(name)) {
            return topic->html;
        }
    }
    return {};
}

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing deletes the window, which clears the viewer's QPointer, so the next request builds a
    // fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kHelpWindowTitle));
    resize(760, 520);

    backButton_ = new QPushButton(tr("&Back"), this);
    forwardButton_ = new QPushButton(tr("&Forward"), this);
    contentsButton_ = new QPushButton(tr("&Contents"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addStretch();

    auto* splitter = new QSplitter(this);
    topics_ = new QListWidget(splitter);
    // A list made narrower by the user scrolls rather than cutting titles.
    topics_->setTextElideMode(Qt::ElideNone);
    topics_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    browser_ = new HelpBrowser(splitter);
    // The list keeps its width when the window grows, and the browser takes the extra space.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // Back and Forward start disabled, then follow the browser's history signals.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);
    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
    // Both activation and a single click open the URL stored in the item.
    connect(topics_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(topics_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(contentsButton_, &QPushButton::clicked, this, [this] {
        // Contents means the first listed topic, which is the first level-2 heading in the file.
        if (topics_->count() > 0) {
            browser_->setSource(topics_->item(0)->data(Qt::UserRole).toUrl());
        }
    });
}

void HelpWindow::FillTopicList(const HelpTopics* topics) {
    topics_->clear();
    // The browser keeps this pointer; with null it can resolve no link, and Contents is disabled.
    browser_->SetTopics(topics);
    contentsButton_->setEnabled(topics != nullptr && !topics->Topics().empty());
    if (topics == nullptr) {
        return;
    }
    for (const auto& topic : topics->Topics()) {
        auto* item = new QListWidgetItem(topic.title, topics_);
        item->setData(Qt::UserRole, TopicUrl(topic));
    }
    // Wide enough for the longest title, with room for a vertical scroll bar
    // should the window be made short.
    topics_->setMinimumWidth(topics_->sizeHintForColumn(0) + 2 * topics_->frameWidth() +
                             topics_->verticalScrollBar()->sizeHint().width() + kTopicListMargin);
}

void HelpWindow::ShowFile(const QString& path, const HelpTopics& topics, const HelpTopic& topic) {
    path_ = path;
    FillTopicList(&topics);
    // The file's level-1 heading, when present, titles the window; otherwise the generic "Help" is
    // used.
    setWindowTitle(topics.Title().isEmpty() ? QString::fromUtf8(kHelpWindowTitle) : topics.Title());
    browser_->setSource(TopicUrl(topic), QTextDocument::HtmlResource);
}

void HelpWindow::ShowProblem(const QString& path, const QString& text, const HelpTopics* topics) {
    path_ = path;
    FillTopicList(topics);
    // History is cleared so that Back and Forward cannot lead to pages from before the problem.
    browser_->clearHistory();
    browser_->setHtml(ProblemHtml(text));
}

void HelpWindow::CentreOver(const QWidget& owner) {
    // The layout's minimum size takes effect first, so that the size centred
    // is the size shown.
    layout()->activate();
    // The window's own area is centred over the owner's: the frames, which
    // the window manager may add only once the window is shown, are alike.
    QRect place(QPoint(), size());
    place.moveCenter(owner.geometry().center());
    if (const QScreen* screen = owner.screen()) {
        // Kept on the owner's screen, its title bar within reach.
        const QRect screenArea = screen->availableGeometry();
        // Right and bottom are pulled in first, then left and top, so a window larger than the
        // screen keeps its top-left corner on screen. On a screen 1920 wide, a 760-wide window
        // centred at x 1900 would span 1521 to 2280, and is moved to 1160 to 1919.
        place.moveRight(std::min(place.right(), screenArea.right()));
        place.moveBottom(std::min(place.bottom(), screenArea.bottom()));
        place.moveLeft(std::max(place.left(), screenArea.left()));
        place.moveTop(std::max(place.top(), screenArea.top()));
    }
    setGeometry(place);
}

HelpViewer::HelpViewer(FindFile findFile) : findFile_(std::move(findFile)) {}

HelpViewer::~HelpViewer() {
    // data() is null once the window has closed and deleted itself, and deleting null does
    // nothing.
    delete window_.data();
}

HelpWindow& HelpViewer::EnsureWindow() {
    if (window_ == nullptr) {
        // With no parent, the window is top-level and is owned through this pointer and its own
        // delete-on-close.
        window_ = new HelpWindow;
    }
    return *window_;
}

bool HelpViewer::ShowKeyword(const QString& helpFilePath, const QString& keyword,
                             const QWidget* owner) {
    HelpWindow& window = EnsureWindow();
    // An empty FindFile is treated like a file that was not found.
    const auto found = findFile_ ? findFile_(helpFilePath.toStdString()) : std::nullopt;
    bool shown = false;
    if (!found) {
        // The old topics are dropped and the window is given none, so no stale topic can be listed
        // or opened.
        topics_.reset();
        // The path as requested is recorded, so Quit can still match it by name.
        window.ShowProblem(helpFilePath, QString::fromUtf8(kHelpFileNotFound).arg(helpFilePath),
                           nullptr);
    } else {
        QFile input(QString::fromStdString(*found));
        if (!input.open(QIODevice::ReadOnly)) {
            topics_.reset();
            window.ShowProblem(
                helpFilePath,
                QString::fromUtf8(kHelpFileUnreadable).arg(helpFilePath, input.errorString()),
                nullptr);
        } else {
            // The whole file is decoded as UTF-8 and parsed. Read cannot fail, so only the keyword
            // lookup decides between showing a topic and showing a problem.
            topics_ = HelpTopics::Read(QString::fromUtf8(input.readAll()));
            if (const HelpTopic* topic = topics_->FindKeyword(keyword)) {
                window.ShowFile(QString::fromStdString(*found), *topics_, *topic);
                shown = true;
            } else {
                // Here the topic list stays filled, so the user can still browse the file.
                window.ShowProblem(
                    helpFilePath,
                    QString::fromUtf8(kHelpKeywordNotFound).arg(helpFilePath, keyword), &*topics_);
            }
        }
    }
    // Only a window not yet showing is placed; an open one keeps the place the user gave it.
    if (!window.isVisible() && owner != nullptr) {
        window.CentreOver(*owner);
    }
    // Raising and activating on every call brings an already open window to the front.
    window.show();
    window.raise();
    window.activateWindow();
    return shown;
}

int HelpViewer::Quit(const QString& helpFileName) {
    // No window, or a window that has shown nothing, holds no file to release.
    if (window_ == nullptr || window_->Path().isEmpty()) {
        return 0;
    }
    // Only file names are compared, without regard to case: "docs/HELP.HLP" matches a window
    // showing "data/help.hlp".
    const QString name = QFileInfo(helpFileName.trimmed()).fileName();
    if (QFileInfo(window_->Path()).fileName().compare(name, Qt::CaseInsensitive) != 0) {
        return 0;
    }
    // close() hides the window and, through WA_DeleteOnClose, has it deleted.
    window_->close();
    topics_.reset();
    return 1;
}

// The std::string is read as UTF-8.
int QuitHelp(HelpViewer& viewer, const std::string& helpFileName) {
    return viewer.Quit(QString::fromStdString(helpFileName));
}

}  // namespace zorv::ui
