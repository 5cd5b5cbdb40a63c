// Lets one instance of the desktop program run per user.  The first instance
// listens on a local socket named per user; a later one connects, asks it to
// restore and raise its window, waits for its answer and then ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace zorv::desktop {

// Environment variable that moves the socket's name (tests set it so that
// they run side by side and never meet the user's own program).
inline constexpr char kInstanceNameVariable[] = "ZORV_INSTANCE_NAME";

// The socket's name: the variable's value when it is set, else
// "zorv-desktop-<user id>".
QString InstanceServerName();

class SingleInstance : public QObject {
  public:
    explicit SingleInstance(QString name = InstanceServerName());
    ~SingleInstance() override;

    // True when another instance was already running: it has been asked to
    // restore and raise its window and has answered.  False when there was
    // none: this instance now answers later ones.
    bool ActivatePreviousInstance();

    // What this instance does when a later one asks it to come to the front.
    void SetActivation(std::function<void()> activate) { activate_ = std::move(activate); }

  private:
    bool AskRunningInstance();
    void Answer();

    QString name_;
    QLocalServer server_;
    std::function<void()> activate_;
};

}  // namespace zorv::desktop
