/*
 * Tests SingleInstance, where the first holder of a name answers and later ones ask it to
 * activate. Each later ActivatePreviousInstance returns true and runs the first one's activation
 * callback. A name freed by a destroyed instance, or left as a socket file nobody listens on, is
 * taken by the next one. InstanceServerName gives a per-user default that an environment variable
 * can replace.
 */
#include "app/desktop/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstring>
#include <future>

namespace zorv::desktop {
namespace {

// The process id keeps overlapping test runs apart, and the word keeps the tests apart.
QString UniqueName(const char* what) {
    return QStringLiteral("zorv-test-%1-%2")
        .arg(QString::fromLatin1(what))
        .arg(QCoreApplication::applicationPid());
}

// Runs `ask` on another thread, as a second process would, while this
// thread answers.
bool AskFromElsewhere(const QString& name) {
    // The asker runs on a worker thread while qWaitFor keeps this thread's events turning for up
    // to 20 seconds, so the first instance can answer here.
    auto answer = std::async(std::launch::async,
                             [name] { return SingleInstance(name).ActivatePreviousInstance(); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000));
    return answer.get();
}

TEST(SingleInstance, TheFirstRunsAndLaterOnesActivateIt) {
    const QString name = UniqueName("first");
    SingleInstance first(name);
    int activations = 0;
    first.SetActivation([&] { ++activations; });
    // False means nobody answered, so this instance answers the asks that follow.
    EXPECT_FALSE(first.ActivatePreviousInstance());
    EXPECT_TRUE(AskFromElsewhere(name));
    EXPECT_TRUE(AskFromElsewhere(name));
    EXPECT_EQ(activations, 2);
}

TEST(SingleInstance, OnceTheFirstHasEndedTheNextOneRuns) {
    const QString name = UniqueName("ended");
    {
        SingleInstance first(name);
        EXPECT_FALSE(first.ActivatePreviousInstance());
    }
    SingleInstance next(name);
    EXPECT_FALSE(next.ActivatePreviousInstance());
    EXPECT_TRUE(AskFromElsewhere(name));
}

TEST(SingleInstance, ASocketLeftBehindByACrashIsTakenOver) {
    const QString name = UniqueName("stale");
    // A socket file with nobody listening, as a killed process leaves it.
    const QByteArray path = (QDir::tempPath() + QLatin1Char('/') + name).toLocal8Bit();
    // The socket is bound and closed without listening, so its file stays but nothing accepts on
    // it. The strict less-than leaves room for the terminating zero of the zeroed address.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));

    SingleInstance next(name);
    EXPECT_FALSE(next.ActivatePreviousInstance());
    EXPECT_TRUE(AskFromElsewhere(name));
}

TEST(SingleInstance, TheNameIsPerUserAndMovedByTheEnvironment) {
    qunsetenv(kInstanceNameVariable);
    // By default the name carries the user id, so different users' instances never meet.
    EXPECT_EQ(InstanceServerName(), QStringLiteral("zorv-desktop-%1").arg(::getuid()));
    qputenv(kInstanceNameVariable, "zorv-moved");
    EXPECT_EQ(InstanceServerName(), QStringLiteral("zorv-moved"));
    qunsetenv(kInstanceNameVariable);
}

}  // namespace
}  // namespace zorv::desktop
