#pragma once

#include <QString>
#include <QStringList>

// Where a backup archive can go on Linux, where the wizard's "drive" is a folder: the
// mounted removable media of the user and the home folder. Paths keep their case.
namespace BackupFolders {

// The folders right below the given media roots (/media/<user>, /run/media/<user>) that are
// mount points, in name order per root; each ends in "/".
QStringList RemovableMedia(const QStringList& mediaRoots, const QStringList& mountPoints);
// The same for the user running the program and the volumes mounted now.
QStringList RemovableMedia();

// The user's home folder, ending in "/".
QString HomeFolder();

// The path with exactly one "/" at its end.
QString WithTrailingSlash(const QString& path);

} // namespace BackupFolders
