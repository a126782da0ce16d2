/*
 * Creates new, empty stores from a definition script, as Firebird or SQLite files or as a MariaDB
 * database, refusing one that already exists. A file store is made by the engine and then filled
 * by running the script over a fresh connection; a guard deletes the file if that fails. For
 * MariaDB, information_schema is read first: a database holding tables is refused, an empty one is
 * filled, and a missing one is created. If the script fails, what this run made is dropped again.
 * SQL failures surface as EStoreCreationError naming what was being made.
 */
#include "datastore/StoreCreation.h"

#include "datastore/StoreDefinitions.h"
#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlEngine.h"
#include "platform/sql/SqlScript.h"
#include "platform/sql/SqlTableGateway.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using pavilo::sql::SqlConnection;
using pavilo::sql::SqlError;

namespace {

void refuseExistingFile(const QString& filePath) {
    const QFileInfo info(filePath);
    // A dangling symbolic link does not count as existing, so it is checked on its own; creating
    // through it would write wherever it points.
    if (info.exists() || info.isSymLink())
        throw EStoreExists(
            QStringLiteral("\"%1\" already exists. A store is never overwritten: move or remove "
                           "it first if you really want a new, empty one.")
                .arg(QDir::toNativeSeparators(filePath)));
}

void makeParentFolder(const QString& filePath) {
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw EStoreCreationError(QStringLiteral("Cannot create the folder \"%1\"")
                                      .arg(QDir::toNativeSeparators(folder)));
}

// Removes the new file unless the creation was completed.
class NewFileGuard {
public:
    explicit NewFileGuard(QString filePath) : filePath_(std::move(filePath)) {}
    // Runs during unwinding as well, so any exception after the file was made removes it, not only
    // SqlError.
    ~NewFileGuard() {
        if (!completed_)
            QFile::remove(filePath_);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;
    void complete() { completed_ = true; }

private:
    QString filePath_;
    bool completed_ = false;
};

void runScript(SqlConnection& connection, const QString& script) {
    // A script that throws skips the disconnect below.
    connection.setConnected(true);
    pavilo::sql::executeScript(connection, script);
    connection.setConnected(false);
}

// Keeps the SQL message and puts what was being made in front, e.g. "Cannot create the SQLite
// store "/x/p.db": " followed by the message.
[[noreturn]] void failCreation(const QString& what, const SqlError& error) {
    throw EStoreCreationError(QStringLiteral("Cannot create %1: %2").arg(what, error.message()));
}

void configureMariaDb(SqlConnection& connection, const MariaDbServer& server,
                      const QString& database) {
    connection.driverName = QStringLiteral("DevartMySQLDirect");
    connection.setParam(QStringLiteral("HOSTNAME"), server.host);
    connection.setParam(QStringLiteral("DATABASE"), database);
    connection.setParam(QStringLiteral("USER_NAME"), server.userName);
    connection.setParam(QStringLiteral("PASSWORD"), server.password);
}

// What the server's catalog says about one database: whether it exists and its tables.
struct DatabaseContent {
    bool exists = false;
    QStringList tables;
};

int columnIndex(pavilo::sql::SqlTableGateway& gateway, const QString& name) {
    const auto columns = gateway.columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Thrown as SqlError so a catalog without the expected column is reported like any other
    // database failure.
    throw SqlError(QStringLiteral("The server's catalog has no column %1").arg(name));
}

DatabaseContent readDatabaseContent(SqlConnection& catalog, const QString& database) {
    DatabaseContent content;
    {
        pavilo::sql::SqlTableGateway schemata(catalog, QStringLiteral("SCHEMATA"));
        const int name = columnIndex(schemata, QStringLiteral("SCHEMA_NAME"));
        // Every schema row is scanned and compared exactly, case included, with the requested
        // name.
        schemata.fetchAll([&](const QVariantList& row) {
            if (row.at(name).toString() == database)
                content.exists = true;
        });
    }
    // Tables are listed only for an existing database; a missing one leaves the list empty.
    if (content.exists) {
        pavilo::sql::SqlTableGateway tables(catalog, QStringLiteral("TABLES"));
        const int schema = columnIndex(tables, QStringLiteral("TABLE_SCHEMA"));
        const int name = columnIndex(tables, QStringLiteral("TABLE_NAME"));
        tables.fetchAll([&](const QVariantList& row) {
            if (row.at(schema).toString() == database)
                content.tables.append(row.at(name).toString());
        });
    }
    return content;
}

} // namespace

QStringList tablesCreatedBy(const QString& script) {
    // Matches only statements that begin with CREATE TABLE and an unquoted name. "create table
    // Customer (" gives "Customer"; quoted names or other prefixes are not found, and so are not
    // dropped after a failure.
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& statement : pavilo::sql::splitSqlScript(script)) {
        if (const auto m = createTable.match(statement); m.hasMatch())
            tables.append(m.captured(1));
    }
    return tables;
}

