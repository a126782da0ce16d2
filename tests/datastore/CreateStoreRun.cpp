/*
 * Runs the store creation program as a child process with the given arguments, standard input and
 * environment, and returns its exit code together with its merged output. It also gives the
 * per-version program folder below an XDG home and reads a whole file.
 */
#include "CreateStoreRun.h"

#include <QFile>
#include <QProcess>

namespace pavilo::test {

CommandResult runCreateStore(const QStringList& arguments, const QByteArray& input,
                             const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PAVILO_CREATE_STORE_PROGRAM), arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    process.closeWriteChannel();
    // After two minutes the process is killed, and the run is reported like one that never
    // started: exit code -1 and no output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    CommandResult run;
    // A crash gives -1, not whatever exit code the process left behind.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QString programFolderBelow(const QString& home) {
    return home + QStringLiteral("/Corvane PC Services/Pavilo/") + QStringLiteral(PAVILO_VERSION) +
           QLatin1Char('/');
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace pavilo::test
