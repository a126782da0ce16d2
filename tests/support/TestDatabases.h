#pragma once

// Fresh databases for store tests, each made from a DDL script of the test's own: an
// embedded Firebird file and an SQLite file in the test's sandbox, a uniquely named
// database on the MariaDB server that ./test.sh starts (dropped again at the end, since
// tests run in parallel against the one server), or a uniquely named file on the Firebird
// server that ./test.sh starts, reached in the "host/port:path" form.

#include "platform/sql/SqlConnection.h"
#include "support/StoreKind.h"

#include <QString>
#include <memory>

namespace pavilo::test {

class TestDatabase {
public:
    // Creates the database of a kind other than the briefcase files, connects to it and runs
    // the DDL script; a file store (SQLite, embedded Firebird) is made at `file` when given,
    // otherwise under a fresh name in the sandbox. Raises SqlError.
    static std::unique_ptr<TestDatabase> create(StoreKind kind, const QString& ddl,
                                                const QString& file = QString());
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    StoreKind kind() const { return kind_; }
    // The connected connection to the new database.
    sql::SqlConnection& connection() { return *connection_; }
    // The driver name and parameters of the new database (for a second connection).
    void configure(sql::SqlConnection& other) const;
    // File path (Firebird, SQLite), database name (MariaDB) or "host/port:path" (Firebird
    // server).
    const QString& location() const { return location_; }

private:
    TestDatabase() = default;
    StoreKind kind_ = StoreKind::Sqlite;
    QString location_;
    std::unique_ptr<sql::SqlConnection> connection_;
};

// Ends the victim's session on the admin's server (MariaDB or the Firebird server) from
// another connection, as a stopped server does: the victim learns it at its next statement.
// Raises std::logic_error for a store without a server, SqlError or std::runtime_error when
// the server refuses.
void killSession(const TestDatabase& admin, sql::SqlConnection& victim);

// Connection settings of the test MariaDB server without a database chosen.
void configureMariaDbServer(sql::SqlConnection& connection);

} // namespace pavilo::test
