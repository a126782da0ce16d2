#include "platform/singleinstance/InstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <unistd.h>

namespace pavilo::singleinstance {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAcknowledge = QByteArrayLiteral("ok\n");

QString userName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QString::number(::getuid());
    // Only characters that are safe in a file name.
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return user;
}

} // namespace

QString ServerNameFor(const QString& programName) {
    return programName + QLatin1Char('-') + userName();
}

InstanceGuard::InstanceGuard(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Outcome InstanceGuard::Claim(int waitMs) {
    // Two instances started at the same moment must not both become the first one.
    QLockFile lock(QDir::temp().filePath(serverName_ + QStringLiteral(".lock")));
    lock.setStaleLockTime(0);
    const bool locked = lock.tryLock(waitMs);
    if (askRunningInstance(waitMs))
        return Outcome::OtherRunning;
    const bool listening = listen();
    if (locked)
        lock.unlock();
    return listening ? Outcome::First : Outcome::Failed;
}

bool InstanceGuard::askRunningInstance(int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(waitMs))
        return false; // nobody listens: no socket, or a stale one from a crash
    socket.write(kActivate);
    socket.waitForBytesWritten(waitMs);
    // The answer only confirms; a busy instance that does not answer in time still runs.
    socket.waitForReadyRead(waitMs);
    socket.disconnectFromServer();
    return true;
}

bool InstanceGuard::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName_)) {
        // A socket file without a listener is left over from a crash.
        QLocalServer::removeServer(serverName_);
        if (!server_->listen(serverName_)) {
            delete server_;
            server_ = nullptr;
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::acceptConnections);
    return true;
}

void InstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            if (request == kActivate) {
                socket->write(kAcknowledge);
                socket->flush();
                emit activationRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace pavilo::singleinstance
