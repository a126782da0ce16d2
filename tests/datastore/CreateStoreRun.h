#pragma once

// pavilo-create-store run as an organiser runs it, in a process of its own.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pavilo::test {

struct CommandResult {
    int exitCode = -1;
    QString output; // standard output and error together
};

CommandResult
runCreateStore(const QStringList& arguments, const QByteArray& input = QByteArray(),
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The program's folders below the given XDG homes, as the command and the program make them.
QString programFolderBelow(const QString& home);

// The file's bytes; empty when it cannot be read.
QByteArray contentsOf(const QString& path);

} // namespace pavilo::test
