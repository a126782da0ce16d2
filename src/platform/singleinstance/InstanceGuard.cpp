#include "platform/singleinstance/InstanceGuard.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace pavilo::singleinstance {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAcknowledge = QByteArrayLiteral("ok\n");

// A folder that only this user can enter: ours, no symbolic link, no access for others.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Our own folder below the user's cache folder, made (or tightened) to mode 0700.
QString ownRuntimeFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache))
        return QString();
    const QString folder = cache + QStringLiteral("/pavilo-runtime");
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QString();
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        ::chmod(native.constData(), S_IRWXU);
    return isPrivateFolder(native) ? folder : QString();
}

} // namespace

QString PrivateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(QFile::encodeName(runtime)))
        return QDir::cleanPath(runtime) + QLatin1Char('/');
    const QString own = ownRuntimeFolder();
    return own.isEmpty() ? QString() : own + QLatin1Char('/');
}

QString ServerNameFor(const QString& programName) {
    const QString folder = PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + programName;
}

InstanceGuard::InstanceGuard(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

InstanceGuard::~InstanceGuard() = default;

InstanceGuard::Outcome InstanceGuard::Claim(int waitMs) {
    // Two instances started at the same moment must not both become the first one.
    if (serverName_.isEmpty())
        return Outcome::Failed;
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
