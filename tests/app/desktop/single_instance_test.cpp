#include "app/desktop/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "tests/support/temp_dir.h"

namespace zorv::desktop {
namespace {

namespace fs = std::filesystem;

// A user the tests plant files and sockets for; only root can.
constexpr uid_t kOtherUser = 65534;

// Sets an environment variable for the life of the object, or removes it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

QString PathIn(const testing::TempDir& dir, const char* name) {
    return QString::fromStdString((dir.path() / name).string());
}

// Runs `ask` on another thread, as a second process would, while this
// thread answers.
bool AskFromElsewhere(const QString& path) {
    auto answer = std::async(std::launch::async,
                             [path] { return SingleInstance(path).ActivatePreviousInstance(); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000));
    return answer.get();
}

sockaddr_un AddressOf(const fs::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    EXPECT_LT(path.string().size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(),
                std::min(path.string().size(), sizeof(address.sun_path) - 1));
    return address;
}

// A socket of this process bound to `path`.
int BoundSocket(const fs::path& path) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const auto address = AddressOf(path);
    EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return descriptor;
}

// A socket file at `path` bound by a socket that is then closed (nobody
// listens), as a killed process leaves it.
void LeaveSocketBehind(const fs::path& path) {
    ::close(BoundSocket(path));
}

struct FileIdentity {
    ino_t inode = 0;
    uid_t owner = 0;
    mode_t mode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) {
        return std::nullopt;
    }
    return FileIdentity{found.st_ino, found.st_uid, found.st_mode};
}

TEST(SingleInstance, TheFirstRunsAndLaterOnesActivateIt) {
    const testing::TempDir dir;
    const QString path = PathIn(dir, "first");
    SingleInstance first(path);
    int activations = 0;
    first.SetActivation([&] { ++activations; });
    EXPECT_FALSE(first.ActivatePreviousInstance());
    EXPECT_TRUE(first.Listening());
    EXPECT_TRUE(AskFromElsewhere(path));
    EXPECT_TRUE(AskFromElsewhere(path));
    EXPECT_EQ(activations, 2);
    // Only the user may reach the socket.
    EXPECT_EQ(IdentityOf(path.toStdString())->mode & 0777, 0600u);
}

TEST(SingleInstance, OnceTheFirstHasEndedItsSocketIsGoneAndTheNextOneRuns) {
    const testing::TempDir dir;
    const QString path = PathIn(dir, "ended");
    {
        SingleInstance first(path);
        EXPECT_FALSE(first.ActivatePreviousInstance());
        EXPECT_TRUE(fs::is_socket(path.toStdString()));
    }
    EXPECT_FALSE(fs::exists(path.toStdString()));
    SingleInstance next(path);
    EXPECT_FALSE(next.ActivatePreviousInstance());
    EXPECT_TRUE(AskFromElsewhere(path));
    // The ending that runs no destructors removes it too.
    RemoveInstanceSocket();
    EXPECT_FALSE(fs::exists(path.toStdString()));
}

TEST(SingleInstance, ASocketOfTheUserLeftBehindByACrashIsTakenOver) {
    const testing::TempDir dir;
    const QString path = PathIn(dir, "stale");
    LeaveSocketBehind(path.toStdString());
    SingleInstance next(path);
    EXPECT_FALSE(next.ActivatePreviousInstance());
    EXPECT_TRUE(next.Listening());
    EXPECT_TRUE(AskFromElsewhere(path));
}

// The socket lives in $XDG_RUNTIME_DIR, or else in a folder of the user's in
// the temporary folder that nobody else may enter.
TEST(SingleInstance, TheSocketLivesInTheUsersRuntimeFolder) {
    const testing::TempDir dir;
    const ScopedVariable name(kInstanceNameVariable, std::nullopt);
    {
        const ScopedVariable runtime("XDG_RUNTIME_DIR", (dir.path() / "run").string());
        EXPECT_EQ(InstanceSocketPath(), PathIn(dir, "run/zorv-desktop"));
        const ScopedVariable moved(kInstanceNameVariable, "zorv-moved");
        EXPECT_EQ(InstanceSocketPath(), PathIn(dir, "run/zorv-moved"));
    }
    const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    const ScopedVariable temporary("TMPDIR", dir.path().string());
    const auto own = dir.path() / ("zorv-" + std::to_string(::getuid()));
    EXPECT_EQ(InstanceSocketPath().toStdString(), (own / "zorv-desktop").string());
    ASSERT_TRUE(fs::is_directory(own));
    EXPECT_EQ(IdentityOf(own)->mode & 0777, 0700u);

    // A folder of that name that others may enter, or a link, is not used and
    // not changed: the program then runs without a socket.
    fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(InstanceSocketPath(), QString());
    EXPECT_EQ(IdentityOf(own)->mode & 0777, 0750u);
    fs::remove(own);
    fs::create_directory(dir.path() / "elsewhere");
    fs::create_directory_symlink(dir.path() / "elsewhere", own);
    EXPECT_EQ(InstanceSocketPath(), QString());
    EXPECT_TRUE(fs::is_symlink(own));

    SingleInstance alone{QString()};
    EXPECT_FALSE(alone.ActivatePreviousInstance());
    EXPECT_FALSE(alone.Listening());
}

