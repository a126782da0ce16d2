/*
 * Reads the two update settings through the shared properties storage, trimming blanks around
 * them, and prepares this user's download folder. The folder is made with its parents, narrowed to
 * owner-only access and checked before its path is returned.
 */
#include "shell/update/UpdateSettings.h"

#include "common/CommonAppPropertiesStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace UpdateSettings {

QString BaseAddress() {
    return CommonAppPropertiesStorage::ReadStringParameter(Section, BaseAddressKey).trimmed();
}

QString CertificateFile() {
    return CommonAppPropertiesStorage::ReadStringParameter(Section, CertificateKey).trimmed();
}

QString DownloadFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/Corvane PC Services/Pavilo/updates/");
    // An empty result instead of a path tells the caller that the folder could not be made,
    // narrowed or trusted, so it must be checked before use.
    if (!QDir().mkpath(folder))
        return QString();
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    if (!QFile::setPermissions(folder, owner))
        return QString();
    const QFileInfo info(folder);
    // A folder that is not ours, or a link to somewhere else, is not private.
    if (info.isSymLink() || info.ownerId() != ::getuid())
        return QString();
    return folder;
}

} // namespace UpdateSettings
