#pragma once

#include <QCoreApplication>
#include <QString>

// Names derived from the program file: its name in capitals with the extension in place of
// ".EXE" ("pavilo" and ".ini" give "PAVILO.ini"); the program file has no ".EXE" here, so
// the extension is appended.
QString
ProgramFileNameWithExtension(const QString& extension,
                             const QString& programFile = QCoreApplication::applicationFilePath());
