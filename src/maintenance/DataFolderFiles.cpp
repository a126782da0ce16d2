/*
 * Lists a folder's archivable file names: the listing's filter drops links and folders, and lstat
 * checks each name again, dropping dot-names and anything that is not a regular file.
 */
#include "maintenance/DataFolderFiles.h"

#include <QDir>
#include <sys/stat.h>

QStringList DataFolderFileNames(const QString& folder) {
    const QDir dir(folder);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        struct stat status {};
        if (name.startsWith(QLatin1Char('.')) ||
            ::lstat(dir.filePath(name).toLocal8Bit().constData(), &status) != 0 ||
            !S_ISREG(status.st_mode))
            continue;
        names << name;
    }
    return names;
}
