// The windows on a real X server with a real window manager: what each window
// asks the window manager for (the Motif hints Qt's X11 platform writes from
// the window flags, the fixed size, the modal state) and what the window
// manager made of it (the actions openbox allows and the frame it drew).
//
// The test program starts an X server of its own (Xvfb, on a free display it
// picks) and openbox on it, so that no other test's windows get a window
// manager they do not expect; both end with the program.  Without Xvfb or
// openbox every test is skipped, unless ZORV_TEST_REQUIRE_DISPLAY is set, as
// it is in CI: then they fail.
//
// What openbox does not do, whatever a window asks: it keeps the close box
// and the minimise box of every window that has a title bar (it ignores the
// Motif hints' close and minimise functions), and it keeps the maximise box's
// place, drawn disabled, when a box between it and the title is shown.  The
// window managers that follow the Motif hints leave out the boxes whose
// functions a window does not list.  So the tests below check what the window
// asks for on every window manager, and openbox's verdict only where openbox
// follows it (resizing and maximising).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/main_window_fixture.h"
#include "ui/about_screen.h"
#include "ui/cancel_scoring.h"

extern char** environ;

namespace zorv::testing {
namespace {

// The Motif window manager hints (_MOTIF_WM_HINTS): flags, functions,
// decorations, input mode, status.
constexpr std::uint32_t kMotifHasFunctions = 1U << 0;
constexpr std::uint32_t kMotifFunctionAll = 1U << 0;
constexpr std::uint32_t kMotifFunctionMove = 1U << 2;
constexpr std::uint32_t kMotifFunctionMinimize = 1U << 3;
constexpr std::uint32_t kMotifFunctionMaximize = 1U << 4;
constexpr std::uint32_t kMotifFunctionClose = 1U << 5;

// A child process that is ended with the test program, even when the program
// dies first.
class ChildProcess {
  public:
    // Starts `program` with `arguments` and `environment` (NAME=value texts);
    // `keepFd`, when not -1, becomes the child's descriptor 3.  Its output
    // goes nowhere.
    static std::optional<ChildProcess> Start(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& environment,
                                             int keepFd = -1) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> args;
        for (std::string& argument : argv) {
            args.push_back(argument.data());
        }
        args.push_back(nullptr);
        std::vector<std::string> env = environment;
        std::vector<char*> envp;
        for (std::string& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            // Only calls that are safe between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) {
                _exit(127);
            }
            if (keepFd == 3) {
                fcntl(3, F_SETFD, 0);
            } else if (keepFd != -1) {
                dup2(keepFd, 3);
            }
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            execve(program.c_str(), args.data(), envp.data());
            _exit(127);
        }
        close(devNull);
        if (pid < 0) {
            return std::nullopt;
        }
        ChildProcess child;
        child.pid_ = pid;
        return child;
    }

    ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    ChildProcess& operator=(ChildProcess&& other) noexcept {
        if (this != &other) {
            Stop();
            pid_ = other.pid_;
            other.pid_ = -1;
        }
        return *this;
    }
    ~ChildProcess() { Stop(); }

    // True while the child has not ended.
    bool Running() {
        if (pid_ <= 0) {
            return false;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        return true;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    ChildProcess() = default;
    pid_t pid_ = -1;
};

// The environment with DISPLAY set to `display`, or without DISPLAY when it
// is empty.
std::vector<std::string> EnvironmentWithDisplay(const std::string& display) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string(*entry).rfind("DISPLAY=", 0) != 0) {
            environment.emplace_back(*entry);
        }
    }
    if (!display.empty()) {
        environment.push_back("DISPLAY=" + display);
    }
    return environment;
}

// Reads the display number Xvfb writes to `fd` once it takes connections.
std::optional<std::string> ReadDisplayNumber(int fd, ChildProcess& server) {
    std::string number;
    for (int waited = 0; waited < 200 && server.Running(); ++waited) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) <= 0) {
            continue;
        }
        char byte = 0;
        const ssize_t count = read(fd, &byte, 1);
        if (count <= 0) {
            break;
        }
        if (byte == '\n') {
            return number.empty() ? std::nullopt : std::optional<std::string>(":" + number);
        }
        number += byte;
    }
    return std::nullopt;
}

