// The key generator over AUTO_INCREMENT on each store.
#include "datastore/shared_steps_StoreFixture.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

// Each test gets a new StoreFixture for its store kind, drives DataModule_AUTOINCREMENT, and
// checks the AUTO_INCREMENT rows read back from the store.
class KeyGenerator : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<StoreFixture>(GetParam());
    }
    // The stored counter of a table; -1 when it has none.
    int storedCounter(const QString& table) const {
        // Keys are compared exactly, so a row stored as "customer" is not found under "CUSTOMER".
        for (const QVariantMap& row : store->storedRows(QStringLiteral("AUTO_INCREMENT"))) {
            if (row.value("autoincrement_key").toString() == table)
                return row.value("autoincrement_value").toInt();
        }
        return -1;
    }
    std::unique_ptr<StoreFixture> store;
};

// Each call returns the counter's current value and stores the next one at once. The first
// CUSTOMER key is 1 with 2 stored, VENDOR counts from 1 on its own, and the third CUSTOMER key is
// 3 with 4 stored.
TEST_P(KeyGenerator, KeysFollowInSequenceAndAreStoredAtOnce) {
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 1);
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 2);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 2);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("VENDOR")), 1);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 3);
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 4);
    EXPECT_EQ(storedCounter(QStringLiteral("VENDOR")), 2);
    // The counters dataset must be closed again after each call.
    EXPECT_FALSE(DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.active());
}

// Keys 1 and 2 leave 3 stored. After the restart the next key is 3, so it is read from the store,
// not from memory.
TEST_P(KeyGenerator, CounterSurvivesARestart) {
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER"));
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER"));
    store->restart();
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 3);
}

// A row keyed "customer" holding 41 is posted through the module's own dataset. Asking for
// CUSTOMER must find it regardless of letter case, return 41, store 42, and leave the single row's
// key as written.
TEST_P(KeyGenerator, AStoredKeyInOtherLettersIsFoundAndNotRewritten) {
    DataModule_AUTOINCREMENT->DataSetOpen();
    pd::ClientDataSet& counters = DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement;
    counters.append();
    counters.fieldByName(QStringLiteral("AUTOINCREMENT_KEY"))
        .setAsString(QStringLiteral("customer"));
    counters.fieldByName(QStringLiteral("AUTOINCREMENT_VALUE")).setAsInteger(41);
    counters.post();
    DataModule_AUTOINCREMENT->DataSetClose();

    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 41);
    const QList<QVariantMap> rows = store->storedRows(QStringLiteral("AUTO_INCREMENT"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value("autoincrement_key").toString(), QStringLiteral("customer"));
    EXPECT_EQ(rows.first().value("autoincrement_value").toInt(), 42);
}

// For a fresh SESSION counter, the trace starts with the call's name and its two arguments, shows
// 2 after the increment, and ends with the call's name.
TEST_P(KeyGenerator, TracesTheCountAndTheStoredValue) {
    store->clearTrace();
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("SESSION"));
    const QStringList lines = store->traceLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("BEG    TDataModule_AUTOINCREMENT.AutoIncrement"));
    EXPECT_EQ(lines.at(1), QStringLiteral("PrimeInt = 1"));
    EXPECT_EQ(lines.at(2), QStringLiteral("KeyStr = SESSION"));
    EXPECT_TRUE(lines.contains(QStringLiteral("FieldByName(av).AsInteger after increment = 2")));
    EXPECT_EQ(lines.last(), QStringLiteral("END    TDataModule_AUTOINCREMENT.AutoIncrement"));
}

// After one VENDOR key, the saved file must be the one GetXMLTableName names through its out
// parameter, and it must hold VENDOR with 2.
TEST_P(KeyGenerator, SaveLocalWritesTheCountersToTheBriefcaseFile) {
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("VENDOR"));
    DataModule_AUTOINCREMENT->DataSetSaveLocal();
    QString fileName;
    DataModule_AUTOINCREMENT->GetXMLTableName(fileName);
    EXPECT_EQ(fileName, store->briefcaseFile(QStringLiteral("AUTO_INCREMENT")));
    pd::ClientDataSet file;
    file.setFileName(fileName);
    file.open();
    ASSERT_TRUE(file.locate(QStringLiteral("AUTOINCREMENT_KEY"), QStringLiteral("VENDOR")));
    EXPECT_EQ(file.fieldByName(QStringLiteral("AUTOINCREMENT_VALUE")).asInteger(), 2);
}

