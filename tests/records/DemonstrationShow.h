#pragma once

// A fresh copy of the demonstration show's briefcase files (PAVILO_DEMO_DIR) in a folder.
#include <QDir>
#include <QFile>
#include <QString>

namespace pavilo::test {

// Empties or makes the folder, then copies every file of the show into it; false when one
// could not be copied.
inline bool copyDemonstrationShow(const QString& folder) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    const QDir demo(QStringLiteral(PAVILO_DEMO_DIR));
    for (const QString& name : demo.entryList({QStringLiteral("cds*.xml")}, QDir::Files)) {
        if (!QFile::copy(demo.filePath(name), QDir(folder).filePath(name)))
            return false;
    }
    return true;
}

} // namespace pavilo::test