// A process of another user that listens at `path` and answers every request
// as a running instance would.  Made by root: the socket is bound here, then
// the child becomes the other user and listens, so that the socket's peer
// credentials are that user's.
class OtherUsersInstance {
  public:
    explicit OtherUsersInstance(const fs::path& path) {
        const int descriptor = BoundSocket(path);
        EXPECT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0 ||
                ::listen(descriptor, 4) != 0) {
                ::_exit(1);
            }
            for (;;) {
                const int connection = ::accept(descriptor, nullptr, nullptr);
                char request[64];
                if (connection >= 0 && ::read(connection, request, sizeof request) > 0) {
                    const char answer[] = "activated\n";
                    (void)!::write(connection, answer, sizeof answer - 1);
                }
                ::close(connection);
            }
        }
        ::close(descriptor);
        // Listening before anyone asks.
        for (int i = 0; i < 500 && !Listening(path); ++i) {
            ::usleep(2000);
        }
    }
    ~OtherUsersInstance() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

  private:
    static bool Listening(const fs::path& path) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const auto address = AddressOf(path);
        const bool connected =
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(probe);
        return connected;
    }
    pid_t pid_ = -1;
};

// Files that are not a socket of this user that nobody answers on are never
// removed or replaced, under the old name in the temporary folder nor under
// the socket's own name; an instance of another user that answers is not
// taken for one of ours.  The program then runs without a socket.
TEST(SingleInstance, FilesThatAreNotOurSocketAreLeftAlone) {
    const bool root = ::getuid() == 0;
    for (const bool oldName : {true, false}) {
        for (const char* kind : {"regular file", "other user's socket", "other user's instance"}) {
            const std::string what = kind;
            if (what != "regular file" && !root) {
                continue;  // only root can make another user's socket
            }
            SCOPED_TRACE(what + (oldName ? " under the old name" : " under the socket's name"));
            const testing::TempDir dir;
            const ScopedVariable name(kInstanceNameVariable, std::nullopt);
            const ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
            const ScopedVariable temporary("TMPDIR", dir.path().string());
            const QString socketPath = InstanceSocketPath();
            const fs::path planted =
                oldName ? dir.path() / ("zorv-desktop-" + std::to_string(::getuid()))
                        : fs::path(socketPath.toStdString());
            std::optional<OtherUsersInstance> other;
            if (what == "regular file") {
                dir.Write(planted.lexically_relative(dir.path()).string(), "a file of its own");
            } else if (what == "other user's socket") {
                LeaveSocketBehind(planted);
                ASSERT_EQ(::lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
            } else {
                other.emplace(planted);
            }
            const auto before = IdentityOf(planted);
            ASSERT_TRUE(before);

            SingleInstance instance(socketPath);
            EXPECT_FALSE(instance.ActivatePreviousInstance());
            EXPECT_EQ(instance.Listening(), oldName);
            EXPECT_EQ(IdentityOf(planted), before);
            if (what == "regular file") {
                std::ifstream in(planted);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a file of its own");
            }
        }
    }
}

// An ending that finds another file under the socket's name leaves it.
TEST(SingleInstance, TheEndRemovesOnlyTheSocketItMade) {
    const testing::TempDir dir;
    const QString path = PathIn(dir, "replaced");
    {
        SingleInstance instance(path);
        EXPECT_FALSE(instance.ActivatePreviousInstance());
        fs::remove(path.toStdString());
        dir.Write("replaced", "put here by someone else");
    }
    EXPECT_TRUE(fs::is_regular_file(path.toStdString()));
}

}  // namespace
}  // namespace zorv::desktop
