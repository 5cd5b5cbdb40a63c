/*
 * Shows the program's two start-up notices, the user agreement and the proper-use notice, as rich
 * text in a text browser, with one button that switches between them and a continue button. The
 * constructor lays out the controls and calls Load, which shows the user agreement with continue
 * disabled. ToggleSpecialNotices swaps the notices and enables continue when the proper-use notice
 * is first reached; switching back leaves it enabled. Every step runs through WithErrorHandling,
 * so a notice file that cannot be opened or read shows an error message and calls
 * CloseApplication.
 */
#include "ui/notice.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <algorithm>

#include "base/error.h"
#include "ui/fonts.h"
#include "ui/program_texts.h"
#include "ui/rtf_reader.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

namespace {

// Raised when ReadRtf rejects a notice's bytes; WithErrorHandling ignores this number, so the
// window stays as far as it got.
constexpr long kInvalidFileFormat = 321;

// The bytes of a notice file; a file that cannot be opened or read is the
// path/file access error.
QByteArray ReadNoticeFile(const QString& path) {
    QFile file(path);
    // A failed open and a failed read raise the same access error, which WithErrorHandling turns
    // into a message and a program close.
    if (!file.open(QIODevice::ReadOnly)) {
        throw ZorvError(errors::kPathFileAccessError, "Path/File access error");
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ZorvError(errors::kPathFileAccessError, "Path/File access error");
    }
    return bytes;
}

}  // namespace

