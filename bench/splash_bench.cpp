// The desktop program's start as the user sees it: the time from starting the
// process to its splash window being shown, with every real part (the office
// installed, the program's files from a copy of its folder).  The reference,
// measured in the same run and in turns with it, is the same process showing
// one empty window without any start-up step: the floor of a Qt program here.
//
//   splash_bench [RUNS]      (QT_QPA_PLATFORM=offscreen, or a display)
//
// Prints the median, minimum and maximum of each in seconds.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/program_parts.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Says "shown" on standard output and ends the process as soon as a window of
// the given name is shown.
class ShownWatch : public QObject {
  public:
    explicit ShownWatch(QString name) : name_(std::move(name)) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType() &&
            object->objectName() == name_) {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
        }
        return false;
    }

  private:
    QString name_;
};

int RunChild(int argc, char** argv, bool bare) {
    if (bare) {
        QApplication application(argc, argv);
        ShownWatch watch(QStringLiteral("Window"));
        application.installEventFilter(&watch);
        QWidget window;
        window.setObjectName(QStringLiteral("Window"));
        window.resize(400, 300);
        window.show();
        return application.exec();
    }
    static ShownWatch watch(QStringLiteral("SplashScreen"));
    return zorv::desktop::RunDesktopProgram(
        argc, argv, [](zorv::desktop::DesktopServices& services) {
            QCoreApplication::instance()->installEventFilter(&watch);
            QTimer::singleShot(60000, [] { std::_Exit(3); });
            return zorv::desktop::MakeProgramParts(services);
        });
}

// Starts this program as a child in `mode` and returns the seconds until it
// says its window is shown, or a negative number when it never does.
double TimeToShown(const std::string& self, const char* mode) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::string program = self;
    std::string argument = mode;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = -1;
    const int result = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    double seconds = -1;
    if (result == 0) {
        char buffer[16];
        pollfd readable{ends[0], POLLIN, 0};
        if (::poll(&readable, 1, 60000) > 0 && ::read(ends[0], buffer, sizeof buffer) > 0) {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Ended as a user's session would end it, so that it removes its
        // single-instance socket; killed when it will not.
        ::kill(pid, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    ::close(ends[0]);
    return seconds;
}

void Print(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s median %.3f s   min %.3f s   max %.3f s   (%zu runs)\n", name,
                times[times.size() / 2], times.front(), times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--child" || std::string(argv[1]) == "--bare")) {
        return RunChild(argc - 1, argv, std::string(argv[1]) == "--bare");
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The program's state of its own: settings, single instance, offices.
    const auto state =
        fs::temp_directory_path() / ("zorv-splash-bench-" + std::to_string(getpid()));
    fs::create_directories(state / "settings");
    setenv("ZORV_SETTINGS_DIR", (state / "settings").c_str(), 1);
    setenv("ZORV_OFFICE_PROFILES", (state / "offices").c_str(), 1);
    setenv("ZORV_INSTANCE_NAME", ("zorv-splash-bench-" + std::to_string(getpid())).c_str(), 1);
    const std::string self = fs::canonical("/proc/self/exe").string();

    std::vector<double> splash;
    std::vector<double> bare;
    TimeToShown(self, "--child");  // warm-up: the files in the page cache
    for (int i = 0; i < runs; ++i) {
        const double program = TimeToShown(self, "--child");
        const double reference = TimeToShown(self, "--bare");
        if (program < 0 || reference < 0) {
            std::fprintf(stderr, "splash_bench: a window was never shown\n");
            fs::remove_all(state);
            return 1;
        }
        splash.push_back(program);
        bare.push_back(reference);
    }
    Print("start to splash shown", splash);
    Print("reference: an empty window", bare);
    fs::remove_all(state);
    return 0;
}
