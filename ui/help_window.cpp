#include "ui/help_window.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>

#include "ui/program_texts.h"

namespace zorv::ui {

namespace {

constexpr char kTopicScheme[] = "topic";

QUrl TopicUrl(const std::string& id) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kTopicScheme));
    url.setPath(QString::fromStdString(id));
    return url;
}

QString ProblemHtml(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped());
}

}  // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    if (type == QTextDocument::HtmlResource && name.scheme() == QLatin1String(kTopicScheme) &&
        file_ != nullptr) {
        if (const HelpTopic* topic = file_->FindTopic(name.path().toStdString())) {
            return QString::fromStdString(TopicHtml(*topic));
        }
        return QStringLiteral("<p>%1</p>").arg(name.path().toHtmlEscaped());
    }
    // Help topics never load anything from outside the help file.
    return {};
}

HelpWindow::HelpWindow() {
    setObjectName(QStringLiteral("HelpWindow"));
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
    browser_ = new HelpBrowser(splitter);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({200, 560});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter);

    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);
    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
    connect(topics_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(topics_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(contentsButton_, &QPushButton::clicked, this, [this] {
        if (topics_->count() > 0) {
            browser_->setSource(topics_->item(0)->data(Qt::UserRole).toUrl());
        }
    });
}

void HelpWindow::FillTopicList(const HelpFile* file) {
    topics_->clear();
    browser_->SetHelpFile(file);
    contentsButton_->setEnabled(file != nullptr);
    if (file == nullptr) {
        return;
    }
    for (const auto& topic : file->topics) {
        auto* item = new QListWidgetItem(QString::fromStdString(topic.title), topics_);
        item->setData(Qt::UserRole, TopicUrl(topic.id));
    }
}

void HelpWindow::ShowFile(const QString& path, const HelpFile& file, const HelpTopic& topic) {
    path_ = path;
    FillTopicList(&file);
    setWindowTitle(file.title.empty() ? QString::fromUtf8(kHelpWindowTitle)
                                      : QString::fromStdString(file.title));
    browser_->setSource(TopicUrl(topic.id), QTextDocument::HtmlResource);
}

void HelpWindow::ShowProblem(const QString& path, const QString& text, const HelpFile* file) {
    path_ = path;
    FillTopicList(file);
    browser_->clearHistory();
    browser_->setHtml(ProblemHtml(text));
}

HelpViewer::HelpViewer(FindFile findFile) : findFile_(std::move(findFile)) {}

HelpViewer::~HelpViewer() {
    delete window_.data();
}

HelpWindow& HelpViewer::EnsureWindow() {
    if (window_ == nullptr) {
        window_ = new HelpWindow;
    }
    return *window_;
}

bool HelpViewer::ShowKeyword(const QString& helpFilePath, const QString& keyword) {
    HelpWindow& window = EnsureWindow();
    const auto found = findFile_ ? findFile_(helpFilePath.toStdString()) : std::nullopt;
    bool shown = false;
    if (!found) {
        file_.reset();
        window.ShowProblem(helpFilePath, QString::fromUtf8(kHelpFileNotFound).arg(helpFilePath),
                           nullptr);
    } else {
        QFile input(QString::fromStdString(*found));
        if (!input.open(QIODevice::ReadOnly)) {
            file_.reset();
            window.ShowProblem(
                helpFilePath,
                QString::fromUtf8(kHelpFileUnreadable).arg(helpFilePath, input.errorString()),
                nullptr);
        } else {
            const QByteArray bytes = input.readAll();
            auto reading = ReadHelpFile(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (!reading.file) {
                file_.reset();
                window.ShowProblem(helpFilePath,
                                   QString::fromUtf8(kHelpFileUnreadable)
                                       .arg(helpFilePath, QString::fromStdString(reading.error)),
                                   nullptr);
            } else {
                file_ = std::move(*reading.file);
                if (const HelpTopic* topic = file_->FindKeyword(keyword.toStdString())) {
                    window.ShowFile(QString::fromStdString(*found), *file_, *topic);
                    shown = true;
                } else {
                    window.ShowProblem(
                        helpFilePath,
                        QString::fromUtf8(kHelpKeywordNotFound).arg(helpFilePath, keyword),
                        &*file_);
                }
            }
        }
    }
    window.show();
    window.raise();
    window.activateWindow();
    return shown;
}

int HelpViewer::Quit(const QString& helpFileName) {
    if (window_ == nullptr || window_->Path().isEmpty()) {
        return 0;
    }
    const QString name = QFileInfo(helpFileName.trimmed()).fileName();
    if (QFileInfo(window_->Path()).fileName().compare(name, Qt::CaseInsensitive) != 0) {
        return 0;
    }
    window_->close();
    file_.reset();
    return 1;
}

int QuitHelp(HelpViewer& viewer, const std::string& helpFileName) {
    return viewer.Quit(QString::fromStdString(helpFileName));
}

}  // namespace zorv::ui
