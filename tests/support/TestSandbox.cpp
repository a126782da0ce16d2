/*
 * Reads the sandbox folders from the environment that the test entry point sets, and writes files
 * below the sandbox.
 */
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pavilo::test {

QString sandboxPath() { return qEnvironmentVariable("PAVILO_TEST_PROCESS_DIR"); }
QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
QString configHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

QString writeFile(const QString& relativePath, const QByteArray& contents) {
    const QString path = QDir(sandboxPath()).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An empty string tells the caller the file could not be opened. Parent folders have already
    // been made at this point.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(contents);
    return path;
}

} // namespace pavilo::test
