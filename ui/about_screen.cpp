#include "ui/about_screen.h"

#include <QKeyEvent>
#include <QPainter>

#include "ui/fonts.h"
#include "ui/key_preview.h"
#include "ui/picture_button.h"
#include "ui/program_folder.h"
#include "ui/program_texts.h"
#include "ui/twips.h"
#include "ui/window_routines.h"

namespace zorv::ui {

namespace {

const QColor kBackground(0, 128, 128);
const QColor kLineColour(0, 0, 192);
const QColor kOwnerColour(0, 0, 128);
const QColor kVersionColour(128, 0, 0);
const QColor kYellow(255, 255, 0);

// Labels are created with a parent, so the dialog owns and deletes them; each is centred
// horizontally and top-aligned in its rectangle, its colour set through the WindowText role of its
// own palette.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                  const QColor& colour, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

// messageBoxes_ is kept by reference, so the MessageBoxes must outlive the dialog.
AboutScreen::AboutScreen(MessageBoxes& messageBoxes, const QString& programFolder, QWidget* parent)
    : QDialog(parent), messageBoxes_(messageBoxes) {
    setObjectName(QStringLiteral("AboutScreen"));
    // A title bar without close box, window menu or maximise button.  On X11
    // Qt lists only moving and resizing in the window's Motif hints, which
    // window managers that follow them honour; openbox still draws close and
    // minimise boxes on every window with a title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QString::fromUtf8(kAboutTitle));
    setWindowIcon(ProgramIcon(programFolder, pictures::kProgramIcon));
    // A fixed size keeps the absolute geometry of the labels and buttons below in place.
    setFixedSize(Px(8376), Px(5928));
    // Without this the Window colour set below would not be painted behind the children.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(TwipsRect(2640, 360, 3165, 1515));
    logo->setScaledContents(true);
    // The pixmap is requested at the label's size after setGeometry, and setScaledContents
    // stretches it to fit in any case.
    logo->setPixmap(ProgramPicture(programFolder, pictures::kLogo, logo->size()));

    QLabel* name = MakeLabel(this, "Label1_0", QString::fromUtf8(kAboutProgramName),
                             TwipsRect(480, 2160, 7515, 495), kYellow,
                             WindowFont(QString::fromLatin1(kArialFont), 18, true, true));
    // Only this label's y is kept; its x is replaced below.
    QLabel* mark = MakeLabel(this, "Label1_1", QString::fromUtf8(kAboutRegistered),
                             TwipsRect(1920, 2040, 315, 495), kYellow,
                             WindowFont(QString::fromLatin1(kArialFont), 9, true, true));
    // The raised mark follows the first word of the centred name wherever the
    // font here puts that word.
    const QFontMetrics nameMetrics(name->font());
    const QString firstWord = name->text().section(QLatin1Char(' '), 0, 0);
    // The name is centred in its label, so its left edge is the label's left plus half the unused
    // width: a 500-pixel label holding a 420-pixel text starts 40 pixels in, and the mark goes at
    // that edge plus the width of the first word.
    const int nameLeft =
        name->x() + (name->width() - nameMetrics.horizontalAdvance(name->text())) / 2;
    // Left alignment makes the mark's text start at the moved x instead of being centred in its
    // narrow box.
    mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mark->move(nameLeft + nameMetrics.horizontalAdvance(firstWord), mark->y());
    const QFont ownerFont = WindowFont(QString::fromLatin1(kSansSerifFont), 9.6, true);
    MakeLabel(this, "Label4", QString::fromUtf8(kAboutOrganisation),
              TwipsRect(480, 2880, 7455, 375), kOwnerColour, ownerFont);
    MakeLabel(this, "Label6", QString::fromUtf8(kAboutDeveloper), TwipsRect(480, 3195, 7455, 255),
              kOwnerColour, ownerFont);
    const std::array<int, 3> noticeTops = {3690, 3945, 4200};
    for (std::size_t index = 0; index < copyrightLabel_.size(); ++index) {
        copyrightLabel_[index] =
            MakeLabel(this, "Label9", QString(), TwipsRect(458, noticeTops[index], 7455, 255),
                      Qt::white, font());
        // Created with the shared name Label9, then renamed Label9_0 to Label9_2 so each object
        // name is unique.
        copyrightLabel_[index]->setObjectName(QStringLiteral("Label9_%1").arg(index));
    }

    systemInfoButton_ = new PictureButton(QString::fromUtf8(kAboutSystemInfo),
                                          ProgramIcon(programFolder, pictures::kSystemInfo), this);
    systemInfoButton_->setObjectName(QStringLiteral("cmdSysInfo"));
    systemInfoButton_->setGeometry(TwipsRect(120, 4920, 1425, 810));
    okButton_ = new PictureButton(QString::fromUtf8(kAboutOk),
                                  ProgramIcon(programFolder, pictures::kOk), this);
    okButton_->setObjectName(QStringLiteral("cmdOk"));
    okButton_->setGeometry(TwipsRect(6780, 4920, 1425, 810));
    okButton_->setFont(WindowFont(QString::fromLatin1(kSansSerifFont), 9.6, true));

    // Left empty here; Activated fills it and the date label.
    versionLabel_ = MakeLabel(this, "Label2", QString(), TwipsRect(2505, 5085, 3405, 255),
                              kVersionColour, font());
    dateLabel_ = MakeLabel(this, "Label3", QString(), TwipsRect(2505, 5340, 3405, 255),
                           kVersionColour, font());

    // Closing goes through UnloadForm, the same as Escape below.
    connect(okButton_, &QPushButton::clicked, this, [this] {
        QWidget* self = this;
        UnloadForm(self);
    });
    connect(systemInfoButton_, &QPushButton::clicked, this,
            [this] { ShowSystemInformation(messageBoxes_); });

    // Escape closes the window wherever the focus is, and goes no further;
    // other keys pass on.
    new KeyPreview(this, [this](QWidget&, QKeyEvent& event) {
        if (event.key() != Qt::Key_Escape) {
            return false;
        }
        QWidget* self = this;
        UnloadForm(self);
        return true;
    });
}

void AboutScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring runs after Qt's own showEvent, on every show.
    CenterForm(*this, QString());
}

void AboutScreen::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // ActivationChange arrives on gaining and on losing activation; isActiveWindow limits
    // Activated to the gain, so the texts are set again and OK refocused each time the dialog
    // comes to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Activated();
    }
}

void AboutScreen::Activated() {
    versionLabel_->setText(QString::fromUtf8(kAboutVersion));
    dateLabel_->setText(QString::fromUtf8(kAboutDate));
    copyrightLabel_[0]->setText(QString::fromUtf8(kAboutCopyrightOrganisation));
    copyrightLabel_[1]->setText(QString::fromUtf8(kAboutCopyrightRoutines));
    copyrightLabel_[2]->setText(QString::fromUtf8(kAboutComponents));
    okButton_->setFocus();
}

void AboutScreen::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(kLineColour, 1));
    for (const int y : {2775, 3510}) {
        painter.drawLine(Px(495), Px(y), Px(7775), Px(y));
    }
}

}  // namespace zorv::ui
