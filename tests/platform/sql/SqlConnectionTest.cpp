/*
 * Tests SqlConnection: its connect and disconnect handlers, copied settings, declared field
 * lengths and transactions. It also covers failed connects and their messages, parameter lines,
 * how Firebird database names are classed, and database creation. ConnectionOnEngine runs on
 * Firebird, SQLite and MariaDB, each skipped through PAVILO_SKIP_UNLESS_STORE when that store is
 * not available, with a fresh CUSTOMER table from kTableDdl. The ConnectFailure tests share
 * failedConnect, which checks that a failed connect throws SqlError, leaves the connection closed
 * and runs no afterConnect handler. Several of them also check that a password or user name never
 * shows up in the error message.
 */
#include "platform/sql/SqlConnection.h"

#include "platform/sql/DatabaseCreation.h"
#include "platform/sql/FirebirdSession.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

// The declared lengths 40, 2 and 1000 are the values ReadsDeclaredTextLengths expects; the integer
// key must report 0.
const QString kTableDdl =
    QStringLiteral("create table CUSTOMER (cstmr_key integer not null primary key, "
                   "cstmr_last_name varchar(40), cstmr_state char(2), cstmr_note varchar(1000));");

class ConnectionOnEngine : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        // Each test gets its own database, so rows inserted by one test never reach another.
        db_ = TestDatabase::create(GetParam(), kTableDdl);
    }
    std::unique_ptr<TestDatabase> db_;
};

TEST_P(ConnectionOnEngine, RunsHandlersOnlyOnRealStateChanges) {
    SqlConnection c(QStringLiteral("Second"));
    db_->configure(c);
    QStringList events;
    c.afterConnect = [&] { events << QStringLiteral("connected"); };
    c.afterDisconnect = [&] { events << QStringLiteral("disconnected"); };

    // The sequence false, true, true, false, true changes state three times, so exactly three
    // events are expected: connected, disconnected, connected.
    c.setConnected(false); // already closed: nothing happens
    c.setConnected(true);
    EXPECT_TRUE(c.connected());
    c.setConnected(true); // already open: nothing happens
    c.setConnected(false);
    EXPECT_FALSE(c.connected());
    c.setConnected(true);
    EXPECT_EQ(events, (QStringList{"connected", "disconnected", "connected"}));
}

TEST_P(ConnectionOnEngine, CopiedSettingsReachTheSameDatabase) {
    SqlConnection source(QStringLiteral("InterbaseConnection"));
    db_->configure(source);
    source.loginPrompt = true;
    int sourceHandlerCalls = 0;
    source.afterConnect = [&] { ++sourceHandlerCalls; };

    SqlConnection copy;
    // Copies the connection name, driver, params and loginPrompt, but not the handlers, which is
    // why sourceHandlerCalls stays 0 after the copy connects.
    copy.copySettingsFrom(source);
    EXPECT_EQ(copy.connectionName, source.connectionName);
    EXPECT_EQ(copy.driverName, source.driverName);
    EXPECT_EQ(copy.params, source.params);
    EXPECT_TRUE(copy.loginPrompt);

    copy.setConnected(true);
    EXPECT_EQ(sourceHandlerCalls, 0); // handlers belong to each connection
    QSqlQuery q(copy.database());
    EXPECT_TRUE(q.exec(QStringLiteral("insert into CUSTOMER (cstmr_key) values (7)")));
    // Reading through the test database's own connection shows that the copy's insert landed in
    // the same database: the count is 1.
    QSqlQuery check(db_->connection().database());
    ASSERT_TRUE(check.exec(QStringLiteral("select count(*) from CUSTOMER")));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toInt(), 1);
}

