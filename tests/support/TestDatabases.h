#pragma once

// Fresh databases for store tests, each made from a DDL script of the test's own: an
// embedded Firebird file and an SQLite file in the test's sandbox, a uniquely named
// database on the MariaDB server that ./test.sh starts (dropped again at the end, since
// tests run in parallel against the one server), or a uniquely named file on the Firebird
// server that ./test.sh starts, reached in the "host/port:path" form.

#include "platform/sql/SqlConnection.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace pavilo::test {

enum class TestEngine { Firebird, Sqlite, MariaDb, FirebirdServer };

// "Firebird", "SQLite", "MariaDB", "FirebirdServer": usable in parameterised test names.
const char* engineName(TestEngine engine);

// Empty when the engine can be used here; otherwise why not (MariaDB needs the
// PAVILO_TEST_MYSQL_* settings that ./test.sh exports, the Firebird server the
// PAVILO_TEST_FIREBIRD_* ones).
QString engineUnavailableReason(TestEngine engine);

// The file of the program's own store definitions for an engine ("firebird.sql" for the
// Firebird file and server, "sqlite.sql", "mariadb.sql").
const char* programDdlFileName(TestEngine engine);

class TestDatabase {
public:
    // Creates the database, connects to it and runs the DDL script. Raises SqlError.
    static std::unique_ptr<TestDatabase> create(TestEngine engine, const QString& ddl);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    TestEngine engine() const { return engine_; }
    // The connected connection to the new database.
    sql::SqlConnection& connection() { return *connection_; }
    // The driver name and parameters of the new database (for a second connection).
    void configure(sql::SqlConnection& other) const;
    // File path (Firebird, SQLite), database name (MariaDB) or "host/port:path" (Firebird
    // server).
    const QString& location() const { return location_; }

private:
    TestDatabase() = default;
    TestEngine engine_ = TestEngine::Sqlite;
    QString location_;
    std::unique_ptr<sql::SqlConnection> connection_;
};

// Connection settings of the test MariaDB server without a database chosen.
void configureMariaDbServer(sql::SqlConnection& connection);

std::unique_ptr<TestDatabase> createFirebirdTestDatabase(const QString& ddl);
std::unique_ptr<TestDatabase> createSqliteTestDatabase(const QString& ddl);
std::unique_ptr<TestDatabase> createMariaDbTestDatabase(const QString& ddl);
std::unique_ptr<TestDatabase> createFirebirdServerTestDatabase(const QString& ddl);
// "host/port:path" of a file in the Firebird test server's folder.
QString firebirdServerPath(const QString& fileName);

} // namespace pavilo::test

// Skips the current test (or fixture set-up) when the engine is not available here.
#define PAVILO_SKIP_UNLESS_ENGINE(engine)                                                          \
    do {                                                                                           \
        const QString paviloSkipReason = ::pavilo::test::engineUnavailableReason(engine);          \
        if (!paviloSkipReason.isEmpty())                                                           \
            GTEST_SKIP() << paviloSkipReason.toStdString();                                        \
    } while (false)
