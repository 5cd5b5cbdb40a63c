#include "ui/notice.h"

#include <QApplication>
#include <QFile>

#include "base/error.h"
#include "ui/fonts.h"
#include "ui/program_texts.h"
#include "ui/rtf_reader.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

namespace {

constexpr long kInvalidFileFormat = 321;

// The bytes of a notice file; a file that cannot be opened or read is the
// path/file access error.
QByteArray ReadNoticeFile(const QString& path) {
    QFile file(path);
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

    label2_ = new QLabel(QString::fromUtf8(kNoticeIntroduction), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setGeometry(TwipsRect(195, 105, 8280, 810));
    label2_->setAlignment(Qt::AlignCenter);
    label2_->setWordWrap(true);
    label2_->setFrameShape(QFrame::Box);
    label2_->setAutoFillBackground(true);
    label2_->setFont(WindowFont(QString::fromLatin1(kArialFont), 9.6, true));
    QPalette palette = label2_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    palette.setColor(QPalette::Window, QColor(255, 255, 128));
    label2_->setPalette(palette);

    cmdToggleSpecialNotices_ = new QPushButton(QString::fromUtf8(kNoticeToggle), this);
    cmdToggleSpecialNotices_->setObjectName(QStringLiteral("cmdToggleSpecialNotices"));
    cmdToggleSpecialNotices_->setGeometry(TwipsRect(3015, 1035, 2685, 555));

    rtfNotice_ = new QTextBrowser(this);
    rtfNotice_->setObjectName(QStringLiteral("rtfNotice"));
    rtfNotice_->setGeometry(TwipsRect(165, 1650, 8325, 4875));
    rtfNotice_->setOpenLinks(false);

    cmdStart_ = new QPushButton(QString::fromUtf8(kNoticeStart), this);
    cmdStart_->setObjectName(QStringLiteral("cmdStart"));
    cmdStart_->setGeometry(TwipsRect(180, 6720, 8250, 660));

    connect(cmdToggleSpecialNotices_, &QPushButton::clicked, this,
            [this] { ToggleSpecialNotices(); });
    connect(cmdStart_, &QPushButton::clicked, this, [this] { Continue(); });
    setTabOrder(cmdToggleSpecialNotices_, rtfNotice_);
    setTabOrder(rtfNotice_, cmdStart_);

    Load();
}

bool Notice::EnterPressesButton(const QWidget& target) const {
    return qobject_cast<const QPushButton*>(&target) != nullptr;
}

template <typename Step>
void Notice::WithErrorHandling(Step step) {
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
    WithErrorHandling([this] {
        ShowNotice(kUserAgreementFile, kUserAgreementMissing);
        cmdStart_->setEnabled(false);
        pointer_.RestorePointer();
    });
}

void Notice::ToggleSpecialNotices() {
    WithErrorHandling([this] {
        if (showingUserAgreement_) {
            cmdStart_->setEnabled(true);
            showingUserAgreement_ = false;
            rtfNotice_->setFocus();
            rtfNotice_->clear();
            ShowNotice(kProperUseFile, kProperUseMissing);
        } else {
            showingUserAgreement_ = true;
            rtfNotice_->setFocus();
            rtfNotice_->clear();
            ShowNotice(kUserAgreementFile, kUserAgreementMissing);
        }
        cmdStart_->setFocus();
    });
}

void Notice::ShowNotice(const char* fileName, const char* missingText) {
    const QString path = PathInFolder(programFolder_, QString::fromUtf8(fileName));
    const auto found = findFile_ ? findFile_(path.toStdString()) : std::nullopt;
    if (!found) {
        // The text box shows line breaks as "\n".
        rtfNotice_->setPlainText(
            QString::fromUtf8(missingText)
                .arg(programFolder_.trimmed().toUpper(), QString::fromUtf8(fileName))
                .replace(QLatin1String("\r\n"), QLatin1String("\n")));
        return;
    }
    const QByteArray bytes = ReadNoticeFile(QString::fromStdString(*found));
    if (!ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 *rtfNotice_->document())) {
        throw ZorvError(kInvalidFileFormat, "Invalid file format");
    }
    rtfNotice_->moveCursor(QTextCursor::Start);
}

}  // namespace zorv::ui
