#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace pavilo::singleinstance {

// The folder of this user's running programs' sockets and locks, with a trailing "/":
// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may enter; otherwise a
// folder of our own below the user's cache folder, made private (mode 0700). Empty when
// neither is to be had. A shared temporary folder is never used: another local user could
// take the name first and so keep every start of this one from running.
QString PrivateRuntimeFolder();

// The local socket of a program for the current user: its name in PrivateRuntimeFolder().
// Empty when there is no private folder.
QString ServerNameFor(const QString& programName);

// One running instance per user session. The first instance listens on a local socket;
// a later one connects, asks it to show itself and then ends.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,        // no other instance: this one now listens
        OtherRunning, // another instance was asked to show itself; end this one
        Failed,       // could neither reach another instance nor listen
    };

    // The server name is a full socket path (ServerNameFor) or a bare name in the system's
    // temporary folder; its lock file is the same name with ".lock".
    explicit InstanceGuard(QString serverName, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Bounded by about twice waitMs. A socket file left behind by a crashed instance does
    // not count as a running instance; it is removed and taken over.
    Outcome Claim(int waitMs = 800);

signals:
    // A later instance asked this one to restore and raise its main window.
    void activationRequested();

private:
    bool askRunningInstance(int waitMs);
    bool listen();
    void acceptConnections();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace pavilo::singleinstance
