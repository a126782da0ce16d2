#include "support/TestDatabases.h"

#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlScript.h"
#include "support/TestSandbox.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace pavilo::test {

namespace {

// Embedded Firebird checks no password; any user name will do.
constexpr auto FirebirdUser = "SYSDBA";
constexpr auto FirebirdPassword = "embedded";

int nextNumber() {
    static QAtomicInteger<int> counter;
    return ++counter;
}

QString freshFilePath(const QString& extension) {
    const QString dir = sandboxPath().isEmpty() ? QDir::tempPath() : sandboxPath();
    return QDir(dir).filePath(QStringLiteral("store-%1-%2.%3")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(nextNumber())
                                  .arg(extension));
}

void runDdl(sql::SqlConnection& connection, const QString& ddl) {
    if (!ddl.trimmed().isEmpty())
        sql::executeScript(connection, ddl);
}

void configureFor(TestEngine engine, const QString& location, sql::SqlConnection& c) {
    switch (engine) {
    case TestEngine::FirebirdServer:
        c.driverName = QStringLiteral("Interbase");
        c.params = QStringList{
            QStringLiteral("DATABASE=") + location,
            QStringLiteral("USER_NAME=") + qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"),
            QStringLiteral("PASSWORD=") + qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD")};
        break;
    case TestEngine::Firebird:
        c.driverName = QStringLiteral("Interbase");
        c.params = QStringList{QStringLiteral("DATABASE=") + location,
                               QStringLiteral("USER_NAME=") + QLatin1String(FirebirdUser),
                               QStringLiteral("PASSWORD=") + QLatin1String(FirebirdPassword)};
        break;
    case TestEngine::Sqlite:
        c.driverName = QStringLiteral("BlackfishSQL");
        c.params = QStringList{QStringLiteral("DATABASE=") + location};
        break;
    case TestEngine::MariaDb:
        configureMariaDbServer(c);
        c.setParam(QStringLiteral("DATABASE"), location);
        break;
    }
}

void dropMariaDbDatabase(const QString& name) {
    try {
        sql::SqlConnection admin;
        configureMariaDbServer(admin);
        admin.setConnected(true);
        sql::executeScript(admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
    } catch (const std::exception&) {
        // The server is thrown away at the end of the run anyway.
    }
}

} // namespace

const char* engineName(TestEngine engine) {
    switch (engine) {
    case TestEngine::Firebird:
        return "Firebird";
    case TestEngine::Sqlite:
        return "SQLite";
    case TestEngine::MariaDb:
        return "MariaDB";
    case TestEngine::FirebirdServer:
        return "FirebirdServer";
    }
    return "";
}

const char* programDdlFileName(TestEngine engine) {
    switch (engine) {
    case TestEngine::Firebird:
    case TestEngine::FirebirdServer:
        return "firebird.sql";
    case TestEngine::Sqlite:
        return "sqlite.sql";
    case TestEngine::MariaDb:
        return "mariadb.sql";
    }
    return "";
}

QString engineUnavailableReason(TestEngine engine) {
    if (engine == TestEngine::MariaDb && (qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_HOST") ||
                                          qEnvironmentVariableIsEmpty("PAVILO_TEST_MYSQL_PORT")))
        return QStringLiteral("MariaDB test server not configured (run ./test.sh, which starts one "
                              "and sets PAVILO_TEST_MYSQL_*)");
    if (engine == TestEngine::FirebirdServer &&
        (qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_PORT") ||
         qEnvironmentVariableIsEmpty("PAVILO_TEST_FIREBIRD_DIR")))
        return QStringLiteral("Firebird test server not configured (run ./test.sh, which starts "
                              "one and sets PAVILO_TEST_FIREBIRD_*)");
    return QString();
}

void configureMariaDbServer(sql::SqlConnection& c) {
    c.driverName = QStringLiteral("DevartMySQLDirect");
    c.params = QStringList{
        QStringLiteral("HOSTNAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST") +
            QLatin1Char(':') + qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT"),
        QStringLiteral("DATABASE="),
        QStringLiteral("USER_NAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_USER"),
        QStringLiteral("PASSWORD=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_PASSWORD")};
}

std::unique_ptr<TestDatabase> TestDatabase::create(TestEngine engine, const QString& ddl) {
    const QString unavailable = engineUnavailableReason(engine);
    if (!unavailable.isEmpty())
        throw sql::SqlError(unavailable);

    std::unique_ptr<TestDatabase> db(new TestDatabase);
    db->engine_ = engine;
    switch (engine) {
    case TestEngine::Firebird:
        db->location_ = freshFilePath(QStringLiteral("fdb"));
        sql::createFirebirdDatabase(db->location_, QLatin1String(FirebirdUser),
                                    QLatin1String(FirebirdPassword));
        break;
    case TestEngine::Sqlite:
        db->location_ = freshFilePath(QStringLiteral("db"));
        sql::createSqliteDatabase(db->location_);
        break;
    case TestEngine::FirebirdServer:
        db->location_ = firebirdServerPath(QStringLiteral("store-%1-%2-%3.fdb")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(nextNumber())
                                               .arg(QRandomGenerator::global()->bounded(1000000)));
        sql::createFirebirdDatabase(db->location_,
                                    qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"),
                                    qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD"));
        break;
    case TestEngine::MariaDb: {
        const QString name = QStringLiteral("pavilo_t%1_%2_%3")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(nextNumber())
                                 .arg(QRandomGenerator::global()->bounded(1000000));
        sql::SqlConnection admin;
        configureMariaDbServer(admin);
        admin.setConnected(true);
        sql::executeScript(admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 "
                                                 "COLLATE utf8mb4_unicode_ci")
                                      .arg(name));
        db->location_ = name; // dropped by the destructor from here on
        break;
    }
    }
    db->connection_ = std::make_unique<sql::SqlConnection>(QStringLiteral("TestConnection"));
    db->configure(*db->connection_);
    db->connection_->setConnected(true);
    runDdl(*db->connection_, ddl);
    return db;
}

TestDatabase::~TestDatabase() {
    connection_.reset();
    if (engine_ == TestEngine::MariaDb && !location_.isEmpty())
        dropMariaDbDatabase(location_);
    // Files on the Firebird server go with its folder at the end of the run.
}

void TestDatabase::configure(sql::SqlConnection& other) const {
    configureFor(engine_, location_, other);
}

std::unique_ptr<TestDatabase> createFirebirdTestDatabase(const QString& ddl) {
    return TestDatabase::create(TestEngine::Firebird, ddl);
}

std::unique_ptr<TestDatabase> createSqliteTestDatabase(const QString& ddl) {
    return TestDatabase::create(TestEngine::Sqlite, ddl);
}

std::unique_ptr<TestDatabase> createMariaDbTestDatabase(const QString& ddl) {
    return TestDatabase::create(TestEngine::MariaDb, ddl);
}

std::unique_ptr<TestDatabase> createFirebirdServerTestDatabase(const QString& ddl) {
    return TestDatabase::create(TestEngine::FirebirdServer, ddl);
}

QString firebirdServerPath(const QString& fileName) {
    return qEnvironmentVariable("PAVILO_TEST_FIREBIRD_HOST") + QLatin1Char('/') +
           qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PORT") + QLatin1Char(':') +
           QDir(qEnvironmentVariable("PAVILO_TEST_FIREBIRD_DIR")).filePath(fileName);
}

} // namespace pavilo::test
