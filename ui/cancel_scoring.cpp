#include "ui/cancel_scoring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include "ui/fonts.h"
#include "ui/picture_button.h"
#include "ui/program_folder.h"
#include "ui/program_texts.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

namespace {

constexpr int kWindowWidth = 3180;
constexpr int kWindowHeight = 2208;
// The note's dark blue.
const QColor kNoteColour(0, 0, 128);

}  // namespace

CancelScoring::CancelScoring(QWidget& mainWindow, Parts parts)
    : mainWindow_(mainWindow), parts_(std::move(parts)) {
    setObjectName(QStringLiteral("CancelScoring"));
    // A fixed dialog border and a title bar without close box, window menu,
    // minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(kCancelScoringCaption));
    setFixedSize(Px(kWindowWidth), Px(kWindowHeight));
    setModal(false);

    cmdCancelScoring_ =
        new PictureButton(QString::fromUtf8(kCancelScoringButton),
                          ProgramIcon(parts_.programFolder, pictures::kCancelScoring), this);
    cmdCancelScoring_->setObjectName(QStringLiteral("cmdCancelScoring"));
    cmdCancelScoring_->setGeometry(TwipsRect(150, 120, 2895, 1155));
    cmdCancelScoring_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 9.6, true));
    cmdCancelScoring_->setToolTip(QString::fromUtf8(kCancelScoringToolTip));
    // Enter presses it wherever the focus is.
    cmdCancelScoring_->setDefault(true);
    cmdCancelScoring_->setFocus();

    label1_ = new QLabel(QString::fromUtf8(kCancelScoringNote), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(TwipsRect(120, 1440, 2955, 675));
    label1_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label1_->setWordWrap(true);
    label1_->setFrameStyle(QFrame::Box | QFrame::Plain);
    label1_->setLineWidth(1);
    label1_->setAutoFillBackground(false);
    label1_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 7.8, true));
    QPalette palette = label1_->palette();
    palette.setColor(QPalette::WindowText, kNoteColour);
    label1_->setPalette(palette);

    connect(cmdCancelScoring_, &QPushButton::clicked, this, [this] { CancelScoringClick(); });

    // Owned by the main window as far as the window system goes: kept above
    // it and out of the taskbar.
    mainWindow_.window()->winId();
    winId();
    windowHandle()->setTransientParent(mainWindow_.window()->windowHandle());

    // Loading: centred on the main window, painted, pending events run.
    CenterFormOnForm(*this, mainWindow_);
    repaint();
    QCoreApplication::processEvents();
}

void CancelScoring::CancelScoringClick() {
    Message question;
    question.icon = MessageIcon::Question;
    question.title = kCancelScoringQuestionTitle;
    question.text = kCancelScoringQuestion;
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::No;
    if (parts_.messageBoxes.Show(question) != MessageAnswer::Yes) {
        return;
    }
    parts_.cancelFlag.Request();
    QWidget& mainWindow = mainWindow_;
    // Unloading may free this window once the click has returned; nothing of
    // it is used after this.
    parts_.unload();
    mainWindow.show();
}

void CancelScoring::closeEvent(QCloseEvent* event) {
    event->ignore();
}

CancelScoringHost::CancelScoringHost(QWidget& mainWindow, MessageBoxes& messageBoxes,
                                     CancelFlag& cancelFlag, QString programFolder)
    : mainWindow_(mainWindow),
      messageBoxes_(messageBoxes),
      cancelFlag_(cancelFlag),
      programFolder_(std::move(programFolder)) {}

void CancelScoringHost::Show() {
    FreeUnloaded();
    if (!window_) {
        window_ = std::make_unique<CancelScoring>(
            mainWindow_,
            CancelScoring::Parts{messageBoxes_, cancelFlag_, programFolder_, [this] { Unload(); }});
    }
    window_->show();
    window_->raise();
}

void CancelScoringHost::Hide() {
    if (window_) {
        window_->hide();
    }
}

void CancelScoringHost::Unload() {
    if (!window_) {
        return;
    }
    window_->hide();
    FreeUnloaded();
    unloaded_ = std::move(window_);
}

}  // namespace zorv::ui
