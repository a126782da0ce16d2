/*
 * Derives a file name from the program file's name in capitals, with the extension replacing
 * ".EXE" or appended.
 */
#include "common/ProgramFileNames.h"

#include "common/LibStrng.h"

#include <QFileInfo>

QString ProgramFileNameWithExtension(const QString& extension, const QString& programFile) {
    const QString name = QFileInfo(programFile).fileName().toUpper();
    if (name.contains(QStringLiteral(".EXE")))
        return ReplaceAllOccurrences(name, QStringLiteral(".EXE"), extension);
    return name + extension;
}
