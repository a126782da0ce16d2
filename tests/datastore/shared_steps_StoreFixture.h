#pragma once

// A store for the data-store and record module tests: the data-store module and the key
// generator on a test store made from a small DDL of its own (an SQLite file, an embedded
// Firebird file, the briefcase files, or a database on the Firebird server that ./test.sh
// starts).

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dialogs/MessageDialogs.h"
#include "support/TestStore.h"

#include <QString>

namespace pavilo::test {

// CUSTOMER, CUSTOMER_ADDRESS, CUSTOMER_ORDER, CUSTOMER_AUCTION, CUSTOMER_HOLD and
// AUTO_INCREMENT. On Firebird (file or server) the address and order rows go with their member by
// the database's own cascade, while a CUSTOMER_HOLD row (a table the program does not know) refuses
// its member's delete by a foreign key without cascade; on SQLite there are no foreign keys (the
// program deletes dependent rows itself there).
QString storeTestDdl(StoreKind kind);

class StoreFixture : public TestStore {
public:
    explicit StoreFixture(StoreKind kind);
    ~StoreFixture() override;

private:
    void createModules() override;
    void releaseModules() override;

    // No message ever waits for a person: unscripted ones take their default answer.
    pavilo::dialogs::ScriptedAnswers defaultAnswers_;
};

} // namespace pavilo::test