void createFirebirdStore(const QString& filePath, const QString& script) {
    refuseExistingFile(filePath);
    makeParentFolder(filePath);
    const QString what = QStringLiteral("the Firebird store \"%1\"").arg(filePath);
    try {
        pavilo::sql::createFirebirdDatabase(filePath, StoreDefinitions::FirebirdOwner, QString());
    } catch (const SqlError& error) {
        failCreation(what, error);
    }
    // The guard is armed only once the engine has made the file.
    NewFileGuard guard(filePath);
    try {
        SqlConnection connection;
        connection.driverName = QStringLiteral("Interbase");
        connection.setParam(QStringLiteral("DATABASE"), filePath);
        connection.setParam(QStringLiteral("USER_NAME"), StoreDefinitions::FirebirdOwner);
        connection.setParam(QStringLiteral("PASSWORD"), QString());
        runScript(connection, script);
    } catch (const SqlError& error) {
        failCreation(what, error);
    }
    // Reached only when the script succeeded; the file then stays.
    guard.complete();
}

void createSqliteStore(const QString& filePath, const QString& script) {
    refuseExistingFile(filePath);
    makeParentFolder(filePath);
    const QString what = QStringLiteral("the SQLite store \"%1\"").arg(filePath);
    try {
        pavilo::sql::createSqliteDatabase(filePath);
    } catch (const SqlError& error) {
        failCreation(what, error);
    }
    NewFileGuard guard(filePath);
    try {
        SqlConnection connection;
        connection.driverName = QStringLiteral("BlackfishSQL");
        connection.setParam(QStringLiteral("DATABASE"), filePath);
        runScript(connection, script);
    } catch (const SqlError& error) {
        failCreation(what, error);
    }
    guard.complete();
}

void createMariaDbStore(const MariaDbServer& server, const QString& databaseName,
                        const QString& script) {
    // The name must be a plain identifier before it is quoted into the CREATE and DROP statements.
    if (!pavilo::sql::isPlainIdentifier(databaseName))
        throw EStoreCreationError(QStringLiteral("\"%1\" is no database name").arg(databaseName));
    const QString what =
        QStringLiteral("the MariaDB store \"%1\" on %2").arg(databaseName, server.host);

    SqlConnection catalog;
    // Opens information_schema with the same account, so the check needs no database of its own.
    configureMariaDb(catalog, server, QStringLiteral("information_schema"));
    DatabaseContent content;
    try {
        catalog.setConnected(true);
        content = readDatabaseContent(catalog, databaseName);
    } catch (const SqlError& error) {
        failCreation(what, error);
    }
    // An existing but empty database passes and is filled; content.exists then steers the cleanup
    // to dropping tables only.
    if (!content.tables.isEmpty())
        throw EStoreExists(
            QStringLiteral("The database \"%1\" on %2 already holds %3 table(s). A store is never "
                           "overwritten: drop the database first if you really want a new, "
                           "empty one.")
                .arg(databaseName, server.host, QString::number(content.tables.size())));

    const QString quotedName =
        pavilo::sql::quotedIdentifier(pavilo::sql::Engine::MariaDb, databaseName);
    try {
        // utf8mb4_bin makes text comparisons exact and case-sensitive.
        if (!content.exists)
            pavilo::sql::executeScript(
                catalog, QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE "
                                        "utf8mb4_bin")
                             .arg(quotedName));
        SqlConnection store;
        configureMariaDb(store, server, databaseName);
        runScript(store, script);
    } catch (const SqlError& error) {
        // MariaDB commits each definition at once: take back what this run made.
        try {
            if (!content.exists) {
                pavilo::sql::executeScript(
                    catalog, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName));
            } else {
                // For a database that already existed, only the tables the script names are
                // dropped, each qualified with the database because the catalog connection's own
                // database is information_schema.
                QStringList drops;
                for (const QString& table : tablesCreatedBy(script))
                    drops.append(QStringLiteral("DROP TABLE IF EXISTS %1.%2;")
                                     .arg(quotedName, pavilo::sql::quotedIdentifier(
                                                          pavilo::sql::Engine::MariaDb, table)));
                pavilo::sql::executeScript(catalog, drops.join(QLatin1Char('\n')));
            }
        } catch (const SqlError&) {
            // The first error is the one worth reporting.
        }
        failCreation(what, error);
    }
    // Reached only when the whole creation succeeded.
    catalog.setConnected(false);
}
