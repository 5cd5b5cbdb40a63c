// Lets one instance of the desktop program run per user.  The first instance
// listens on a local socket in the user's runtime folder; a later one
// connects, makes sure that the instance answering runs as the same user,
// asks it to restore and raise its window, waits for its answer and then
// ends.
//
// Only the instance that made the socket removes it: when it ends normally,
// through RemoveInstanceSocket (for endings that run no destructors), and on
// SIGTERM, SIGINT and SIGHUP.  A file found under the socket's name is
// removed only when it is a socket of this user that nobody answers on (left
// by a killed instance); anything else there is left alone, and the instance
// then runs without a socket.
#pragma once

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace zorv::desktop {

// Environment variable that moves the socket's name (tests set it so that
// they run side by side and never meet the user's own program).
inline constexpr char kInstanceNameVariable[] = "ZORV_INSTANCE_NAME";
inline constexpr char kInstanceSocketName[] = "zorv-desktop";

// The folder of the socket: $XDG_RUNTIME_DIR when it is set, else
// "zorv-<user id>" in the temporary folder, made private to the user when it
// is missing.  Empty when that folder is not the user's own and private to
// them.
QString InstanceSocketFolder();

// The socket's path: the folder and the variable's value when it is set, else
// "zorv-desktop".  Empty when there is no folder.
QString InstanceSocketPath();

// Removes the socket this process listens on, when the file under its name is
// still that socket.  Safe to call from a signal handler.
void RemoveInstanceSocket();

class SingleInstance : public QObject {
  public:
    explicit SingleInstance(QString path = InstanceSocketPath());
    ~SingleInstance() override;

    // True when another instance of this user was already running: it has
    // been asked to restore and raise its window and has answered.  False
    // when there was none: this instance now answers later ones, if it could
    // make its socket.
    bool ActivatePreviousInstance();

    // What this instance does when a later one asks it to come to the front.
    void SetActivation(std::function<void()> activate) { activate_ = std::move(activate); }

    // True while this instance listens on its socket.
    bool Listening() const { return listener_ >= 0; }

  private:
    enum class Asked {
        Activated,      // an instance of this user answered
        NobodyAnswers,  // no socket, or nobody listens on it
        OtherUser,      // a process of another user listens on it
    };
    Asked AskRunningInstance() const;
    bool Listen();
    void AcceptConnections();

    QString path_;
    int listener_ = -1;
    // The socket file this instance made.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> activate_;
};

}  // namespace zorv::desktop
