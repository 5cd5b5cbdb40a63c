// Starts the desktop program with its real parts (the Qt pointer and settings,
// LibreOffice, the occupations database read through libmdb, the closing
// routine that ends the process) from a copy of the program's folder, and
// plays a user through the splash window and both notices to the main window,
// cancels the first file dialog, and leaves through File > Exit with Yes.
// The closing routine ends the process with status 0; anything that does not
// go that way fails with status 1 and what happened on the way.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/program_parts.h"

namespace {

std::vector<std::string> events;

// Keeps what the played user saw, and says it as it happens.
void Event(const std::string& what) {
    events.push_back(what);
    std::fprintf(stderr, "zorv_desktop_smoke: %s\n", what.c_str());
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "zorv_desktop_smoke: %s\nevents:\n", why.c_str());
    for (const auto& event : events) {
        std::fprintf(stderr, "  %s\n", event.c_str());
    }
    std::fflush(stderr);
    std::_Exit(1);
}

void ClickChild(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled()) {
        Fail(std::string("no usable button ") + name);
    }
    button->click();
}

void Play() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal->objectName() == QLatin1String("SplashScreen")) {
            Event("splash");
            ClickChild(*modal, "cmdStart");
        } else if (modal->objectName() == QLatin1String("Notice")) {
            Event("notices");
            ClickChild(*modal, "cmdToggleSpecialNotices");
            ClickChild(*modal, "cmdStart");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            const std::string text = box->text().toStdString();
            Event("message: " + text);
            if (text != "Do you want to exit the application?") {
                Fail("an unexpected message");
            }
            box->button(QMessageBox::Yes)->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            Event("dialog cancelled");
            dialog->reject();
        }
        return;
    }
    if (QThread::currentThread()->loopLevel() != 1) {
        return;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("MainWindow") && window->isVisible()) {
            static bool asked = false;
            if (!asked) {
                asked = true;
                Event("main window");
                QAction* exit = window->findChild<QAction*>(QStringLiteral("ExitMenuItem"));
                if (exit == nullptr) {
                    Fail("no Exit menu item");
                }
                QTimer::singleShot(0, exit, &QAction::trigger);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int status =
        zorv::desktop::RunDesktopProgram(argc, argv, [](zorv::desktop::DesktopServices& services) {
            auto parts = zorv::desktop::MakeProgramParts(services);
            auto* user = new QTimer(QCoreApplication::instance());
            QObject::connect(user, &QTimer::timeout, [] { Play(); });
            user->start(50);
            QTimer::singleShot(120000, [] { Fail("timed out"); });
            return parts;
        });
    Fail("the program returned " + std::to_string(status) +
         " instead of ending through its closing routine");
}