Notice::Notice(Pointer& pointer, CloseApplicationCall closeApplication, MessageBoxes& messageBoxes,
               FindFile findFile, const QString& programFolder, QWidget* parent)
    : StartupWindow(pointer, std::move(closeApplication), parent),
      messageBoxes_(messageBoxes),
      findFile_(std::move(findFile)),
      programFolder_(programFolder) {
    setObjectName(QStringLiteral("Notice"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(kNoticeTitle));
    setWindowIcon(ProgramIcon(programFolder, pictures::kProgramIcon));
    setFixedSize(Px(8652), Px(7524));

    introductionLabel_ = new QLabel(QString::fromUtf8(kNoticeIntroduction), this);
    introductionLabel_->setObjectName(QStringLiteral("Label2"));
    introductionLabel_->setGeometry(TwipsRect(195, 105, 8280, 810));
    introductionLabel_->setAlignment(Qt::AlignCenter);
    introductionLabel_->setWordWrap(true);
    introductionLabel_->setFrameShape(QFrame::Box);
    introductionLabel_->setAutoFillBackground(true);
    introductionLabel_->setFont(WindowFont(QString::fromLatin1(kArialFont), 9.6, true));
    QPalette palette = introductionLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    palette.setColor(QPalette::Window, QColor(255, 255, 128));
    introductionLabel_->setPalette(palette);

    toggleNoticesButton_ = new QPushButton(QString::fromUtf8(kNoticeToggle), this);
    toggleNoticesButton_->setObjectName(QStringLiteral("cmdToggleSpecialNotices"));
    toggleNoticesButton_->setGeometry(TwipsRect(3015, 1035, 2685, 555));
    // Wide enough for its caption in the desktop's font, about the same
    // centre.
    const int captionWidth = toggleNoticesButton_->fontMetrics().horizontalAdvance(
                                 QString::fromUtf8(kNoticeToggle).remove(QLatin1Char('&'))) +
                             2 * toggleNoticesButton_->style()->pixelMetric(
                                     QStyle::PM_ButtonMargin, nullptr, toggleNoticesButton_) +
                             8;
    // The button only ever grows. Its width is capped at the window's, its centre is kept, and its
    // left edge is clamped into the window. For example, a button 180 wide at x 100 whose caption
    // needs 220 becomes 220 wide at about x 80.
    if (captionWidth > toggleNoticesButton_->width()) {
        QRect place = toggleNoticesButton_->geometry();
        const QPoint centre = place.center();
        place.setWidth(std::min(captionWidth, width()));
        place.moveCenter(centre);
        place.moveLeft(std::clamp(place.left(), 0, width() - place.width()));
        toggleNoticesButton_->setGeometry(place);
    }

    noticeText_ = new QTextBrowser(this);
    noticeText_->setObjectName(QStringLiteral("rtfNotice"));
    noticeText_->setGeometry(TwipsRect(165, 1650, 8325, 4875));
    noticeText_->setOpenLinks(false);

    continueButton_ = new QPushButton(QString::fromUtf8(kNoticeStart), this);
    continueButton_->setObjectName(QStringLiteral("cmdStart"));
    continueButton_->setGeometry(TwipsRect(180, 6720, 8250, 660));

    connect(toggleNoticesButton_, &QPushButton::clicked, this, [this] { ToggleSpecialNotices(); });
    connect(continueButton_, &QPushButton::clicked, this, [this] { Continue(); });
    setTabOrder(toggleNoticesButton_, noticeText_);
    setTabOrder(noticeText_, continueButton_);

    // Load runs here, so the user agreement is already in the text box when the constructor
    // returns.
    Load();
}

// True only when the target is a push button (toggle or continue), never for the notice text.
bool Notice::EnterPressesButton(const QWidget& target) const {
    return qobject_cast<const QPushButton*>(&target) != nullptr;
}

template <typename Step>
void Notice::WithErrorHandling(Step step) {
    // Only ZorvError is caught; any other exception leaves this method.
    try {
        step();
    } catch (const ZorvError& error) {
        if (error.number() == errors::kPathFileAccessError) {
            Message message;
            message.icon = MessageIcon::Error;
            message.title = kNoticeFileErrorTitle;
            message.text = kNoticeFileErrorText;
            messageBoxes_.Show(message);
            CloseApplication(true);
        }
        // Any other error leaves the window as far as it got.
    }
}

void Notice::Load() {
    endOnUnload_ = true;
    showingUserAgreement_ = true;
    CenterForm(*this, QString());
    // If ShowNotice throws, the later steps in this lambda are skipped.
    WithErrorHandling([this] {
        ShowNotice(kUserAgreementFile, kUserAgreementMissing);
        continueButton_->setEnabled(false);
        pointer_.RestorePointer();
    });
}

void Notice::ToggleSpecialNotices() {
    WithErrorHandling([this] {
        if (showingUserAgreement_) {
            // Continue is enabled before the proper-use notice loads.
            continueButton_->setEnabled(true);
            showingUserAgreement_ = false;
            noticeText_->setFocus();
            // Cleared first, so when the next file cannot be read the box is empty rather than
            // still showing the previous notice.
            noticeText_->clear();
            ShowNotice(kProperUseFile, kProperUseMissing);
        } else {
            showingUserAgreement_ = true;
            noticeText_->setFocus();
            noticeText_->clear();
            ShowNotice(kUserAgreementFile, kUserAgreementMissing);
        }
        continueButton_->setFocus();
    });
}

void Notice::ShowNotice(const char* fileName, const char* missingText) {
    const QString path = PathInFolder(programFolder_, QString::fromUtf8(fileName));
    // An empty findFile_ counts as not found, so the missing-notice text is shown and no error is
    // raised. The path that findFile_ returns is the one read.
    const auto found = findFile_ ? findFile_(path.toStdString()) : std::nullopt;
    // In the missing text, %1 becomes the program folder, trimmed and upper-cased, and %2 becomes
    // the file name.
    if (!found) {
        // The text box shows line breaks as "\n".
        noticeText_->setPlainText(
            QString::fromUtf8(missingText)
                .arg(programFolder_.trimmed().toUpper(), QString::fromUtf8(fileName))
                .replace(QLatin1String("\r\n"), QLatin1String("\n")));
        return;
    }
    const QByteArray bytes = ReadNoticeFile(QString::fromStdString(*found));
    // The file's raw bytes go to ReadRtf; a false result raises the invalid-format error.
    if (!ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 *noticeText_->document())) {
        throw ZorvError(kInvalidFileFormat, "Invalid file format");
    }
    // Puts the cursor at the start, so the notice shows from its top.
    noticeText_->moveCursor(QTextCursor::Start);
}

}  // namespace zorv::ui
