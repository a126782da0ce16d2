#include "datastore/CredentialsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DataStoreCredentials {

namespace {

QString firstText() {
    QString text = QStringLiteral(
        "; User names and passwords of Pavilo's database connections. Only you may read this\n"
        "; file (mode 0600); Pavilo never shows or logs these values.\n"
        ";\n"
        "; InterBase: the Firebird store. The embedded engine opens the file PAVILO.IB of the\n"
        ";   data folder as SYSDBA without a password; a Firebird server needs its password.\n"
        "; MySQL: the account on the MariaDB server that holds the database PAVILO.\n"
        "; Blackfish: the SQLite store, which knows no users; leave both empty.\n");
    for (const Store store : {Store::InterBase, Store::MySQL, Store::Blackfish}) {
        const Credentials values = Defaults(store);
        text += QStringLiteral("\n[%1]\n%2=%3\n%4=%5\n")
                    .arg(SectionName(store), UserNameKey, values.userName, PasswordKey,
                         values.password);
    }
    return text;
}

// Made with O_EXCL and mode 0600 from the start, so the file is never readable by others,
// not even for a moment; a file someone else made meanwhile is left alone.
void createFile(const QString& fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray text = firstText().toUtf8();
    qsizetype written = 0;
    bool failed = false;
    while (written < text.size()) {
        const ssize_t n =
            ::write(fd, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = true;
            break;
        }
        written += n;
    }
    ::close(fd);
    if (failed)
        ::unlink(path.constData());
}

// A file that others may read (copied in, or made by hand) is closed to them.
void keepPrivate(const QString& fileName) {
    const QByteArray path = QFile::encodeName(fileName);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if ((info.st_mode & 0077) != 0)
        ::chmod(path.constData(), info.st_mode & 0700);
}

} // namespace

QString SectionName(Store store) {
    switch (store) {
    case Store::InterBase:
        return QStringLiteral("InterBase");
    case Store::MySQL:
        return QStringLiteral("MySQL");
    case Store::Blackfish:
        return QStringLiteral("Blackfish");
    }
    return QString();
}

Credentials Defaults(Store store) {
    // The embedded Firebird engine checks no password, but the tables of a store made by
    // pavilo-create-store belong to SYSDBA, so that is the user who may read them.
    if (store == Store::InterBase)
        return {QStringLiteral("SYSDBA"), QString()};
    return {};
}

void PrepareFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        createFile(fileName);
    keepPrivate(fileName);
}

} // namespace DataStoreCredentials
