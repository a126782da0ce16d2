#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace pavilo::singleinstance {

// The folder of this user's running programs' sockets and locks, with a trailing "/":
// $XDG_RUNTIME_DIR when it is a folder of this user that nobody else may enter; otherwise a
// folder of our own below the user's cache folder, made private (mode 0700). Empty when
// neither is to be had. A shared temporary folder is never used: another local user could
// take the name first and so keep every start of this one from running.
QString PrivateRuntimeFolder();

// One running instance per user session, however long the folder's path is. The first
// instance holds a lock on the file "<name>.lock" in the folder for as long as it runs; the
// system lets the lock go when the process ends, by a crash too, so nothing left behind ever
// blocks a later start. Beside it the first instance listens on the local socket "<name>",
// through which a later start asks it to show itself before that later start ends.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,          // no other instance: this one holds the lock
        OtherRaised,    // another instance runs and was asked to show itself
        OtherUnreached, // another instance holds the lock but did not take the request
        Failed,         // the lock could not be set up; errorString() says why
    };

    // folder: PrivateRuntimeFolder() (empty when there is none); name: the program's.
    InstanceGuard(QString folder, QString name, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Bounded by about twice waitMs. Call once.
    Outcome Claim(int waitMs = 800);

    // Why the lock could not be set up, or why a first instance cannot be reached by the
    // socket (it is guarded all the same); empty otherwise.
    QString errorString() const { return error_; }
    // True while this first instance takes requests from later starts.
    bool listening() const { return server_ != nullptr; }

signals:
    // A later instance asked this one to restore and raise its main window.
    void activationRequested();

private:
    QString socketAddress() const;
    bool askRunningInstance(int waitMs);
    bool listen();
    void acceptConnections();

    QString folder_;
    QString name_;
    int folderFd_ = -1;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    QString error_;
};

} // namespace pavilo::singleinstance
