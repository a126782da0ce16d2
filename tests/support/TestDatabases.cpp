/*
 * Creates, configures and tears down the databases that store tests run on. create picks a
 * location for the kind: a fresh file path, a file on the Firebird server, or a new MariaDB
 * database. It makes the empty database, opens a connection with configureFor's driver and
 * parameters, and runs the test's DDL. The same configureFor, reached through configure, lets
 * tests open further connections to that database. The destructor closes the connection before
 * dropping a MariaDB database. killSession uses a connection with the admin's settings to end
 * another session on the server.
 */
#include "support/TestDatabases.h"

#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/SqlScript.h"
#include "support/TestSandbox.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace pavilo::test {

namespace {

// Embedded Firebird checks no password; any user name will do. The password is one that
// tests of the trace look for (it must never be written there).
constexpr auto FirebirdUser = "SYSDBA";
constexpr auto FirebirdPassword = "embedded-secret";

// The atomic counter gives each call a distinct number within the process, starting at 1, even
// across threads. Together with the process id, it keeps names apart between parallel test
// processes.
int nextNumber() {
    static QAtomicInteger<int> counter;
    return ++counter;
}

QString freshFilePath(const QString& extension) {
    // Without PAVILO_TEST_PROCESS_DIR, files go to the system temp folder. For example, pid 4242
    // on the third call with extension fdb gives store-4242-3.fdb.
    const QString dir = sandboxPath().isEmpty() ? QDir::tempPath() : sandboxPath();
    return QDir(dir).filePath(QStringLiteral("store-%1-%2.%3")
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(nextNumber())
                                  .arg(extension));
}

void runDdl(sql::SqlConnection& connection, const QString& ddl) {
    // A script of only whitespace is skipped, so an empty DDL yields a bare database.
    if (!ddl.trimmed().isEmpty())
        sql::executeScript(connection, ddl);
}

// "host/port:path" of a file in the Firebird test server's folder.
QString firebirdServerPath(const QString& fileName) {
    // For example, host h, port 3050, folder /srv/fb and name x.fdb give h/3050:/srv/fb/x.fdb.
    return qEnvironmentVariable("PAVILO_TEST_FIREBIRD_HOST") + QLatin1Char('/') +
           qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PORT") + QLatin1Char(':') +
           QDir(qEnvironmentVariable("PAVILO_TEST_FIREBIRD_DIR")).filePath(fileName);
}

// Every case except MariaDB replaces params wholesale. MariaDB first takes the server settings and
// then sets its database name. The briefcase files get no driver at all.
void configureFor(StoreKind kind, const QString& location, sql::SqlConnection& c) {
    switch (kind) {
    case StoreKind::FirebirdServer:
        c.driverName = QStringLiteral("Interbase");
        c.params = QStringList{
            QStringLiteral("DATABASE=") + location,
            QStringLiteral("USER_NAME=") + qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"),
            QStringLiteral("PASSWORD=") + qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD")};
        break;
    case StoreKind::Firebird:
        c.driverName = QStringLiteral("Interbase");
        c.params = QStringList{QStringLiteral("DATABASE=") + location,
                               QStringLiteral("USER_NAME=") + QLatin1String(FirebirdUser),
                               QStringLiteral("PASSWORD=") + QLatin1String(FirebirdPassword)};
        break;
    case StoreKind::Sqlite:
        c.driverName = QStringLiteral("BlackfishSQL");
        c.params = QStringList{QStringLiteral("DATABASE=") + location};
        break;
    case StoreKind::MariaDb:
        configureMariaDbServer(c);
        c.setParam(QStringLiteral("DATABASE"), location);
        break;
    case StoreKind::Briefcase:
        break;
    }
}

// The drop runs on its own admin connection, because the test's connection is already gone. Any
// std::exception is swallowed, so the destructor that calls this does not throw from it.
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

void configureMariaDbServer(sql::SqlConnection& c) {
    c.driverName = QStringLiteral("DevartMySQLDirect");
    // DATABASE is left empty so the connection reaches the server without a database, which
    // creating or dropping one requires. HOSTNAME joins host and port as host:port.
    c.params = QStringList{
        QStringLiteral("HOSTNAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_HOST") +
            QLatin1Char(':') + qEnvironmentVariable("PAVILO_TEST_MYSQL_PORT"),
        QStringLiteral("DATABASE="),
        QStringLiteral("USER_NAME=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_USER"),
        QStringLiteral("PASSWORD=") + qEnvironmentVariable("PAVILO_TEST_MYSQL_PASSWORD")};
}

std::unique_ptr<TestDatabase> TestDatabase::create(StoreKind kind, const QString& ddl,
                                                   const QString& file) {
    // Checked first, so an unconfigured server raises SqlError before anything is made.
    const QString unavailable = storeUnavailableReason(kind);
    if (!unavailable.isEmpty())
        throw sql::SqlError(unavailable);

    std::unique_ptr<TestDatabase> db(new TestDatabase);
    db->kind_ = kind;
    switch (kind) {
    case StoreKind::Briefcase:
        // Asking for a briefcase database is a misuse by the test, so this raises logic_error
        // rather than SqlError.
        throw std::logic_error("the briefcase files are no database");
    case StoreKind::Firebird:
        db->location_ = file.isEmpty() ? freshFilePath(QStringLiteral("fdb")) : file;
        sql::createFirebirdDatabase(db->location_, QLatin1String(FirebirdUser),
                                    QLatin1String(FirebirdPassword));
        break;
    case StoreKind::Sqlite:
        db->location_ = file.isEmpty() ? freshFilePath(QStringLiteral("db")) : file;
        sql::createSqliteDatabase(db->location_);
        break;
    case StoreKind::FirebirdServer:
        // Unlike the file stores, the name adds a random number below 1000000 to pid and counter,
        // since every test process writes into the one folder named by PAVILO_TEST_FIREBIRD_DIR.
        db->location_ = firebirdServerPath(QStringLiteral("store-%1-%2-%3.fdb")
                                               .arg(QCoreApplication::applicationPid())
                                               .arg(nextNumber())
                                               .arg(QRandomGenerator::global()->bounded(1000000)));
        sql::createFirebirdDatabase(db->location_,
                                    qEnvironmentVariable("PAVILO_TEST_FIREBIRD_USER"),
                                    qEnvironmentVariable("PAVILO_TEST_FIREBIRD_PASSWORD"));
        break;
    case StoreKind::MariaDb: {
        // The name holds only letters, digits and underscores, for example pavilo_t4242_3_517, and
        // is quoted with backticks in the SQL.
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
        // location_ is set only after CREATE DATABASE succeeded, so a failed create leaves the
        // destructor nothing to drop.
        db->location_ = name; // dropped by the destructor from here on
        break;
    }
    }
    // configure reads kind_ and location_, so both must be set by this point. If connecting or the
    // DDL raises, db is destroyed on unwind and a MariaDB database is dropped again.
    db->connection_ = std::make_unique<sql::SqlConnection>(QStringLiteral("TestConnection"));
    db->configure(*db->connection_);
    db->connection_->setConnected(true);
    runDdl(*db->connection_, ddl);
    return db;
}

TestDatabase::~TestDatabase() {
    // Closed before the drop, so the test's own session no longer uses the database being dropped.
    connection_.reset();
    if (kind_ == StoreKind::MariaDb && !location_.isEmpty())
        dropMariaDbDatabase(location_);
    // Files on the Firebird server go with its folder at the end of the run.
}

void TestDatabase::configure(sql::SqlConnection& other) const {
    configureFor(kind_, location_, other);
}

// Asks the victim's own session for its server-side id, then ends it from a separate connection
// built from the admin's settings. MariaDB uses KILL; Firebird deletes the session's row from
// mon$attachments.
void killSession(const TestDatabase& admin, sql::SqlConnection& victim) {
    const bool mariaDb = admin.kind() == StoreKind::MariaDb;
    if (!mariaDb && admin.kind() != StoreKind::FirebirdServer)
        throw std::logic_error("only a session on a server can be killed");
    QSqlQuery own(victim.database());
    if (!own.exec(mariaDb ? QStringLiteral("select connection_id()")
                          : QStringLiteral("select current_connection from rdb$database")) ||
        !own.next())
        throw std::runtime_error(own.lastError().text().toStdString());
    const QString id = own.value(0).toString();
    // Releases the query on the victim before the kill, so no open result stays on the session
    // being ended.
    own.finish();
    sql::SqlConnection killer(QStringLiteral("test-session-killer"));
    admin.configure(killer);
    killer.setConnected(true);
    sql::executeScript(
        killer,
        mariaDb ? QStringLiteral("KILL ") + id
                : QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + id);
}

} // namespace pavilo::test
