/*
 * Finds the folders a backup archive can go to: each mounted folder directly under the user's
 * media roots, and the home folder, all normalised by WithTrailingSlash. The two-argument
 * RemovableMedia matches given lists; the one without arguments feeds it the current user's roots
 * and the live mount points.
 */
#include "maintenance/BackupFolders.h"

#include <QDir>
#include <QStorageInfo>
#include <pwd.h>
#include <unistd.h>

namespace BackupFolders {

namespace {

QString userName() {
    // The password database is asked first, and the USER variable only when it has no entry or
    // name. An empty result makes RemovableMedia return nothing.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString WithTrailingSlash(const QString& path) {
    QString result = path;
    // All trailing slashes are chopped except a lone "/": "/media//" becomes "/media/", "/" stays
    // "/" and "" becomes "/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QStringList RemovableMedia(const QStringList& mediaRoots, const QStringList& mountPoints) {
    QStringList mounted;
    for (const QString& point : mountPoints)
        mounted << QDir::cleanPath(point);
    QStringList media;
    for (const QString& root : mediaRoots) {
        const QDir folder(root);
        for (const QString& name :
             folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name)) {
            // Both sides go through cleanPath so that "/media/u/usb/" from the mount list and
            // "/media/u/usb" from the listing compare equal.
            const QString path = QDir::cleanPath(folder.filePath(name));
            if (mounted.contains(path))
                media << WithTrailingSlash(path);
        }
    }
    return media;
}

QStringList RemovableMedia() {
    const QString user = userName();
    if (user.isEmpty())
        return {};
    QStringList mountPoints;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        mountPoints << volume.rootPath();
    return RemovableMedia({QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user},
                          mountPoints);
}

QString HomeFolder() {
    return WithTrailingSlash(QDir::homePath());
}

} // namespace BackupFolders