TEST_P(ConnectionOnEngine, ReadsDeclaredTextLengths) {
    SqlConnection& c = db_->connection();
    // Text columns give their declared length and the integer key gives 0. Unknown fields or
    // tables, and a closed connection, throw SqlError.
    EXPECT_EQ(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_last_name")), 40);
    EXPECT_EQ(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_state")), 2);
    EXPECT_EQ(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_note")), 1000);
    EXPECT_EQ(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_key")), 0);
    EXPECT_THROW(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("no_such_field")),
                 SqlError);
    EXPECT_THROW(c.fieldLength(QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("cstmr_key")),
                 SqlError);
    c.setConnected(false);
    EXPECT_THROW(c.fieldLength(QStringLiteral("CUSTOMER"), QStringLiteral("cstmr_last_name")),
                 SqlError);
}

TEST_P(ConnectionOnEngine, CommitKeepsAndRollbackDropsTheTransactionsWork) {
    SqlConnection& c = db_->connection();
    auto insert = [&](int key) {
        QSqlQuery q(c.database());
        ASSERT_TRUE(
            q.exec(QStringLiteral("insert into CUSTOMER (cstmr_key) values (%1)").arg(key)));
    };
    // Trace: start, then a second start throws; insert 1 and commit; start, insert 2 and roll
    // back; a commit with no transaction open throws. Only key 1 is left.
    c.startTransaction();
    EXPECT_TRUE(c.inTransaction());
    EXPECT_THROW(c.startTransaction(), SqlError);
    insert(1);
    c.commit();
    EXPECT_FALSE(c.inTransaction());
    c.startTransaction();
    insert(2);
    c.rollback();
    EXPECT_THROW(c.commit(), SqlError);

    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(QStringLiteral("select cstmr_key from CUSTOMER")));
    QList<int> keys;
    while (q.next())
        keys << q.value(0).toInt();
    EXPECT_EQ(keys, QList<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionOnEngine,
                         ::testing::Values(StoreKind::Firebird, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

// A failed connect raises SqlError with the driver's message and leaves the connection closed.
SqlError failedConnect(SqlConnection& c) {
    // Counts afterConnect calls so the check can prove that a failed connect ran no handler.
    int handlerCalls = 0;
    c.afterConnect = [&] { ++handlerCalls; };
    try {
        c.setConnected(true);
    } catch (const SqlError& e) {
        EXPECT_FALSE(c.connected());
        EXPECT_EQ(handlerCalls, 0);
        EXPECT_FALSE(e.message().trimmed().isEmpty());
        return e;
    }
    // When no exception comes, the failure is recorded and an empty SqlError is returned, so the
    // caller's own checks still run on an empty message.
    ADD_FAILURE() << "the connect did not fail";
    return SqlError(QString());
}

TEST(ConnectFailure, FirebirdFileInAMissingFolder) {
    SqlConnection c;
    c.driverName = QStringLiteral("Interbase");
    // The file path lies in a folder that does not exist; the password must not leak into the
    // message.
    c.params = QStringList{"DATABASE=" + pavilo::test::sandboxPath() + "/no/such/PAVILO.IB",
                           "USER_NAME=SYSDBA", "PASSWORD=secret-pw"};
    const SqlError e = failedConnect(c);
    EXPECT_FALSE(e.message().contains(QStringLiteral("secret-pw")));
}

TEST(ConnectFailure, FirebirdServerThatDoesNotAnswer) {
    // "host:path" goes through a server; port 1 on loopback refuses at once.
    SqlConnection c;
    c.driverName = QStringLiteral("Interbase");
    // Port 1 on loopback refuses at once, so the test fails fast instead of waiting for a timeout.
    c.params = QStringList{"DATABASE=127.0.0.1/1:/nowhere/PAVILO.IB", "USER_NAME=SYSDBA",
                           "PASSWORD=secret-pw"};
    const SqlError e = failedConnect(c);
    EXPECT_FALSE(e.message().contains(QStringLiteral("secret-pw")));
}

TEST(ConnectFailure, MissingSqliteFileIsNotCreated) {
    const QString path = pavilo::test::sandboxPath() + QStringLiteral("/PAVILO.jds");
    SqlConnection c;
    c.driverName = QStringLiteral("BlackfishSQL");
    // The message must name the missing path, and the failed connect must not leave a new file
    // behind.
    c.params = QStringList{"HOSTNAME=localhost", "DATABASE=" + path};
    const SqlError e = failedConnect(c);
    EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(ConnectFailure, SqliteFileThatIsNoDatabase) {
    // 32 bytes of plain text, which cannot be read as a database.
    const QString path = pavilo::test::writeFile(QStringLiteral("PAVILO.jds"),
                                                 QByteArray("this is not a database file....."));
    SqlConnection c;
    c.driverName = QStringLiteral("BlackfishSQL");
    c.params = QStringList{"DATABASE=" + path};
    failedConnect(c);
}

TEST(ConnectFailure, EmptySqliteDatabaseName) {
    SqlConnection c;
    c.driverName = QStringLiteral("BlackfishSQL");
    // DATABASE is present but its value is empty.
    c.params = QStringList{"DATABASE="};
    failedConnect(c);
}

TEST(ConnectFailure, UnknownDriverName) {
    SqlConnection c;
    c.driverName = QStringLiteral("NoSuchDriver");
    const SqlError e = failedConnect(c);
    // The unknown driver's name must appear in the message.
    EXPECT_TRUE(e.message().contains(QStringLiteral("NoSuchDriver")));
}

TEST(ConnectFailure, MariaDbWrongPasswordKeepsTheCredentialsOutOfTheMessage) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    SqlConnection c;
    // Server settings come from the test helper; only the password is replaced by a wrong one. The
    // message must keep the server's Access denied text but show neither the password nor the user
    // name.
    pavilo::test::configureMariaDbServer(c);
    c.setParam(QStringLiteral("PASSWORD"), QStringLiteral("wrong-Pass-123"));
    const SqlError e = failedConnect(c);
    EXPECT_TRUE(e.message().contains(QStringLiteral("Access denied"))) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(QStringLiteral("wrong-Pass-123")));
    EXPECT_FALSE(e.message().contains(c.param(QStringLiteral("USER_NAME"))))
        << e.message().toStdString();
}

TEST(ConnectFailure, MariaDbUnknownDatabase) {
    PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
    SqlConnection c;
    pavilo::test::configureMariaDbServer(c);
    // The unknown database name itself must appear in the message.
    c.setParam(QStringLiteral("DATABASE"), QStringLiteral("no_such_database_here"));
    const SqlError e = failedConnect(c);
    EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_database_here")));
}

TEST(ConnectionParams, AreNameValueLinesFoundWithoutRegardToCase) {
    SqlConnection c;
    // The adjacent literals join into one line, "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", so a
    // parameter name can hold a space.
    c.params = QStringList{"BLOBSIZE=32", "DATABASE=/data/PAVILO.IB",
                           "SQLPASSTHRU MODE=SHARED "
                           "AUTOCOMMIT"};
    // The name before the first '=' is matched without regard to case; a missing name gives a null
    // QString.
    EXPECT_EQ(c.param(QStringLiteral("database")), QStringLiteral("/data/PAVILO.IB"));
    EXPECT_EQ(c.param(QStringLiteral("SQLPASSTHRU MODE")), QStringLiteral("SHARED AUTOCOMMIT"));
    EXPECT_EQ(c.param(QStringLiteral("HOSTNAME")), QString());
    // The value keeps every later '=', so "a=b" comes back whole. A name not yet present is
    // appended at the end.
    c.setParam(QStringLiteral("PASSWORD"), QStringLiteral("a=b"));
    // An existing line is replaced in place, and it takes the new spelling of its name:
    // "Database=other" stays second.
    c.setParam(QStringLiteral("Database"), QStringLiteral("other"));
    EXPECT_EQ(c.params, (QStringList{"BLOBSIZE=32", "Database=other",
                                     "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "PASSWORD=a=b"}));
    EXPECT_EQ(c.param(QStringLiteral("PASSWORD")), QStringLiteral("a=b"));
}

// A database name goes through a server exactly as the Firebird client reads it: by a colon
// after the first character.
TEST(FirebirdDatabaseName, IsAFileOfThisMachineOnlyWithoutAServerPart) {
    const struct {
        const char* name;
        bool local;
    } cases[] = {
        {"/home/show/data/PAVILO.IB", true},
        {"data/PAVILO.IB", true},
        {"PAVILO.IB", true},
        {"showserver:/srv/PAVILO.IB", false},
        {"127.0.0.1/3051:/srv/PAVILO.IB", false},
        {"[::1]/3050:/srv/PAVILO.IB", false},
        {"inet://showserver/srv/PAVILO.IB", false},
        {"showserver:PAVILO", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLocalFirebirdPath(QString::fromLatin1(c.name)), c.local) << c.name;
}

TEST(DatabaseCreation, NeverOverwritesAnExistingFile) {
    const QString path = pavilo::test::writeFile(QStringLiteral("existing.fdb"), "keep me");
    // Both creators must refuse a path that already exists, and the file's contents must stay
    // "keep me" afterwards.
    EXPECT_THROW(createFirebirdDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("x")),
                 SqlError);
    EXPECT_THROW(createSqliteDatabase(path), SqlError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST(DatabaseCreation, FirebirdFileWithAQuoteInItsName) {
    // A single quote in both the file name and the password must not break creation; connecting
    // afterwards shows that the file is a usable database.
    const QString path = pavilo::test::sandboxPath() + QStringLiteral("/o'brien.fdb");
    createFirebirdDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("pass'word"));
    SqlConnection c;
    c.driverName = QStringLiteral("Interbase");
    c.params = QStringList{"DATABASE=" + path, "USER_NAME=SYSDBA", "PASSWORD=x"};
    c.setConnected(true);
    EXPECT_TRUE(c.connected());
}

} // namespace
