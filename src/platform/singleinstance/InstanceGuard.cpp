#include "platform/singleinstance/InstanceGuard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace pavilo::singleinstance {

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAcknowledge = QByteArrayLiteral("ok\n");

// Qt binds a socket with access options under a temporary folder of six characters beside
// its name before renaming it into place; that path must fit into the address too.
constexpr qsizetype kQtBindDetour = 16;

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

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString PrivateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(QFile::encodeName(runtime)))
        return QDir::cleanPath(runtime) + QLatin1Char('/');
    const QString own = ownRuntimeFolder();
    return own.isEmpty() ? QString() : own + QLatin1Char('/');
}

InstanceGuard::InstanceGuard(QString folder, QString name, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), name_(std::move(name)) {}

InstanceGuard::~InstanceGuard() {
    // The socket goes before the lock: the next first instance may take the lock at once, and
    // its new socket must not be removed by this one's closing.
    delete server_;
    server_ = nullptr;
    if (lockFd_ >= 0)
        ::close(lockFd_);
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

InstanceGuard::Outcome InstanceGuard::Claim(int waitMs) {
    if (folder_.isEmpty()) {
        error_ = QStringLiteral("there is no folder that only this user may enter for it "
                                "($XDG_RUNTIME_DIR, or the cache folder's pavilo-runtime)");
        return Outcome::Failed;
    }
    folderFd_ = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        error_ =
            QStringLiteral("cannot open the folder \"%1\": %2").arg(folder_, systemError(errno));
        return Outcome::Failed;
    }
    // Opened relative to the folder, so the folder's path may be as long as the system allows;
    // close-on-exec, so that no program started from this one keeps the lock after it ends.
    const QString lockName = name_ + QStringLiteral(".lock");
    lockFd_ = ::openat(folderFd_, QFile::encodeName(lockName).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (lockFd_ < 0) {
        error_ = QStringLiteral("cannot open the lock file \"%1\": %2")
                     .arg(folder_ + lockName, systemError(errno));
        return Outcome::Failed;
    }
    int locked = 0;
    do {
        locked = ::flock(lockFd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return askRunningInstance(waitMs) ? Outcome::OtherRaised : Outcome::OtherUnreached;
        error_ = QStringLiteral("cannot lock the file \"%1\": %2")
                     .arg(folder_ + lockName, systemError(error));
        return Outcome::Failed;
    }
    // Without the socket this run is guarded all the same; only a later start cannot raise it.
    listen();
    return Outcome::First;
}

QString InstanceGuard::socketAddress() const {
    const QString path = folder_ + name_;
    if (QFile::encodeName(path).size() + kQtBindDetour < qsizetype(sizeof(sockaddr_un::sun_path)))
        return path;
    // A socket address holds little more than 100 bytes: a longer folder is reached through
    // this process's open handle of it, whose path is short.
    return QStringLiteral("/proc/self/fd/%1/%2").arg(folderFd_).arg(name_);
}

bool InstanceGuard::askRunningInstance(int waitMs) {
    // The first instance listens a moment after it took the lock: ask until the wait is over.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketAddress());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(kActivate);
            socket.waitForBytesWritten(waitMs);
            // The answer only confirms; a busy instance that does not answer in time still
            // takes the request when it comes to it.
            socket.waitForReadyRead(waitMs);
            socket.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

bool InstanceGuard::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString address = socketAddress();
    // This run holds the lock, so a socket file here was left by one that crashed.
    QLocalServer::removeServer(address);
    if (!server_->listen(address)) {
        error_ = QStringLiteral("cannot listen on \"%1\": %2")
                     .arg(folder_ + name_, server_->errorString());
        delete server_;
        server_ = nullptr;
        return false;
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
