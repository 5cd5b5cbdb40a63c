#include "app/desktop/single_instance.h"

#include <unistd.h>

#include <QLocalSocket>

namespace zorv::desktop {

namespace {

constexpr QByteArrayView kActivateRequest = "activate\n";
constexpr QByteArrayView kActivatedAnswer = "activated\n";
// How long a later instance waits for the running one.  The running one
// answers from its event loop, which may be busy for a while (a dialog, a
// scoring step), so the wait is generous.
constexpr int kConnectMilliseconds = 2000;
constexpr int kAnswerMilliseconds = 10000;

}  // namespace

QString InstanceServerName() {
    const QByteArray moved = qgetenv(kInstanceNameVariable);
    if (!moved.isEmpty()) {
        return QString::fromLocal8Bit(moved);
    }
    return QStringLiteral("zorv-desktop-%1").arg(::getuid());
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] { Answer(); });
}

SingleInstance::~SingleInstance() {
    server_.close();
}

bool SingleInstance::AskRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(kConnectMilliseconds)) {
        return false;
    }
    socket.write(kActivateRequest.data(), kActivateRequest.size());
    socket.waitForBytesWritten(kConnectMilliseconds);
    // The running instance is there even when it is too busy to answer.
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerMilliseconds)) {
    }
    return true;
}

bool SingleInstance::ActivatePreviousInstance() {
    if (AskRunningInstance()) {
        return true;
    }
    if (server_.listen(name_)) {
        return false;
    }
    if (server_.serverError() == QAbstractSocket::AddressInUseError) {
        // Either an instance started just now, or one that ended without
        // cleaning up left its socket behind.
        if (AskRunningInstance()) {
            return true;
        }
        QLocalServer::removeServer(name_);
        if (server_.listen(name_)) {
            return false;
        }
    }
    // Without the socket this instance cannot be found by later ones, but it
    // can still run.
    return false;
}

void SingleInstance::Answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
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
