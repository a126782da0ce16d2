#pragma once

// A store for the data-store and record module tests: the trace module (its window shown, so
// that lines are written and can be read back), the data-store module with the data folder
// in the test's sandbox, and one of the stores made by the test from a small DDL of its own:
// an SQLite file, an embedded Firebird file, the briefcase files, or a database on the
// Firebird server that ./test.sh starts (the InterBase store in its "host/port:path" form).

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "support/TestDatabases.h"
#include "trace/DataModuleDebug.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace pavilo::test {

enum class StoreKind { Sqlite, Firebird, Briefcase, FirebirdServer };

const char* storeKindName(StoreKind kind);
// The engine a store kind needs (the briefcase files none: SQLite stands in).
TestEngine storeKindEngine(StoreKind kind);
// The InterBase store: an embedded Firebird file or the Firebird server.
bool isInterBaseStore(StoreKind kind);

// CUSTOMER, CUSTOMER_ADDRESS, CUSTOMER_ORDER, CUSTOMER_AUCTION, CUSTOMER_HOLD and
// AUTO_INCREMENT. On Firebird (file or server) the address and order rows go with their member by
// the database's own cascade, while a CUSTOMER_HOLD row (a table the program does not know) refuses
// its member's delete by a foreign key without cascade; on SQLite there are no foreign keys (the
// program deletes dependent rows itself there).
QString storeTestDdl(StoreKind kind);

class StoreFixture {
public:
    explicit StoreFixture(StoreKind kind);
    ~StoreFixture();
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;

    StoreKind kind() const { return kind_; }
    bool serverWork() const { return kind_ != StoreKind::Briefcase; }

    // Frees and creates the data-store module and the key generator again (and connects
    // anew), as a new run of the program does.
    void restart();

    // Trace lines written since the last clear.
    QStringList traceLines() const;
    void clearTrace();

    // Runs a statement on the store through a second connection (servers only).
    void execute(const QString& statement) const;

    // Rows of a table as the store holds them now: read through a second connection on a
    // server, from the briefcase file otherwise. Field names in lower case.
    QList<QVariantMap> storedRows(const QString& table) const;
    // The briefcase file of a table.
    QString briefcaseFile(const QString& table) const;

private:
    void createModules();
    void releaseModules();
    void writeEmptyBriefcaseFiles();

    StoreKind kind_;
    // No message ever waits for a person: unscripted ones take their default answer.
    pavilo::dialogs::ScriptedAnswers defaultAnswers_;
    std::unique_ptr<TDataModule_Debug> debug_;
    std::unique_ptr<TestDatabase> database_;
};

} // namespace pavilo::test
