/*
 * Builds the start-up splash window: a fixed-size tool window showing the splash picture and a
 * "continue" button along its bottom, centred and kept on top. Sizes and positions are given in
 * twips and converted through Px and TwipsRect. The first time the window is shown it paints
 * itself at once, processes pending events and then calls RestorePointer. Clicking the button
 * calls Continue.
 */
#include "ui/splash_screen.h"

#include <QCoreApplication>
#include <QPainter>

#include "ui/fonts.h"
#include "ui/program_folder.h"
#include "ui/program_texts.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

SplashScreen::SplashScreen(Pointer& pointer, CloseApplicationCall closeApplication,
                           const QString& programFolder, QWidget* parent)
    : StartupWindow(pointer, std::move(closeApplication), parent) {
    setObjectName(QStringLiteral("SplashScreen"));
    // A fixed dialog border with a close box, no minimise or maximise button,
    // and no entry in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(kSplashTitle));
    setWindowIcon(ProgramIcon(programFolder, pictures::kProgramIcon));
    // The window is 7164 twips high: the 6570 twips above the button plus the button's 600,
    // nearly.
    setFixedSize(Px(8100), Px(7164));

    // Loaded at the window's width and the height above the button; a missing file gives a null
    // picture, which leaves the label empty.
    picture_ = ProgramPicture(programFolder, pictures::kSplash, QSize(Px(8100), Px(6570)));
    pictureLabel_ = new QLabel(this);
    pictureLabel_->setObjectName(QStringLiteral("Image1"));
    pictureLabel_->setGeometry(TwipsRect(0, 0, 6816, 5268));
    pictureLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pictureLabel_->setPixmap(picture_);

    continueButton_ = new QPushButton(QString::fromUtf8(kSplashContinue), this);
    continueButton_->setObjectName(QStringLiteral("cmdStart"));
    continueButton_->setGeometry(TwipsRect(0, 6570, 8100, 600));
    continueButton_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 9.6));
    QPalette palette = continueButton_->palette();
    // The button's face colour is set through its palette; some widget styles may not use it.
    palette.setColor(QPalette::Button, QColor(0, 192, 192));
    continueButton_->setPalette(palette);
    continueButton_->setDefault(true);
    continueButton_->setFocus();
    connect(continueButton_, &QPushButton::clicked, this, [this] { Continue(); });

    // Loading: the window is centred on the screen and kept above the others.
    endOnUnload_ = true;
    // Centres and raises the window while it is still being built, before it is shown.
    CenterForm(*this, QString());
    MakeTopmost(*this);
}

void SplashScreen::showEvent(QShowEvent* event) {
    StartupWindow::showEvent(event);
    // Runs only on the first show; a window hidden and shown again skips this.
    if (!loaded_) {
        loaded_ = true;
        // Paints at once and handles pending events, so the picture is on screen before the
        // pointer is restored.
        repaint();
        QCoreApplication::processEvents();
        pointer_.RestorePointer();
    }
}

void SplashScreen::paintEvent(QPaintEvent* event) {
    // The window's background shows the splash picture too.
    QPainter painter(this);
    // The whole window is filled with this colour first, which shows around the picture and
    // wherever it is missing.
    painter.fillRect(rect(), QColor(0, 96, 112));
    if (!picture_.isNull()) {
        painter.drawPixmap(0, 0, picture_);
    }
    StartupWindow::paintEvent(event);
}

}  // namespace zorv::ui
