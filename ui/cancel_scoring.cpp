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

    cancelScoringButton_ =
        new PictureButton(QString::fromUtf8(kCancelScoringButton),
                          ProgramIcon(parts_.programFolder, pictures::kCancelScoring), this);
    cancelScoringButton_->setObjectName(QStringLiteral("cmdCancelScoring"));
    cancelScoringButton_->setGeometry(TwipsRect(150, 120, 2895, 1155));
    cancelScoringButton_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 9.6, true));
    cancelScoringButton_->setToolTip(QString::fromUtf8(kCancelScoringToolTip));
    // Enter presses it wherever the focus is.
    cancelScoringButton_->setDefault(true);
    cancelScoringButton_->setFocus();

    noteLabel_ = new QLabel(QString::fromUtf8(kCancelScoringNote), this);
    noteLabel_->setObjectName(QStringLiteral("Label1"));
    noteLabel_->setGeometry(TwipsRect(120, 1440, 2955, 675));
    noteLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noteLabel_->setWordWrap(true);
    noteLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    noteLabel_->setLineWidth(1);
    noteLabel_->setAutoFillBackground(false);
    noteLabel_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 7.8, true));
    QPalette palette = noteLabel_->palette();
    palette.setColor(QPalette::WindowText, kNoteColour);
    noteLabel_->setPalette(palette);

    connect(cancelScoringButton_, &QPushButton::clicked, this, [this] { CancelScoringClick(); });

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
