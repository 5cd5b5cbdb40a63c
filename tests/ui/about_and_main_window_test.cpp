/*
 * Drives the About screen and the main window through Qt Test. Recording message boxes, a memory
 * settings store, scripted file dialogs and a recording word factory are passed to the
 * constructors, so each test can read back what the window asked, stored or opened. MainWindowTest
 * builds a fresh window for each test and records every call of its close callback.
 * LookedAtMainWindow builds one after a test has changed the application's palette or font. The
 * tests check geometry, captions, mnemonics and shortcuts, the exit question, the help and About
 * commands, the status panels, and whether texts stay readable and whole.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <map>

#include "tests/support/find_file_stand_in.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_run_window.h"
#include "tests/support/scripted_file_dialogs.h"
#include "tests/support/text_fits.h"
#include "ui/about_screen.h"
#include "ui/main_window.h"

namespace zorv::ui {
namespace {

// kProgramFolder comes from the ZORV_PROGRAM_DIR build definition. It is passed to every
// AboutScreen and MainWindow built here.
const QString kProgramFolder = QString::fromLatin1(ZORV_PROGRAM_DIR);

// Shows the window, makes it the active one, and waits up to 2000 ms for the window system to
// agree. Key clicks and focus checks below need an active window, so a timeout shows up as a
// failed expectation, not a hang.
void Activate(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 2000));
}

TEST(AboutScreen, ActivationFillsTheTextsAndFocusesOk) {
    testing::RecordingMessageBoxes messages;
    AboutScreen about(messages, kProgramFolder);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Vocarra Aptivane Scoring Program"));
    EXPECT_EQ(about.size(), QSize(558, 395));
    // The title bar offers no close box, no system menu and no maximise button.
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(0, 128, 128));
    // Loaded but not yet activated: the texts are still empty.
    EXPECT_TRUE(about.versionLabel().text().isEmpty());

    Activate(about);
    ASSERT_TRUE(about.isActiveWindow());
    EXPECT_EQ(about.versionLabel().text(), QStringLiteral("Version 4.2"));
    EXPECT_EQ(about.dateLabel().text(), QStringLiteral("December 2, 2012"));
    EXPECT_EQ(about.copyrightLabel(0).text(),
              QString::fromUtf8("Copyright © 2012 Vocarra.  All rights reserved."));
    EXPECT_EQ(about.copyrightLabel(1).text(),
              QString::fromUtf8("Portions copyright © 1996-2012 Vellmoor Software."));
    EXPECT_EQ(about.copyrightLabel(2).text(),
              QStringLiteral("Uses Qt, LibreOffice and mdbtools, each under its own licence."));
    // After activation the Ok button has focus, and its "&Ok" caption makes Alt+O its mnemonic.
    EXPECT_TRUE(about.okButton().hasFocus());
    EXPECT_EQ(about.okButton().text(), QStringLiteral("&Ok"));
    EXPECT_EQ(about.systemInfoButton().text(), QStringLiteral("&System Info..."));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label1_0"))->text(),
              QStringLiteral("Vocarra   Aptivane Scoring Program"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label4"))->text(),
              QStringLiteral("Vocarra"));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("Label6"))->text(),
              QStringLiteral("Developed for Vocarra by Vellmoor Software"));
}

TEST(AboutScreen, EscapeClosesItWhereverTheFocusIs) {
    testing::RecordingMessageBoxes messages;
    // Escape is sent once to the screen itself and once to the System Info button. Each try uses a
    // fresh screen, because Escape hides it.
    for (const bool onSysInfo : {false, true}) {
        AboutScreen about(messages, kProgramFolder);
        Activate(about);
        // The static_cast gives both branches of the conditional the same type, QWidget*.
        QWidget* target = onSysInfo ? static_cast<QWidget*>(&about.systemInfoButton()) : &about;
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(about.isVisible()) << onSysInfo;
    }
    // Other keys pass on and leave it open.
    AboutScreen about(messages, kProgramFolder);
    Activate(about);
    // A letter key means nothing to the screen, so it stays visible. Clicking Ok then hides it,
    // and no message box is raised along the way.
    QTest::keyClick(&about.systemInfoButton(), Qt::Key_A);
    EXPECT_TRUE(about.isVisible());
    about.okButton().click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(messages.shown.empty());
}

// Members are built in declaration order. window is declared last, so every member it takes by
// reference, and closeCalls used by its callback, exist before it does. Moving window above them
// would hand its constructor members that are not built yet.
class MainWindowTest : public ::testing::Test {
  protected:
    // The close callback appends each bool the window passes to it to closeCalls. An empty
    // closeCalls means the window never called it.
    MainWindowTest()
        : window(messages, help,
                 MainWindow::Calls{[this](bool flag) { closeCalls.push_back(flag); }},
                 MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                 MainWindow::ScoringParts{words, occupations, "Report.dotm"}, kProgramFolder) {}

    // How often the Open command has shown its dialog (the script cancels it).
    std::size_t OpenCalls() const { return fileDialogs.requests.size(); }

    // The message shown for the exit question.
    static void ExpectExitQuestion(const Message& message) {
        EXPECT_EQ(message.icon, MessageIcon::Question);
        EXPECT_EQ(message.title, "Vocarra® Aptivane Scoring Program");
        EXPECT_EQ(message.text, "Do you want to exit the application?");
        EXPECT_EQ(message.buttons, MessageButtons::YesNo);
        EXPECT_EQ(message.defaultAnswer, MessageAnswer::No);
    }

    testing::RecordingMessageBoxes messages;
    HelpViewer help{testing::FindFileIgnoringCase};
    std::vector<bool> closeCalls;
    testing::MemorySettingsStore settings;
    testing::ScriptedFileDialogs fileDialogs;
    std::vector<std::string> wordLog;
    testing::RecordingWordFactory words{wordLog};
    OccupationTable occupations;
    MainWindow window;
};

// On construction the window is fully laid out, but Create Score Reports is disabled and both
// progress bars and the count panel are hidden. No Open dialog has been shown; Load is what shows
// it, as a later test checks.
TEST_F(MainWindowTest, StartsWithItsControlsAsLaidOut) {
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Vocarra® Aptivane Scoring Program"));
    EXPECT_EQ(window.centralWidget()->size(), QSize(686, 586));
    // Equal minimum and maximum sizes keep the window from being resized, which matches the
    // missing maximise button.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.ViewRadioButton().isChecked());
    EXPECT_FALSE(window.PrintRadioButton().isChecked());
    EXPECT_EQ(window.PrintSaveRadioButton().text(), QStringLiteral("P&rint && Save"));
    EXPECT_FALSE(window.BeginProfilingButton().isEnabled());
    EXPECT_EQ(window.BeginProfilingButton().text(), QStringLiteral("Crea&te Score Reports"));
    EXPECT_EQ(window.BeginProfilingButton().geometry(), QRect(410, 446, 255, 81));
    EXPECT_EQ(window.SelectFolder().text(), QStringLiteral("Select Fol&der Where to Save Reports"));
    EXPECT_TRUE(window.reportFolderField().isReadOnly());
    EXPECT_EQ(window.examineeList().geometry(), QRect(16, 127, 377, 285));
    EXPECT_TRUE(window.overallProgress().isHidden());
    EXPECT_TRUE(window.examineeProgress().isHidden());
    EXPECT_EQ(window.overallProgress().geometry(), QRect(0, 535, 686, 15));
    EXPECT_EQ(window.StatusPanel().text(), QStringLiteral("Ready"));
    EXPECT_TRUE(window.CountPanel().isHidden());
    EXPECT_EQ(window.StatusBar().geometry(), QRect(0, 561, 686, 25));
    EXPECT_EQ(window.SelectAllButton().font().family(), window.FindTextBox().font().family());
    // Select All uses the find box's font family at 9.6 points.
    EXPECT_DOUBLE_EQ(window.SelectAllButton().font().pointSizeF(), 9.6);
    EXPECT_EQ(OpenCalls(), 0u);
}

// The two PDF check boxes, each on its own line below the four outputs, in
// a frame wide enough for their captions, and nothing of the frame beyond
// the window.
TEST_F(MainWindowTest, ThePdfCheckBoxesLieBelowTheOutputsAndShowWhole) {
    const QGroupBox& frame = window.OptionsFrame();
    EXPECT_EQ(frame.geometry(), QRect(410, 139, 255, 277));
    const std::vector<QAbstractButton*> lines = {
        &window.ViewRadioButton(),      &window.PrintRadioButton(), &window.SaveRadioButton(),
        &window.PrintSaveRadioButton(), &window.SavePdfCheckBox(),  &window.CombinedPdfCheckBox()};
    // Each control must lie inside the frame's contents rect and start no higher than the previous
    // one's bottom. QRect::bottom() is the last pixel row, so a control may share one pixel row
    // with the one above it and still pass.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]->objectName().toStdString());
        EXPECT_EQ(lines[i]->parentWidget(), &frame);
        if (i > 0) {
            EXPECT_GE(lines[i]->geometry().top(), lines[i - 1]->geometry().bottom());
        }
        EXPECT_TRUE(frame.contentsRect().contains(lines[i]->geometry()));
    }
    // A box at least as wide as its size hint shows its whole caption.
    for (QCheckBox* box : {&window.SavePdfCheckBox(), &window.CombinedPdfCheckBox()}) {
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
    }
    EXPECT_EQ(window.SavePdfCheckBox().text(), QStringLiteral("Also save as PDF"));
    EXPECT_EQ(window.CombinedPdfCheckBox().text(),
              QStringLiteral("Also make one PDF of all reports"));
    EXPECT_DOUBLE_EQ(window.CombinedPdfCheckBox().font().pointSizeF(), 9.6);
    // Below them the "Printer" caption, then its choice, whole in the frame.
    const QComboBox& printer = window.PrinterComboBox();
    const auto* caption = frame.findChild<QLabel*>(QStringLiteral("PrinterLabel"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Print&er"));
    EXPECT_EQ(caption->buddy(), &printer);
    EXPECT_EQ(printer.parentWidget(), &frame);
    EXPECT_GE(caption->geometry().top(), window.CombinedPdfCheckBox().geometry().bottom());
    EXPECT_GE(printer.geometry().top(), caption->geometry().bottom());
    EXPECT_GE(printer.height(), printer.sizeHint().height());
    EXPECT_TRUE(frame.contentsRect().contains(caption->geometry()));
    EXPECT_TRUE(frame.contentsRect().contains(printer.geometry()));
    // The frame may not reach past the central widget's right edge. Create Score Reports may not
    // start below the top of the overall progress bar.
    EXPECT_LE(frame.geometry().right(), window.centralWidget()->width());
    EXPECT_LE(window.BeginProfilingButton().geometry().top(),
              window.overallProgress().geometry().top());
}

// Usable only while an output that saves is chosen; what the user checks is
// kept in the settings store and shown again at the next start.
TEST_F(MainWindowTest, ThePdfCheckBoxesFollowTheOutputAndAreRemembered) {
    const struct {
        QRadioButton* option;
        bool enabled;
    } outputs[] = {{&window.PrintRadioButton(), false},
                   {&window.SaveRadioButton(), true},
                   {&window.PrintSaveRadioButton(), true},
                   {&window.ViewRadioButton(), false}};
    EXPECT_FALSE(window.SavePdfCheckBox().isEnabled());
    EXPECT_FALSE(window.CombinedPdfCheckBox().isEnabled());
    // Each output is clicked in turn. Only Save and Print & Save enable the two boxes, while Print
    // and View disable them. The list ends with View, which leaves the window as it began.
    for (const auto& output : outputs) {
        output.option->click();
        SCOPED_TRACE(output.option->objectName().toStdString());
        EXPECT_EQ(window.SavePdfCheckBox().isEnabled(), output.enabled);
        EXPECT_EQ(window.CombinedPdfCheckBox().isEnabled(), output.enabled);
    }

    EXPECT_FALSE(window.SavePdfCheckBox().isChecked());
    // Save is chosen first, so the PDF box is enabled when it is clicked.
    window.SaveRadioButton().click();
    window.SavePdfCheckBox().click();
    EXPECT_TRUE(window.AlsoSavePdf());
    EXPECT_FALSE(window.MakeCombinedPdf());
    // The choice is written to the store as the text "1" under group Options as soon as the box
    // changes. The empty default would come back if nothing had been written.
    EXPECT_EQ(settings.ReadText("Options", "Also Save As PDF", ""), "1");
    window.ViewRadioButton().click();
    // AlsoSavePdf is true only when the box is checked and a saving output is chosen. Under View
    // it is false, but the box keeps its check mark.
    EXPECT_FALSE(window.AlsoSavePdf());  // checked, but not for this output
    EXPECT_TRUE(window.SavePdfCheckBox().isChecked());

    // A second window on the same settings store reads both check marks back. Even setChecked,
    // with no click, writes the new state at once, so the store shows "0" and "1" right away.
    MainWindow next(messages, help, MainWindow::Calls{[](bool) {}},
                    MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                    MainWindow::ScoringParts{words, occupations, "Report.dotm"}, kProgramFolder);
    EXPECT_TRUE(next.SavePdfCheckBox().isChecked());
    EXPECT_FALSE(next.CombinedPdfCheckBox().isChecked());
    next.CombinedPdfCheckBox().setChecked(true);
    next.SavePdfCheckBox().setChecked(false);
    EXPECT_EQ(settings.ReadText("Options", "Also Save As PDF", ""), "0");
    EXPECT_EQ(settings.ReadText("Options", "Also Make One PDF", ""), "1");
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
    // The menu bar has exactly two menus, File and Help.
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(menus[1]->text(), QStringLiteral("&Help"));
    const struct {
        QAction* item;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {&window.OpenMenuItem(), "&Open an Examinee Information File",
         QKeySequence(Qt::CTRL | Qt::Key_O)},
        {&window.ExportScoresMenuItem(), "&Export Scores\u2026",
         QKeySequence(Qt::CTRL | Qt::Key_E)},
        {&window.ExitMenuItem(), "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {&window.HelpItem(), "&Help", QKeySequence(Qt::CTRL | Qt::Key_H)},
        {&window.GettingStartedMenuItem(), "&Getting Started", QKeySequence(Qt::Key_F1)},
        {&window.AboutMenuItem(), "&About Aptivane Scoring Program", QKeySequence()},
    };
    // Ctrl+X belongs to Exit, not to cutting text, as the exit test shows in the find box. About
    // has no shortcut, which is an empty QKeySequence.
    for (const auto& each : items) {
        EXPECT_EQ(each.item->text(), QString::fromUtf8(each.caption));
        EXPECT_EQ(each.item->shortcut(), each.shortcut) << each.caption;
    }
    // Each menu holds three items and one separator, and the separator is third in both.
    const QList<QAction*> fileItems = menus[0]->menu()->actions();
    ASSERT_EQ(fileItems.size(), 4);
    EXPECT_TRUE(fileItems[2]->isSeparator());
    // Nothing to export before a file is open.
    EXPECT_FALSE(window.ExportScoresMenuItem().isEnabled());
    const QList<QAction*> helpItems = menus[1]->menu()->actions();
    ASSERT_EQ(helpItems.size(), 4);
    EXPECT_TRUE(helpItems[2]->isSeparator());
}

// A status text longer than its panel is drawn cut with an ellipsis, the
// whole text its tooltip; it never pushes the count and time panels out of
// the window.  A text that fits is drawn whole, without a tooltip.
TEST_F(MainWindowTest, StatusPanelsShowTheirWholeTextOrElideIt) {
    // The window is shown and events are processed, so the status label has its laid-out width
    // before its elision is judged.
    window.show();
    window.ShowCount(true);
    window.SetCountText("12 of 345");
    const std::string longText =
        "Opening LibreOffice for background processing (this may take a few seconds) for "
        "examinee Maximiliana Bartholomew-Featherstonehaugh of the spring class, line 12345";
    // With an empty second argument the tooltip is the whole status text. When a path is given, as
    // further down, the path becomes the tooltip instead.
    window.SetStatus(longText, "");
    QApplication::processEvents();
    ElidingLabel& status = window.StatusPanel();
    EXPECT_EQ(status.text().toStdString(), longText);
    EXPECT_TRUE(status.Elided());
    // U+2026 is the single-character ellipsis that ends the cut text.
    EXPECT_TRUE(status.ShownText().endsWith(QChar(0x2026))) << status.ShownText().toStdString();
    EXPECT_EQ(status.ShownToolTip().toStdString(), longText);
    const QRect bar = window.StatusBar().rect();
    // The static_cast gives the initializer list the common element type QLabel*.
    for (QLabel* panel : {static_cast<QLabel*>(&window.CountPanel()), &window.TimePanel()}) {
        EXPECT_TRUE(bar.contains(panel->geometry())) << panel->objectName().toStdString();
    }
    // "12 of 345" is short enough to be drawn whole in the count panel.
    EXPECT_FALSE(window.CountPanel().Elided());

    window.SetStatus(longText, "/data/exams.dat");
    EXPECT_EQ(status.ShownToolTip(), QStringLiteral("/data/exams.dat"));
    // "Ready" fits in the panel, so elision is off and the tooltip is cleared.
    window.SetStatus("Ready", "");
    QApplication::processEvents();
    EXPECT_FALSE(status.Elided());
    EXPECT_EQ(status.ShownText(), QStringLiteral("Ready"));
    EXPECT_TRUE(status.ShownToolTip().isEmpty());
}

// Every button and option has its own Alt+letter, none of them the menus'
// Alt+F or Alt+H; the report folder field (through its label), the list, the
// find box and both bars have accessible names.
TEST_F(MainWindowTest, MnemonicsAndAccessibleNames) {
    // taken starts with the menus' Alt+F and Alt+H. emplace returns false for a key already
    // present, so a control that repeats a mnemonic fails the check and names the key.
    std::map<QString, QString> taken{{QKeySequence(Qt::ALT | Qt::Key_F).toString(), "File"},
                                     {QKeySequence(Qt::ALT | Qt::Key_H).toString(), "Help"}};
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             &window.SelectFolder(), &window.ViewRadioButton(), &window.PrintRadioButton(),
             &window.SaveRadioButton(), &window.PrintSaveRadioButton(), &window.SelectAllButton(),
             &window.InvertSelectionButton(), &window.ClearAllButton(),
             &window.BeginProfilingButton(), &window.FindButton(), &window.SelectButton()}) {
        // QKeySequence::mnemonic reads the letter after a single '&'. For example, "Crea&te Score
        // Reports" gives Alt+T. "P&rint && Save" gives Alt+R, because "&&" is a literal ampersand.
        // Each button's shortcut must equal its mnemonic.
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        EXPECT_FALSE(key.isEmpty()) << button->text().toStdString();
        EXPECT_EQ(button->shortcut(), key) << button->text().toStdString();
        EXPECT_TRUE(taken.emplace(key.toString(), button->text()).second)
            << button->text().toStdString() << " shares " << key.toString().toStdString();
    }
    // Label1 is the caption of the read-only report folder field. Its mnemonic moves focus to its
    // buddy, so it must be unique too.
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), &window.reportFolderField());
    EXPECT_TRUE(
        taken.emplace(QKeySequence::mnemonic(label->text()).toString(), label->text()).second);

    // Alt+letter reaches its control.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Alt+S must check the Save option. The check waits for it because the click is animated.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    // A mnemonic clicks its button as an animated click.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window.SaveRadioButton().isChecked(); }, 2000));

    // Each of these controls has no caption of its own on its face, so each must have a non-empty
    // accessible name.
    for (QWidget* control : std::initializer_list<QWidget*>{
             &window.reportFolderField(), &window.examineeList(), &window.FindTextBox(),
             &window.overallProgress(), &window.examineeProgress()}) {
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    }
}

// A main window of its own, made while the application's font or palette
// is set for a test of its look.
struct LookedAtMainWindow {
    testing::RecordingMessageBoxes messages;
    HelpViewer help{testing::FindFileIgnoringCase};
    testing::MemorySettingsStore settings;
    testing::ScriptedFileDialogs fileDialogs;
    std::vector<std::string> wordLog;
    testing::RecordingWordFactory words{wordLog};
    OccupationTable occupations;
    MainWindow window{messages,
                      help,
                      MainWindow::Calls{[](bool) {}},
                      MainWindow::OpenParts{settings, fileDialogs, "/opt/zorv"},
                      MainWindow::ScoringParts{words, occupations, "Report.dotm"},
                      kProgramFolder};
};

// The relative luminance contrast of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            // Channel values up to 0.03928 lie on the straight segment. Values above it follow the
            // 2.4 power curve.
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Under a dark theme every text of the main window stays readable: no text
// colour of its own on the theme's background.
TEST(MainWindowLook, ReadableInADarkTheme) {
    // The palette in use is saved first and set back at the end. The window lives in the inner
    // block, so it is destroyed before the palette is restored.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    {
        LookedAtMainWindow looked;
        MainWindow& window = looked.window;
        window.show();
        std::vector<QWidget*> texts;
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                texts.push_back(label);
            }
        }
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            texts.push_back(button);
        }
        ASSERT_FALSE(texts.empty());
        for (QWidget* text : texts) {
            // A label draws on what is behind it unless it fills its own
            // background.
            const QWidget* behind = text;
            // The walk stops at a widget that fills its own background, at the top-level window,
            // or at a button. A button is therefore judged against its own background role.
            while (!behind->autoFillBackground() && behind->parentWidget() != nullptr &&
                   qobject_cast<const QAbstractButton*>(behind) == nullptr) {
                behind = behind->parentWidget();
            }
            const QColor foreground = text->palette().color(text->foregroundRole());
            const QColor background = behind->palette().color(behind->backgroundRole());
            // The theme's text colour (230, 230, 230) on its window colour (45, 45, 48) gives
            // about 11 and passes. Black text on the same window gives about 0.0765 / 0.05 ≈ 1.5
            // and fails the 3.0 floor.
            EXPECT_GE(Contrast(foreground, background), 3.0)
                << text->objectName().toStdString() << " " << foreground.name().toStdString()
                << " on " << background.name().toStdString();
        }
    }
    QApplication::setPalette(saved);
}

// No caption, option or label of the main window is cut at the desktop's
// usual font sizes.
TEST(MainWindowLook, TextsFitAtTenAndElevenPoints) {
    // Each pass sets the font size first and then builds a fresh window, so the window is laid out
    // at that size. Comparing with an empty vector prints any cut texts on failure.
    for (const double points : {10.0, 11.0}) {
        SCOPED_TRACE(points);
        const testing::ApplicationFontSize size(points);
        LookedAtMainWindow looked;
        MainWindow& window = looked.window;
        window.show();
        EXPECT_EQ(testing::ClippedTexts(window), std::vector<std::string>{});
    }
}

// Each toolbar action carries its key in data(): Exit, Open and Help, in that order. ToolbarButton
// and ToolbarButtonClick find actions by that key.
TEST_F(MainWindowTest, ToolbarButtonsInOrderWithKeysAndTooltips) {
    const QList<QAction*> buttons = window.toolbar().actions();
    ASSERT_EQ(buttons.size(), 3);
    const char* keys[] = {"Exit", "Open", "Help"};
    const char* tooltips[] = {"Exit the Aptivane Scoring Program",
                              "Open an Examinee Information File", "Help to Get Started"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->data().toString(), QString::fromLatin1(keys[i]));
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromLatin1(tooltips[i]));
        EXPECT_FALSE(buttons[i]->icon().isNull()) << keys[i];
    }
}

TEST_F(MainWindowTest, LoadingShowsTheWindowAndRunsOpen) {
    // Load shows the window and runs Open once. The scripted dialog cancels it, so no file is
    // loaded. The menu item and the toolbar button each show the dialog again, for 1 + 2 = 3
    // calls.
    window.Load();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(OpenCalls(), 1u);
    window.OpenMenuItem().trigger();
    window.ToolbarButton(QStringLiteral("Open")).trigger();
    EXPECT_EQ(OpenCalls(), 3u);
}

TEST_F(MainWindowTest, TheCloseBoxAsksAndNoKeepsTheWindow) {
    window.show();
    // Each answer is used by one question. With No, close() returns false, the window stays up,
    // the close callback is not called, and the output choice is untouched.
    messages.answers = {MessageAnswer::No};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    ExpectExitQuestion(messages.shown[0]);
    EXPECT_TRUE(closeCalls.empty());
    EXPECT_TRUE(window.ViewRadioButton().isChecked());

    // With Yes, one more question is asked and the close callback is called once, with true.
    messages.answers = {MessageAnswer::Yes};
    window.close();
    EXPECT_EQ(messages.shown.size(), 2u);  // no second question
    EXPECT_EQ(closeCalls, std::vector<bool>{true});
}

TEST_F(MainWindowTest, ExitFromTheMenuTheShortcutAndTheToolbar) {
    Activate(window);
    const struct {
        const char* name;
        std::function<void()> exit;
    } ways[] = {
        {"File > Exit", [&] { window.ExitMenuItem().trigger(); }},
        {"toolbar Exit", [&] { window.ToolbarButton(QStringLiteral("Exit")).trigger(); }},
        {"Ctrl+X in the find box",
         [&] {
             // The text is selected and has focus, so an ordinary Ctrl+X would cut it. The check
             // after the loop shows it was not cut.
             window.FindTextBox().setText(QStringLiteral("abc"));
             window.FindTextBox().selectAll();
             window.FindTextBox().setFocus();
             QTest::keyClick(&window.FindTextBox(), Qt::Key_X, Qt::ControlModifier);
         }},
    };
    for (const auto& way : ways) {
        messages.shown.clear();
        closeCalls.clear();
        // Each way of exiting is tried twice, answered first No and then Yes. The record is
        // cleared for each way, so each is judged on its own question and callback call.
        messages.answers = {MessageAnswer::No, MessageAnswer::Yes};
        way.exit();
        ASSERT_EQ(messages.shown.size(), 1u) << way.name;
        ExpectExitQuestion(messages.shown[0]);
        EXPECT_TRUE(closeCalls.empty()) << way.name;
        way.exit();
        EXPECT_EQ(closeCalls, std::vector<bool>{true}) << way.name;
    }
    // Ctrl+X was the exit command's, not a cut.
    EXPECT_EQ(window.FindTextBox().text(), QStringLiteral("abc"));
}

TEST_F(MainWindowTest, HelpCommandsOpenTheirTopics) {
    // The window is placed at the screen's origin, so the help window centred on it may reach past
    // the screen's top-left corner and be clamped.
    window.move(0, 0);
    window.show();
    window.ToolbarButton(QStringLiteral("Help")).trigger();
    ASSERT_NE(help.Window(), nullptr);
    // The help window opens centred over the main window (with room on the
    // screen around it; else as near as the screen allows).
    const QRect screen = window.screen()->availableGeometry();
    QRect centred(QPoint(), help.Window()->size());
    centred.moveCenter(window.geometry().center());
    // The help window's left edge is kept between screen.left() and the last position where it
    // still fits. std::max keeps that upper bound from falling below the lower one when the window
    // is wider than the screen, because std::clamp needs lo <= hi. For example, with a screen from
    // 0 to 1919 and a width of 800, the range is 0 to 1920 - 800 = 1120. The +1 is there because
    // QRect::right() is the last pixel.
    centred.moveLeft(std::clamp(centred.left(), screen.left(),
                                std::max(screen.left(), screen.right() - centred.width() + 1)));
    centred.moveTop(std::clamp(centred.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() - centred.height() + 1)));
    EXPECT_EQ(help.Window()->geometry(), centred);
    EXPECT_TRUE(
        help.Window()->Browser().toPlainText().startsWith(QLatin1String("Getting Started\n")));
    // The toolbar's Help opens Getting Started, the Help item opens Contents, and the Getting
    // Started item opens Getting Started again.
    window.HelpItem().trigger();
    EXPECT_TRUE(help.Window()->Browser().toPlainText().startsWith(QLatin1String("Contents\n")));
    window.GettingStartedMenuItem().trigger();
    EXPECT_TRUE(
        help.Window()->Browser().toPlainText().startsWith(QLatin1String("Getting Started\n")));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MainWindowTest, AToolbarKeyOtherThanItsThreeDoesNothing) {
    // Neither "exit" in lower case nor "Print" matches a toolbar key. Nothing happens: no
    // question, no Open dialog and no help window.
    window.ToolbarButtonClick(QStringLiteral("exit"));
    window.ToolbarButtonClick(QStringLiteral("Print"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(OpenCalls(), 0u);
    EXPECT_EQ(help.Window(), nullptr);
}

TEST_F(MainWindowTest, AboutIsShownModallyAndEscapeClosesIt) {
    Activate(window);
    bool sawAbout = false;
    // trigger() blocks until About closes, so this zero-delay timer runs inside the About screen's
    // own event loop. It records what the active modal widget is and closes it with Escape.
    // Without the timer, the test would wait forever.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        sawAbout = modal != nullptr && modal->objectName() == QLatin1String("AboutScreen");
        if (modal != nullptr) {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    window.AboutMenuItem().trigger();
    EXPECT_TRUE(sawAbout);
    // Once trigger() returns, no modal widget is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, EnterPressesCreateScoreReportsWhenItIsEnabled) {
    Activate(window);
    int clicks = 0;
    QObject::connect(&window.BeginProfilingButton(), &QPushButton::clicked, [&] { ++clicks; });
    // Return in the find box presses nothing while Create Score Reports is disabled. Once it is
    // enabled, the same key presses it.
    QTest::keyClick(&window.FindTextBox(), Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    window.BeginProfilingButton().setEnabled(true);
    QTest::keyClick(&window.FindTextBox(), Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    // Enter on another button presses that one.
    int selectAll = 0;
    QObject::connect(&window.SelectAllButton(), &QPushButton::clicked, [&] { ++selectAll; });
    // Return sent to Select All presses Select All and not Create Score Reports.
    QTest::keyClick(&window.SelectAllButton(), Qt::Key_Return);
    EXPECT_EQ(selectAll, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MainWindowTest, TheThirdPanelKeepsTheTimeOfDayCurrent) {
    // now() formats the current time in the system locale's short format.
    const auto now = [] {
        return QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
    };
    EXPECT_FALSE(window.TimePanel().text().isEmpty());
    // The panel is overwritten with "stale" and must refresh itself within 5 s. The minute may
    // change between that refresh and the check below, so a mismatch gets up to 3 s more to catch
    // up.
    window.TimePanel().setText(QStringLiteral("stale"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.TimePanel().text() != QLatin1String("stale"); }, 5000));
    const QString shown = window.TimePanel().text();
    EXPECT_TRUE(shown == now() ||
                QTest::qWaitFor([&] { return window.TimePanel().text() == now(); }, 3000))
        << shown.toStdString();
}

}  // namespace
}  // namespace zorv::ui
