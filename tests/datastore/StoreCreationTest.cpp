// Creating a store: a complete, empty store or nothing at all, and never over an existing one.

#include "datastore/StoreCreation.h"

#include "ExpectedStoreTables.h"
#include "StoreRows.h"
#include "platform/sql/SqlCatalog.h"
#include "platform/sql/SqlScript.h"
#include "support/TestDatabases.h"
#include "support/TestSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <optional>

using pavilo::sql::SqlConnection;
using pavilo::test::StoreKind;

namespace {

// A script whose second statement fails after the first has made a table.
const QString BrokenScript =
    QStringLiteral("CREATE TABLE FIRST_ONE (a INTEGER);\nCREATE TABLE ;\n");

// A path of the current test's own, so that tests never meet each other's files.
QString sandboxFile(const QString& name) {
    // The folder is built from the suite and test names; parameterised names hold '/' (as in
    // "Engines/FileStoreCreation"), which is replaced so that each test stays one folder.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString folder = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                     QString::fromLatin1(test->name());
    return QDir(pavilo::test::sandboxPath())
        .filePath(QStringLiteral("stores/") + folder.replace(QLatin1Char('/'), QLatin1Char('_')) +
                  QLatin1Char('/') + name);
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Firebird opens through "Interbase" as SYSDBA; the other file kind opens through "BlackfishSQL"
// and needs no user.
void connectFileStore(SqlConnection& connection, StoreKind engine, const QString& path) {
    if (engine == StoreKind::Firebird) {
        connection.driverName = QStringLiteral("Interbase");
        connection.setParam(QStringLiteral("USER_NAME"), QStringLiteral("SYSDBA"));
    } else {
        connection.driverName = QStringLiteral("BlackfishSQL");
    }
    connection.setParam(QStringLiteral("DATABASE"), path);
    connection.setConnected(true);
}

// An engine, the file name of its DDL script, and the function that creates a store of that engine
// from a path and script text.
struct FileStore {
    StoreKind engine;
    const char* script;
    void (*create)(const QString&, const QString&);
};

void PrintTo(const FileStore& store, std::ostream* out) {
    *out << store.script;
}

class FileStoreCreation : public ::testing::TestWithParam<FileStore> {};

TEST_P(FileStoreCreation, MakesEveryTableEmptyInANewFolder) {
    // The parent folder does not exist yet, and its name holds a space, so creation must make the
    // folder too.
    const QString path = sandboxFile(QStringLiteral("new folder/STORE"));
    GetParam().create(path, store_test::sourceScript(QString::fromLatin1(GetParam().script)));

    SqlConnection connection;
    connectFileStore(connection, GetParam().engine, path);
    for (const auto& table : expected::storeTables())
        EXPECT_TRUE(store_test::readRows(connection, QString::fromLatin1(table.name)).isEmpty())
            << table.name;
}

TEST_P(FileStoreCreation, NeverOverwritesAnExistingFile) {
    const QString path = sandboxFile(QStringLiteral("STORE"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Both a file with bytes in it and an empty file are refused, and each keeps exactly what it
    // held.
    for (const QByteArray& existing : {QByteArray("briefcase"), QByteArray()}) {
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(existing);
        }
        EXPECT_THROW(GetParam().create(
                         path, store_test::sourceScript(QString::fromLatin1(GetParam().script))),
                     EStoreExists);
        EXPECT_EQ(contentsOf(path), existing);
    }
}

TEST_P(FileStoreCreation, AFailedScriptLeavesNoFileBehind) {
    const QString path = sandboxFile(QStringLiteral("STORE"));
    // The broken script fails only after it has made a table, so a partly made file existed and
    // must have been removed.
    EXPECT_THROW(GetParam().create(path, BrokenScript), EStoreCreationError);
    EXPECT_FALSE(QFileInfo::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Engines, FileStoreCreation,
    ::testing::Values(FileStore{StoreKind::Firebird, "firebird.sql", &createFirebirdStore},
                      FileStore{StoreKind::Sqlite, "sqlite.sql", &createSqliteStore}),
    [](const auto& info) { return std::string(pavilo::test::storeKindName(info.param.engine)); });

// MariaDB: a database of this test's own, dropped again at the end (tests share the server).
class MariaDbStoreCreation : public ::testing::Test {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
        // The process id and a random number below 1000000 keep this database apart from those of
        // other tests on the shared server.
        name_ = QStringLiteral("pavilo_create_%1_%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->bounded(1000000));
        // Held in an optional so that TearDown drops nothing when SetUp stopped at the skip,
        // before any connection was made.
        admin_.emplace();
        pavilo::test::configureMariaDbServer(*admin_);
        server_.host = admin_->param(QStringLiteral("HOSTNAME"));
        server_.userName = admin_->param(QStringLiteral("USER_NAME"));
        server_.password = admin_->param(QStringLiteral("PASSWORD"));
        admin_->setConnected(true);
    }
    void TearDown() override {
        if (admin_ && admin_->connected())
            pavilo::sql::executeScript(*admin_,
                                       QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name_));
    }
    void run(const QString& statement) { pavilo::sql::executeScript(*admin_, statement); }
    // Lists the expected tables that have columns in this test's database; connecting fails with
    // SqlError when the database does not exist.
    QStringList tables() {
        SqlConnection store;
        pavilo::test::configureMariaDbServer(store);
        store.setParam(QStringLiteral("DATABASE"), name_);
        store.setConnected(true);
        QStringList names;
        for (const auto& table : expected::storeTables()) {
            if (!pavilo::sql::readTableColumns(pavilo::sql::Engine::MariaDb, store.database(),
                                               QString::fromLatin1(table.name))
                     .isEmpty())
                names.append(QString::fromLatin1(table.name));
        }
        return names;
    }

    QString name_;
    MariaDbServer server_;
    std::optional<SqlConnection> admin_;
};

TEST_F(MariaDbStoreCreation, MakesTheDatabaseWithEveryTable) {
    createMariaDbStore(server_, name_, store_test::sourceScript(QStringLiteral("mariadb.sql")));
    // Each of the 27 expected tables is present.
    EXPECT_EQ(tables().size(), 27);
}

TEST_F(MariaDbStoreCreation, UsesAnEmptyDatabaseThatExists) {
    run(QStringLiteral("CREATE DATABASE `%1`").arg(name_));
    createMariaDbStore(server_, name_, store_test::sourceScript(QStringLiteral("mariadb.sql")));
    EXPECT_EQ(tables().size(), 27);
}

TEST_F(MariaDbStoreCreation, RefusesADatabaseThatHoldsAnyTable) {
    run(QStringLiteral("CREATE DATABASE `%1`").arg(name_));
    // One unrelated table is enough for a refusal; none of the expected tables may appear beside
    // it.
    run(QStringLiteral("CREATE TABLE `%1`.SOMETHING_ELSE (a INT)").arg(name_));
    EXPECT_THROW(
        createMariaDbStore(server_, name_, store_test::sourceScript(QStringLiteral("mariadb.sql"))),
        EStoreExists);
    EXPECT_TRUE(tables().isEmpty());
}

TEST_F(MariaDbStoreCreation, AFailedScriptTakesBackWhatItMade) {
    // First with no database: the one the command made is dropped again. Then with a database that
    // already exists: it is kept, but the table the script made is removed.
    EXPECT_THROW(createMariaDbStore(server_, name_, BrokenScript), EStoreCreationError);
    // The database it made is gone again.
    EXPECT_THROW(tables(), pavilo::sql::SqlError);

    run(QStringLiteral("CREATE DATABASE `%1`").arg(name_));
    EXPECT_THROW(createMariaDbStore(server_, name_, BrokenScript), EStoreCreationError);
    // The database it found stays, without the table the script made.
    SqlConnection store;
    pavilo::test::configureMariaDbServer(store);
    store.setParam(QStringLiteral("DATABASE"), name_);
    store.setConnected(true);
    EXPECT_TRUE(pavilo::sql::readTableColumns(pavilo::sql::Engine::MariaDb, store.database(),
                                              QStringLiteral("FIRST_ONE"))
                    .isEmpty());
}

TEST_F(MariaDbStoreCreation, AWrongPasswordCreatesNothingAndIsNotShown) {
    // The wrong password must appear nowhere in the error message, and no database may be left
    // behind.
    server_.password = QStringLiteral("Wrong-Secret-4711");
    try {
        createMariaDbStore(server_, name_, store_test::sourceScript(QStringLiteral("mariadb.sql")));
        FAIL() << "created with a wrong password";
    } catch (const EStoreCreationError& error) {
        EXPECT_FALSE(error.message().contains(server_.password));
    }
    EXPECT_THROW(tables(), pavilo::sql::SqlError);
}

} // namespace
