// Shows each of the program's windows with the files of a program folder and
// saves a picture of it, for the documentation:
//
//   xvfb-run -a tools/window_screenshots [--frames] [--dark] <program folder> <output folder>
//
// --frames takes each picture from the screen with the frame and title bar
// the window manager gave the window (run a window manager on the display
// first); --dark shows the main window and the help in a dark theme (Fusion
// with a dark palette) and names their pictures "...-dark.png".
//
// The windows are the real ones; only the program around them (closing,
// pointer, files) is left out, since no window is left by a user here.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <iostream>

#include "app/qt/qt_file_dialogs.h"
#include "app/qt/qt_message_boxes.h"
#include "base/error.h"
#include "reports/report_template.h"
#include "ui/about_screen.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/notice.h"
#include "ui/splash_screen.h"

namespace {

class IdlePointer : public zorv::Pointer {
  public:
    void ShowHourglass() override {}
    void RestorePointer() override {}
};

// No scoring run starts here: the pictures of a run are taken with the
// real office (tests/app/desktop/zorv_desktop_reports --screenshots).
class NoWordProcessor : public zorv::WordFactory {
  public:
    std::unique_ptr<zorv::WordApplication> Create() override {
        throw zorv::ZorvError(zorv::errors::kCannotCreateObject,
                              "window_screenshots runs no word processor");
    }
};

// Settings that are read as their defaults and never kept.
class NoSettings : public zorv::SettingsStore {
  public:
    std::string ReadText(std::string_view, std::string_view,
                         std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }
    void WriteText(std::string_view, std::string_view, std::string_view) override {}
    void Flush() override {}
};

// The file in the program folder whose name matches without regard to case.
std::optional<std::string> FindInFolder(const std::string& path) {
    const QFileInfo wanted(QString::fromStdString(path));
    for (const QFileInfo& entry : wanted.dir().entryInfoList(QDir::Files)) {
        if (entry.fileName().compare(wanted.fileName(), Qt::CaseInsensitive) == 0) {
            return entry.filePath().toStdString();
        }
    }
    return std::nullopt;
}

bool withFrames = false;
bool dark = false;

bool Save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    window.raise();
    window.activateWindow();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    QPixmap picture;
    if (withFrames) {
        // The window manager frames the window and draws it a moment later.
        for (int i = 0; i < 30; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        const QRect frame = window.frameGeometry();
        picture =
            window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    } else {
        picture = window.grab();
    }
    const QString path = QDir(folder).filePath(name);
    if (!picture.save(path)) {
        std::cerr << "window_screenshots: cannot write " << path.toStdString() << '\n';
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    withFrames = arguments.removeAll(QStringLiteral("--frames")) > 0;
    dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    if (arguments.size() != 2) {
        std::cerr << "usage: window_screenshots [--frames] [--dark] <program folder> <output "
                     "folder>\n";
        return 1;
    }
    const QString programFolder = arguments[0];
    const QString output = arguments[1];
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(45, 45, 48));
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::Button, QColor(60, 60, 64));
        palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        palette.setColor(QPalette::Highlight, QColor(38, 79, 120));
        palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
        palette.setColor(QPalette::Link, QColor(110, 170, 255));
        palette.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
        palette.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 130, 130));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
        QApplication::setPalette(palette);
    }
    const QString suffix = dark ? QStringLiteral("-dark.png") : QStringLiteral(".png");
    QDir().mkpath(output);
    IdlePointer pointer;
    zorv::QtMessageBoxes messageBoxes;
    const auto stayOpen = [](bool) {};
    bool ok = true;

    if (!dark) {
        zorv::ui::SplashScreen splash(pointer, stayOpen, programFolder);
        ok &= Save(splash, output, QStringLiteral("splash-screen.png"));
        splash.hide();

        zorv::ui::Notice notice(pointer, stayOpen, messageBoxes, FindInFolder, programFolder);
        ok &= Save(notice, output, QStringLiteral("notice-user-agreement.png"));
        notice.toggleNoticesButton().click();
        ok &= Save(notice, output, QStringLiteral("notice-proper-use.png"));
        notice.hide();
    }

    zorv::ui::HelpViewer help(FindInFolder);
    NoSettings settings;
    zorv::QtFileDialogs fileDialogs;
    NoWordProcessor noWordProcessor;
    const zorv::OccupationTable noOccupations;
    // The "Printer" choice shows one printer, the same on every machine.
    const zorv::FixedPrinterList printers({"Office Printer"}, "Office Printer");
    zorv::ui::MainWindow main(messageBoxes, help, {stayOpen}, {settings, fileDialogs, ""},
                              {noWordProcessor, noOccupations,
                               std::string(zorv::kReportTemplateName), nullptr, &printers},
                              programFolder);
    const QString folder = QDir::homePath() + QStringLiteral("/examinees");
    main.reportFolderField().setText(folder);
    main.StatusPanel().setText(folder + QStringLiteral("/spring.dat"));
    main.examineeList().ReplaceRows(
        {":000123456:Mary J. Smith:000123456-1", "x:000234567:John Doe:000234567-2",
         ":000345678:Ann Lee:000345678-3", "x:000456789:Jos\xE9 Mu\xF1oz:000456789-4",
         ":000567890:Eve Brown:000567890-5"});
    main.BeginProfilingButton().setEnabled(true);
    ok &= Save(main, output, QStringLiteral("main-window") + suffix);

    if (!dark) {
        // The cancel-scoring window as a scoring run shows it over the main
        // window.
        main.CancelScoringWindow().Show();
        ok &= Save(*main.CancelScoringWindow().Window(), output,
                   QStringLiteral("cancel-scoring.png"));
        main.CancelScoringWindow().Unload();

        zorv::ui::AboutScreen about(messageBoxes, programFolder, &main);
        ok &= Save(about, output, QStringLiteral("about-screen.png"));
        about.hide();
    }

    main.ShowGettingStarted();
    ok &= Save(*help.Window(), output, QStringLiteral("help-getting-started") + suffix);
    return ok ? 0 : 1;
}
