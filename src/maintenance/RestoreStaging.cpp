/*
 * A restore is extracted into a hidden staging folder beside the data folder, and this code puts
 * that folder in place as the data folder. The constructor creates the staging folder with mkdtemp
 * and gives it the data folder's permission bits. SwapIn works in one of three ways. If no data
 * folder exists, it renames the staging folder into place. Otherwise it carries over the entries
 * the archive did not bring and exchanges the two folders in one renameat2 call, or, when exchange
 * is not used or not possible, moves entries one by one, keeping the originals in ".previous".
 * Each failure undoes its moves before raising EStagingError. The destructor deletes whatever
 * remains under the staging path, which after an exchange is the old data folder.
 */
#include "maintenance/RestoreStaging.h"

#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// POSIX calls take local 8-bit paths.
QByteArray local(const QString& path) {
    return path.toLocal8Bit();
}

// Reads errno, so each caller captures it before undoing moves, whose calls may change errno.
QString systemError() {
    return QString::fromLocal8Bit(strerror(errno));
}

// The entries of a folder other than "." and "..", hidden ones included.
QStringList AllEntries(const QString& folder) {
    // Hidden entries are included, so dot files in the data folder are carried over and
    // ".previous" is listed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

} // namespace

RestoreStaging::RestoreStaging(const QString& dataFolder)
    : dataFolder_(QDir::cleanPath(dataFolder)) {
    const QFileInfo info(dataFolder_);
    // cleanPath drops a trailing "/", so fileName is not empty: "/srv/data/" gives
    // "/srv/.data.restore-XXXXXX". The name sits in the same parent, so renames stay on one file
    // system.
    QByteArray pattern = local(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                               QStringLiteral(".restore-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw EStagingError(QStringLiteral("The staging folder beside %1 cannot be made: %2")
                                .arg(dataFolder_, systemError()));
    staging_ = QString::fromLocal8Bit(pattern);
    // The folder becomes the data folder: it takes the data folder's permissions, not the
    // private ones it was made with.
    struct stat status {};
    // If stat fails, for example because no data folder exists yet, the folder keeps mkdtemp's
    // private mode. The mask keeps the permission, set-id and sticky bits.
    if (::stat(local(dataFolder_).constData(), &status) == 0)
        ::chmod(pattern.constData(), status.st_mode & 07777);
}

RestoreStaging::~RestoreStaging() {
    // After a direct rename staging_ is empty and nothing is removed. After an exchange it holds
    // the old folder, and after a file-by-file swap it holds ".previous".
    if (!staging_.isEmpty())
        QDir(staging_).removeRecursively();
    pavilo::archive::flushToDisk(QFileInfo(dataFolder_).absolutePath());
}

void RestoreStaging::SwapIn(bool exchange, const QStringList& superseded) {
    if (!QFileInfo(dataFolder_).isDir()) {
        // No data folder exists, so the whole staging folder becomes it with a single rename.
        if (::rename(local(staging_).constData(), local(dataFolder_).constData()) != 0)
            throw EStagingError(
                QStringLiteral("%1 cannot be put in place: %2").arg(dataFolder_, systemError()));
        swapped_ = true;
        staging_.clear();
        return;
    }
    if (!(exchange && ExchangeFolders(superseded)))
        RenameFilesIntoPlace(superseded);
    swapped_ = true;
    // Both the folder and its parent are flushed, so the renames reach the disk.
    pavilo::archive::flushToDisk(dataFolder_);
    pavilo::archive::flushToDisk(QFileInfo(dataFolder_).absolutePath());
}

bool RestoreStaging::ExchangeFolders(const QStringList& superseded) {
    // Everything the archive did not bring goes along: files as hard links, other entries
    // (folders, links) are moved and moved back when the exchange cannot be done.
    const QDir data(dataFolder_);
    const QDir staging(staging_);
    QStringList moved;
    const auto moveBack = [&] {
        for (const QString& name : moved)
            ::rename(local(staging.filePath(name)).constData(),
                     local(data.filePath(name)).constData());
    };
    // Superseded names are dropped. Names already in staging keep the archive's version; the
    // isSymLink test also catches a dangling link, for which exists is false.
    for (const QString& name : AllEntries(dataFolder_)) {
        if (superseded.contains(name) || QFileInfo::exists(staging.filePath(name)) ||
            QFileInfo(staging.filePath(name)).isSymLink())
            continue;
        const QByteArray from = local(data.filePath(name));
        const QByteArray to = local(staging.filePath(name));
        const QFileInfo info(data.filePath(name));
        // A hard link leaves the original in place, so a failed exchange needs no undo for files.
        // The links go when the staging folder is removed.
        if (info.isFile() && !info.isSymLink()) {
            if (::link(from.constData(), to.constData()) == 0)
                continue;
            moveBack();
            // Any link failure moves the carried-over entries back and lets SwapIn fall back to
            // RenameFilesIntoPlace.
            return false; // no hard links here: file by file
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            const QString reason = systemError();
            moveBack();
            throw EStagingError(
                QStringLiteral("%1 cannot be kept: %2").arg(data.filePath(name), reason));
        }
        moved << name;
    }
    // RENAME_EXCHANGE swaps the two paths atomically. Afterwards staging_ names the old data
    // folder, which the destructor deletes.
    if (::renameat2(AT_FDCWD, local(staging_).constData(), AT_FDCWD, local(dataFolder_).constData(),
                    RENAME_EXCHANGE) == 0)
        return true;
    moveBack();
    // These codes mean the exchange is not available there, so the file-by-file path is tried. Any
    // other code raises.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EXDEV)
        return false;
    throw EStagingError(
        QStringLiteral("%1 cannot be replaced: %2").arg(dataFolder_, systemError()));
}

void RestoreStaging::RenameFilesIntoPlace(const QStringList& superseded) {
    const QDir data(dataFolder_);
    const QDir staging(staging_);
    // Kept inside staging, so the originals are deleted with it after a successful swap.
    const QString previousFolder = staging.filePath(QStringLiteral(".previous"));
    if (!QDir().mkpath(previousFolder))
        throw EStagingError(QStringLiteral("%1 cannot be made").arg(previousFolder));
    const QDir previous(previousFolder);
    struct Replaced {
        QString name;
        bool hadOriginal;
    };
    QList<Replaced> replaced;
    const auto putBack = [&] {
        // Undone newest first: originals come back from ".previous", and entries that replaced
        // nothing are unlinked.
        for (auto it = replaced.crbegin(); it != replaced.crend(); ++it) {
            const QByteArray target = local(data.filePath(it->name));
            if (it->hadOriginal)
                ::rename(local(previous.filePath(it->name)).constData(), target.constData());
            else
                ::unlink(target.constData());
        }
    };
    for (const QString& name : superseded) {
        const QFileInfo original(data.filePath(name));
        // A dangling link has exists false, so isSymLink is tested as well.
        if (!original.exists() && !original.isSymLink())
            continue;
        if (::rename(local(data.filePath(name)).constData(),
                     local(previous.filePath(name)).constData()) != 0) {
            const QString reason = systemError();
            putBack();
            throw EStagingError(
                QStringLiteral("%1 cannot be replaced: %2").arg(data.filePath(name), reason));
        }
        replaced.append({name, true});
    }
    // For each staged entry, the original is moved to ".previous" first, then the new one is
    // renamed in.
    for (const QString& name : AllEntries(staging_)) {
        if (name == QStringLiteral(".previous"))
            continue;
        const QByteArray target = local(data.filePath(name));
        const QFileInfo original(data.filePath(name));
        const bool hadOriginal = original.exists() || original.isSymLink();
        if (hadOriginal &&
            ::rename(target.constData(), local(previous.filePath(name)).constData()) != 0) {
            const QString reason = systemError();
            putBack();
            throw EStagingError(
                QStringLiteral("%1 cannot be replaced: %2").arg(data.filePath(name), reason));
        }
        // Recorded before the move-in, so putBack restores the original even when that rename
        // fails.
        replaced.append({name, hadOriginal});
        if (::rename(local(staging.filePath(name)).constData(), target.constData()) != 0) {
            const QString reason = systemError();
            putBack();
            throw EStagingError(
                QStringLiteral("%1 cannot be put in place: %2").arg(data.filePath(name), reason));
        }
    }
}
