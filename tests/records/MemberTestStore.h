#pragma once

// A store for the member and user-field tests, made by the test in its sandbox from the
// program's own definition scripts: an SQLite file, an embedded Firebird file, or the
// briefcase files (a database on the test MariaDB server as well); empty, or holding the
// demonstration show. The modules the member screen
// uses are created into their globals in the program's order, as a run of the program does.

#include "support/TestDatabases.h"

#include <QString>
#include <QVariantMap>
#include <memory>

class TDataModule_Debug;

namespace pavilo::test {

enum class MemberStoreKind { Sqlite, Firebird, Briefcase, MariaDb, FirebirdServer };
enum class MemberStoreContent { Empty, Demonstration };

const char* memberStoreKindName(MemberStoreKind kind);

class MemberStore {
public:
    MemberStore(MemberStoreKind kind, MemberStoreContent content);
    ~MemberStore();
    MemberStore(const MemberStore&) = delete;
    MemberStore& operator=(const MemberStore&) = delete;

    MemberStoreKind kind() const { return kind_; }
    bool serverWork() const { return kind_ != MemberStoreKind::Briefcase; }

    // Frees every module and creates them again (connecting anew), as a new run does.
    void restart();

    // Rows of a table as the store holds them now (a second connection on a server, the
    // briefcase file otherwise); field names in lower case.
    QList<QVariantMap> storedRows(const QString& table) const;
    QList<QVariantMap> storedRows(const QString& table, const QString& field,
                                  const QVariant& value) const;
    // Runs a statement on a server store through a second connection.
    void execute(const QString& statement) const;
    // Ends the program's shared connection from the server's side, as a stopped server
    // does: the program learns it at its next statement (MariaDB and the Firebird server).
    void cutProgramConnection() const;

    QStringList traceLines() const;

private:
    void createModules();
    void releaseModules();

    MemberStoreKind kind_;
    std::unique_ptr<TDataModule_Debug> debug_;
    std::unique_ptr<TestDatabase> database_;
};

} // namespace pavilo::test

namespace pavilo::test {
// The test engine of a store kind (the briefcase files have none: SQLite stands in).
TestEngine memberStoreEngine(MemberStoreKind kind);
} // namespace pavilo::test

// Skips unless the store's engine can be used here (Firebird needs the embedded engine, the
// servers the ones ./test.sh starts).
#define MEMBER_STORE_SKIP_UNLESS_USABLE(kind)                                                      \
    PAVILO_SKIP_UNLESS_ENGINE(::pavilo::test::memberStoreEngine(kind))
