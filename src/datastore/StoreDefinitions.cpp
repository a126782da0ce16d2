/*
 * Maps each store engine to the names of its definition script and store file, and builds the
 * folders the program uses. The definitions folder sits beside the running executable. The data
 * and configuration folders lie below Qt's writable generic locations and end in the program
 * version and a slash, so a file name can be appended directly. readScript joins a folder (the
 * installed one by default) with the engine's script name. configurationFile appends "PAVILO" and
 * the given extension to the configuration folder.
 */
#include "datastore/StoreDefinitions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace StoreDefinitions {

QString scriptFileName(StoreEngine engine) {
    switch (engine) {
    case StoreEngine::Firebird:
        return QStringLiteral("firebird.sql");
    case StoreEngine::Sqlite:
        return QStringLiteral("sqlite.sql");
    case StoreEngine::MariaDb:
        return QStringLiteral("mariadb.sql");
    }
    // Reached only for a value outside the three enumerators, which yields an empty name.
    return QString();
}

QString installedScriptFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/DDL/");
}

QString readScript(StoreEngine engine, const QString& folder) {
    const QString path = QDir(folder).filePath(scriptFileName(engine));
    QFile file(path);
    // The error names the path with native separators plus Qt's own reason, so a missing DDL
    // folder is visible to the user.
    if (!file.open(QIODevice::ReadOnly))
        throw EStoreDefinitionError(
            QStringLiteral("Cannot read the database definitions \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
    // The whole script is read at once and decoded as UTF-8.
    return QString::fromUtf8(file.readAll());
}

QString storeFileName(StoreEngine engine) {
    switch (engine) {
    case StoreEngine::Firebird:
        return QStringLiteral("PAVILO.IB");
    case StoreEngine::Sqlite:
        return QStringLiteral("PAVILO.jds");
    case StoreEngine::MariaDb:
        // MariaDB keeps its store in a database on the server, so it has no file name and falls
        // through to the empty result.
        break;
    }
    return QString();
}

namespace {

QString programFolderBelow(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location) +
           QStringLiteral("/Corvane PC Services/Pavilo/") + QStringLiteral(PAVILO_VERSION) +
           QLatin1Char('/');
}

} // namespace

QString dataFolder() {
    return programFolderBelow(QStandardPaths::GenericDataLocation);
}

QString configurationFolder() {
    return programFolderBelow(QStandardPaths::GenericConfigLocation);
}

QString configurationFile(const QString& extension) {
    return configurationFolder() + QStringLiteral("PAVILO") + extension;
}

} // namespace StoreDefinitions
