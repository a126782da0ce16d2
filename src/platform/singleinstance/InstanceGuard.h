#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace pavilo::singleinstance {

// The local socket name of a program for the current user: "<program>-<user>".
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

    explicit InstanceGuard(QString serverName, QObject* parent = nullptr);
    ~InstanceGuard() override;

    // Bounded by about twice waitMs. A socket file left behind by a crashed instance does
    // not count as a running instance; it is removed and taken over.
    Outcome Claim(int waitMs = 800);

    const QString& ServerName() const { return serverName_; }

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