// Another desktop on the same server moves the counter between this desktop's read and its
// update (a second connection, here in the same process): the update is refused, nothing is
// handed out for it, and the count is read again.
TEST_P(KeyGenerator, ACounterMovedByAnotherDesktopIsReadAgain) {
    if (!store->serverWork())
        GTEST_SKIP() << "one program owns the briefcase files";
    // The counter starts at 5. The first three posts are each preceded by another connection's
    // increment, so the reads of 5, 6 and 7 are each refused. The read of 8 posts undisturbed, so
    // the call returns 8 and stores 9, with three conflicts traced.
    store->execute(QStringLiteral("INSERT INTO AUTO_INCREMENT (autoincrement_key, "
                                  "autoincrement_value) VALUES ('CUSTOMER', 5)"));
    pavilo::dialogs::ScriptedAnswers answers;
    int moves = 0;
    DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.BeforePost = [&](pd::DataSet&) {
        if (moves < 3) {
            ++moves;
            store->execute(QStringLiteral("UPDATE AUTO_INCREMENT SET autoincrement_value = "
                                          "autoincrement_value + 1"));
        }
    };
    store->clearTrace();
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 8);
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 9);
    EXPECT_EQ(moves, 3);
    // Neither a message nor a choice may be raised while the conflicts are retried.
    EXPECT_TRUE(answers.messages().empty());
    EXPECT_TRUE(answers.choices().empty());
    EXPECT_EQ(store->traceLines().filter(QStringLiteral("changed by another user")).size(), 3);
}

TEST_P(KeyGenerator, ACounterRowInsertedFirstByAnotherDesktopIsCounted) {
    if (!store->serverWork())
        GTEST_SKIP() << "one program owns the briefcase files";
    bool inserted = false;
    // Just before this desktop's first post, another connection stores the VENDOR row with 2. The
    // generator must count from that row, returning 2 and storing 3.
    DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.BeforePost = [&](pd::DataSet&) {
        if (!inserted) {
            inserted = true;
            store->execute(QStringLiteral("INSERT INTO AUTO_INCREMENT (autoincrement_key, "
                                          "autoincrement_value) VALUES ('VENDOR', 2)"));
        }
    };
    // The other desktop took key 1; this one gets 2.
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("VENDOR")), 2);
    EXPECT_EQ(storedCounter(QStringLiteral("VENDOR")), 3);
}

TEST_P(KeyGenerator, ACounterThatNeverHoldsStillFailsThePostWithoutAKey) {
    if (GetParam() != StoreKind::Sqlite)
        GTEST_SKIP() << "one server is enough for the bound";
    store->execute(QStringLiteral("INSERT INTO AUTO_INCREMENT (autoincrement_key, "
                                  "autoincrement_value) VALUES ('CUSTOMER', 1)"));
    // Every post is preceded by another increment, so the counter never holds still and the call
    // must fail with a DataSetError. Going from 1 to 101 means one move per attempt, 100 in all.
    DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.BeforePost = [&](pd::DataSet&) {
        store->execute(QStringLiteral("UPDATE AUTO_INCREMENT SET autoincrement_value = "
                                      "autoincrement_value + 1"));
    };
    EXPECT_THROW(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")),
                 pd::DataSetError);
    // The hook is removed so the last call can post. It returns 101, which shows the failed call
    // handed out no key.
    DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.BeforePost = nullptr;
    // Every update of this desktop was refused: the counter holds only the other's moves.
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 101);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 101);
}

// The tests that need server work skip on the stores without it.
INSTANTIATE_TEST_SUITE_P(Stores, KeyGenerator,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
