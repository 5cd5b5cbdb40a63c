#include "app/desktop/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace zorv::desktop {

namespace {

constexpr QByteArrayView kActivateRequest = "activate\n";
constexpr QByteArrayView kActivatedAnswer = "activated\n";
// How long a later instance waits for the running one.  The running one
// answers from its event loop, which may be busy for a while (a dialog, a
// scoring step), so the wait is generous.
constexpr int kConnectMilliseconds = 2000;
constexpr int kAnswerMilliseconds = 10000;

// The signals that end the program from outside; the socket goes with it.
constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

// The socket this process listens on, as the signal handler needs it: plain
// data, set before `armed` and read only while it is set.
struct OwnSocket {
    char path[sizeof(sockaddr_un::sun_path)] = {};
    dev_t device = 0;
    ino_t inode = 0;
    volatile std::sig_atomic_t armed = 0;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    std::array<bool, kEndingSignals.size()> handled{};
};
OwnSocket ownSocket;

extern "C" void OnEndingSignal(int signal) {
    RemoveInstanceSocket();
    // Then end as the signal ends a program.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

// Removes the file at `path` when it is the socket with that device and inode.
void RemoveIfSameSocket(const char* path, dev_t device, ino_t inode) {
    struct stat found {};
    if (::lstat(path, &found) == 0 && S_ISSOCK(found.st_mode) && found.st_dev == device &&
        found.st_ino == inode) {
        ::unlink(path);
    }
}

// Arms the removal of the socket at `path` (just made by this process) and
// the handlers of the ending signals.  A signal that was ignored when the
// program started (nohup) stays ignored.
void ArmRemoval(const QByteArray& path, dev_t device, ino_t inode) {
    std::memcpy(ownSocket.path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
    ownSocket.device = device;
    ownSocket.inode = inode;
    ownSocket.armed = 1;
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kEndingSignals[i], nullptr, &ownSocket.previous[i]);
        ownSocket.handled[i] = ownSocket.previous[i].sa_handler != SIG_IGN;
        if (ownSocket.handled[i]) {
            sigaction(kEndingSignals[i], &action, nullptr);
        }
    }
}

void DisarmRemoval() {
    RemoveInstanceSocket();
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        if (ownSocket.handled[i]) {
            sigaction(kEndingSignals[i], &ownSocket.previous[i], nullptr);
            ownSocket.handled[i] = false;
        }
    }
}

bool FillAddress(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// True when the process at the other end of `descriptor` runs as this user.
bool PeerIsThisUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                        &length) == 0 &&
           credentials.uid == ::getuid();
}

// True when the file at `path` is a socket that belongs to this user.
bool IsSocketOfThisUser(const QByteArray& path) {
    struct stat found {};
    return ::lstat(path.constData(), &found) == 0 && S_ISSOCK(found.st_mode) &&
           found.st_uid == ::getuid();
}

}  // namespace

QString InstanceSocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        return QString::fromLocal8Bit(runtime);
    }
    // The temporary folder is shared: a folder of this name is used only when
    // it is this user's and nobody else may enter it.
    const QByteArray folder =
        QDir::tempPath().toLocal8Bit() + "/zorv-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat found {};
    if (::lstat(folder.constData(), &found) != 0 || !S_ISDIR(found.st_mode) ||
        found.st_uid != ::getuid() || (found.st_mode & 077) != 0) {
        return {};
    }
    return QString::fromLocal8Bit(folder);
}

QString InstanceSocketPath() {
    const QString folder = InstanceSocketFolder();
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray moved = qgetenv(kInstanceNameVariable);
    return folder + QLatin1Char('/') +
           (moved.isEmpty() ? QString::fromLatin1(kInstanceSocketName)
                            : QString::fromLocal8Bit(moved));
}

void RemoveInstanceSocket() {
    if (ownSocket.armed == 0) {
        return;
    }
    ownSocket.armed = 0;
    RemoveIfSameSocket(ownSocket.path, ownSocket.device, ownSocket.inode);
}

SingleInstance::SingleInstance(QString path) : path_(std::move(path)) {}

SingleInstance::~SingleInstance() {
    if (listener_ < 0) {
        return;
    }
    delete notifier_;
    if (ownSocket.armed != 0 && ownSocket.device == device_ && ownSocket.inode == inode_) {
        DisarmRemoval();
    } else {
        RemoveIfSameSocket(path_.toLocal8Bit().constData(), device_, inode_);
    }
    ::close(listener_);
}

SingleInstance::Asked SingleInstance::AskRunningInstance() const {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kConnectMilliseconds)) {
        return Asked::NobodyAnswers;
    }
    // Another user's program under this name is no instance of ours, whatever
    // it answers.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        return Asked::OtherUser;
    }
    socket.write(kActivateRequest.data(), kActivateRequest.size());
    socket.waitForBytesWritten(kConnectMilliseconds);
    // The running instance is there even when it is too busy to answer.
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerMilliseconds)) {
    }
    return Asked::Activated;
}

// Binding never replaces a file: a name that is taken fails with EADDRINUSE.
bool SingleInstance::Listen() {
    const QByteArray path = path_.toLocal8Bit();
    sockaddr_un address{};
    if (!FillAddress(path, address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        return false;
    }
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(listener);
        errno = error;
        return false;
    }
    ::chmod(path.constData(), 0600);
    struct stat made {};
    const bool madeFound = ::lstat(path.constData(), &made) == 0;
    if (!madeFound || ::listen(listener, 8) != 0) {
        if (madeFound) {
            RemoveIfSameSocket(path.constData(), made.st_dev, made.st_ino);
        }
        ::close(listener);
        return false;
    }
    listener_ = listener;
    device_ = made.st_dev;
    inode_ = made.st_ino;
    // One socket per process is removed on the ending signals: the program's.
    if (ownSocket.armed == 0) {
        ArmRemoval(path, device_, inode_);
    }
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { AcceptConnections(); });
    return true;
}

bool SingleInstance::ActivatePreviousInstance() {
    if (path_.isEmpty()) {
        // No folder of the user's for the socket: this instance runs alone.
        return false;
    }
    const Asked first = AskRunningInstance();
    if (first == Asked::Activated) {
        return true;
    }
    if (Listen() || errno != EADDRINUSE || first == Asked::OtherUser) {
        return false;
    }
    // The name is taken: an instance started just now, a socket left behind
    // by one that was killed, or a file that is not ours.
    if (AskRunningInstance() == Asked::Activated) {
        return true;
    }
    const QByteArray path = path_.toLocal8Bit();
    if (IsSocketOfThisUser(path)) {
        ::unlink(path.constData());
        Listen();
    }
    // Without the socket this instance cannot be found by later ones, but it
    // can still run.
    return false;
}

void SingleInstance::AcceptConnections() {
    for (;;) {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(connection)) {
            ::close(connection);
            delete socket;
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            const QByteArray request = socket->readLine(64);
            if (request == kActivateRequest.toByteArray() && activate_) {
                activate_();
            }
            socket->write(kActivatedAnswer.data(), kActivatedAnswer.size());
            socket->flush();
            socket->disconnectFromServer();
        });
    }
}

}  // namespace zorv::desktop
