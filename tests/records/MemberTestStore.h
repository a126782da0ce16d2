#pragma once

// A store for the member and user-field tests, made by the test in its sandbox from the
// program's own definition scripts: an SQLite file, an embedded Firebird file, or the
// briefcase files (a database on the test MariaDB server as well); empty, or holding the
// demonstration show. The modules the member screen
// uses are created into their globals in the program's order, as a run of the program does.

#include "platform/dataset/DataSetProvider.h"
#include "support/TestDatabases.h"

#include <QString>
#include <QVariantMap>
#include <functional>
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

    // The server of a server store: its host and port.
    QString serverHost() const;
    int serverPort() const;
    // From the next restart() on, the program's connection reaches the server through another
    // address ("host:port", a relay of the test's own) and waits at most `timeoutSeconds` for
    // it (MariaDB). The test's own readings (storedRows, execute) go to the server directly.
    void routeProgramConnection(const QString& hostAndPort, int timeoutSeconds);

    // While it lives, the program's connection is ended once, right before the provider's next
    // apply reaches the server (inside the write's transaction); the provider's own step then
    // runs as before.
    class CutAtApply {
    public:
        CutAtApply(const MemberStore& store, data::DataSetProvider& provider);
        ~CutAtApply();
        CutAtApply(const CutAtApply&) = delete;
        CutAtApply& operator=(const CutAtApply&) = delete;
        bool cut() const { return cut_; }

    private:
        data::DataSetProvider& provider_;
        std::function<void(data::UpdateData&)> ownStep_;
        bool cut_ = false;
    };

private:
    void createModules();
    void releaseModules();

    MemberStoreKind kind_;
    QString programAddress_;
    int programTimeoutSeconds_ = 0;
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