xcb_connection_t* Connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const std::string& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            Connection(),
            xcb_intern_atom(Connection(), 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
            nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<std::uint32_t> Property32(xcb_window_t window, const std::string& name) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(
            Connection(),
            xcb_get_property(Connection(), 0, window, Atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string AtomName(xcb_atom_t atom) {
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(Connection(), xcb_get_atom_name(Connection(), atom), nullptr),
        &std::free);
    if (!reply) {
        return {};
    }
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

// The names of the atoms a window's property lists.
std::set<std::string> AtomNames(xcb_window_t window, const std::string& name) {
    std::set<std::string> names;
    for (const std::uint32_t atom : Property32(window, name)) {
        names.insert(AtomName(atom));
    }
    return names;
}

// Whether the window manager has framed the window and said what it allows.
bool Framed(xcb_window_t window) {
    return !Property32(window, "_NET_FRAME_EXTENTS").empty() &&
           !Property32(window, "_NET_WM_ALLOWED_ACTIONS").empty();
}

// How long openbox may take to start or to frame a window on a busy machine.
constexpr int kWindowManagerWait = 30000;

xcb_window_t RootWindow() {
    return xcb_setup_roots_iterator(xcb_get_setup(Connection())).data->root;
}

std::string MotifFunctionName(std::uint32_t function) {
    switch (function) {
        case kMotifFunctionMove:
            return "move";
        case kMotifFunctionMinimize:
            return "minimise";
        case kMotifFunctionMaximize:
            return "maximise";
        case kMotifFunctionClose:
            return "close";
        default:
            return std::to_string(function);
    }
}

// Whether the Motif hints let the window manager offer `function` (no hints,
// or hints without functions, leave every function to the window manager).
bool MotifAllows(const std::vector<std::uint32_t>& hints, std::uint32_t function) {
    if (hints.size() < 2 || (hints[0] & kMotifHasFunctions) == 0) {
        return true;
    }
    const bool listed = (hints[1] & function) != 0;
    // With "all" set the listed functions are the ones taken away.
    return (hints[1] & kMotifFunctionAll) != 0 ? !listed : listed;
}

// The X server and openbox for the whole test program, and the QApplication
// on them.  When either cannot start, the QApplication is an offscreen one
// (the fixtures still make their windows) and `missing` says why the tests
// do not run.
class WindowManagerDisplay : public ::testing::Environment {
  public:
    static inline std::string missing;

    void SetUp() override {
        missing = Start();
        if (!missing.empty()) {
            Stop();
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        application_ = std::make_unique<QApplication>(argc_, argv_.data());
        if (missing.empty() && !WaitForWindowManager()) {
            missing = "openbox did not take the display";
        }
    }

    void TearDown() override {
        // The application goes before its X server does.
        application_.reset();
        Stop();
    }

  private:
    std::string Start() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty()) {
            return "no Xvfb on PATH (package xvfb)";
        }
        if (openbox.isEmpty()) {
            return "no openbox on PATH (package openbox)";
        }
        int displayPipe[2];
        if (pipe2(displayPipe, O_CLOEXEC) != 0) {
            return "no pipe for the X server's display number";
        }
        // The child's descriptor 3 is a copy made without close-on-exec.
        server_ = ChildProcess::Start(
            xvfb.toStdString(),
            {"-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            EnvironmentWithDisplay(""), displayPipe[1]);
        close(displayPipe[1]);
        std::optional<std::string> display;
        if (server_) {
            display = ReadDisplayNumber(displayPipe[0], *server_);
        }
        close(displayPipe[0]);
        if (!display) {
            return "Xvfb did not start";
        }
        windowManager_ = ChildProcess::Start(openbox.toStdString(), {"--sm-disable"},
                                             EnvironmentWithDisplay(*display));
        if (!windowManager_) {
            return "openbox did not start";
        }
        qputenv("DISPLAY", QByteArray::fromStdString(*display));
        qputenv("QT_QPA_PLATFORM", "xcb");
        return {};
    }

    // openbox names itself on the root window as soon as it holds the
    // display, then loads its theme and menus before it handles windows; a
    // window mapped in between may be left unframed.  So fresh windows are
    // shown, each given longer than the one before (a busy machine slows
    // openbox down), until openbox frames one.
    bool WaitForWindowManager() {
        const QDeadlineTimer deadline(kWindowManagerWait);
        if (!QTest::qWaitFor(
                [] { return !Property32(RootWindow(), "_NET_SUPPORTING_WM_CHECK").empty(); },
                kWindowManagerWait)) {
            return false;
        }
        for (int wait = 500; !deadline.hasExpired(); wait *= 2) {
            QWidget first;
            first.show();
            const auto window = static_cast<xcb_window_t>(first.winId());
            if (QTest::qWaitFor([&] { return Framed(window); },
                                std::min(wait, static_cast<int>(deadline.remainingTime())))) {
                return true;
            }
        }
        return false;
    }

    void Stop() {
        windowManager_.reset();
        server_.reset();
    }

    int argc_ = 1;
    std::string name_ = "window_manager_tests";
    std::vector<char*> argv_ = {name_.data(), nullptr};
    std::optional<ChildProcess> server_;
    std::optional<ChildProcess> windowManager_;
    std::unique_ptr<QApplication> application_;
};

class WindowManagerFrames : public MainWindowFixture {
  protected:
    void SetUp() override {
        if (!WindowManagerDisplay::missing.empty()) {
            if (std::getenv("ZORV_TEST_REQUIRE_DISPLAY") != nullptr) {
                FAIL() << WindowManagerDisplay::missing;
            }
            GTEST_SKIP() << WindowManagerDisplay::missing;
        }
    }

    // Shows `shown`, waits until openbox has framed it and returns its X
    // window (the client window, on which openbox keeps its verdict).
    static xcb_window_t ShowManaged(QWidget& shown) {
        shown.show();
        const auto window = static_cast<xcb_window_t>(shown.winId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return Framed(window); }, kWindowManagerWait))
            << "openbox did not frame " << shown.objectName().toStdString();
        return window;
    }
};

struct ExpectedFrame {
    // The Motif functions the window lists for the window manager, and those
    // it leaves out.
    std::vector<std::uint32_t> motifAllowed;
    std::vector<std::uint32_t> motifRefused;
    // The actions openbox allows, and those it refuses.
    std::vector<std::string> allowed;
    std::vector<std::string> refused;
};

void ExpectFrame(xcb_window_t window, const ExpectedFrame& expected, const std::string& name) {
    const std::vector<std::uint32_t> hints = Property32(window, "_MOTIF_WM_HINTS");
    for (const std::uint32_t function : expected.motifAllowed) {
        EXPECT_TRUE(MotifAllows(hints, function))
            << name << " Motif function " << MotifFunctionName(function);
    }
    for (const std::uint32_t function : expected.motifRefused) {
        EXPECT_FALSE(MotifAllows(hints, function))
            << name << " Motif function " << MotifFunctionName(function);
    }
    const std::set<std::string> actions = AtomNames(window, "_NET_WM_ALLOWED_ACTIONS");
    for (const std::string& action : expected.allowed) {
        EXPECT_EQ(actions.count(action), 1U) << name << " " << action;
    }
    for (const std::string& action : expected.refused) {
        EXPECT_EQ(actions.count(action), 0U) << name << " " << action;
    }
    // A title bar: the frame's top is wider than its border.
    const std::vector<std::uint32_t> extents = Property32(window, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(extents.size(), 4U) << name;
    EXPECT_GT(extents[2], extents[3]) << name;
}

// A title bar without close, minimise or maximise box, and a fixed size: the
// window asks for moving only, and openbox neither resizes nor maximises it.
const ExpectedFrame kTitleBarOnly{
    {kMotifFunctionMove},
    {kMotifFunctionClose, kMotifFunctionMinimize, kMotifFunctionMaximize},
    {"_NET_WM_ACTION_MOVE"},
    {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}};

TEST_F(WindowManagerFrames, AboutScreenAsksForATitleBarWithoutBoxes) {
    // As the Help menu shows it: over the main window, modal to the program.
    ShowManaged(window);
    ui::AboutScreen about(messages, QString::fromLatin1(ZORV_PROGRAM_DIR), &window);
    about.setWindowModality(Qt::ApplicationModal);
    const xcb_window_t id = ShowManaged(about);
    ExpectFrame(id, kTitleBarOnly, "About");
    EXPECT_EQ(AtomNames(id, "_NET_WM_STATE").count("_NET_WM_STATE_MODAL"), 1U);
    EXPECT_EQ(Property32(id, "WM_TRANSIENT_FOR"),
              std::vector<std::uint32_t>{static_cast<std::uint32_t>(window.winId())});
}

TEST_F(WindowManagerFrames, CancelScoringAsksForATitleBarWithoutBoxes) {
    ShowManaged(window);
    window.CancelScoringWindow().Show();
    ExpectFrame(ShowManaged(*window.CancelScoringWindow().Window()), kTitleBarOnly,
                "Cancel scoring");
}

TEST_F(WindowManagerFrames, MainWindowKeepsItsCloseAndMinimiseBoxes) {
    ExpectFrame(
        ShowManaged(window),
        {{kMotifFunctionMove, kMotifFunctionClose, kMotifFunctionMinimize},
         {kMotifFunctionMaximize},
         {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE"},
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}},
        "Main window");
}

}  // namespace
}  // namespace zorv::testing

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new zorv::testing::WindowManagerDisplay);
    return RUN_ALL_TESTS();
}
