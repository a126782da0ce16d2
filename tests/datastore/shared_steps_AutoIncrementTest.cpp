// The key generator over AUTO_INCREMENT on each store.
#include "datastore/shared_steps_StoreFixture.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

class KeyGenerator : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Firebird)
            PAVILO_SKIP_UNLESS_ENGINE(TestEngine::Firebird);
        store = std::make_unique<StoreFixture>(GetParam());
    }
    // The stored counter of a table; -1 when it has none.
    int storedCounter(const QString& table) const {
        for (const QVariantMap& row : store->storedRows(QStringLiteral("AUTO_INCREMENT"))) {
            if (row.value("autoincrement_key").toString() == table)
                return row.value("autoincrement_value").toInt();
        }
        return -1;
    }
    std::unique_ptr<StoreFixture> store;
};

TEST_P(KeyGenerator, KeysFollowInSequenceAndAreStoredAtOnce) {
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 1);
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 2);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 2);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("VENDOR")), 1);
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 3);
    EXPECT_EQ(storedCounter(QStringLiteral("CUSTOMER")), 4);
    EXPECT_EQ(storedCounter(QStringLiteral("VENDOR")), 2);
    EXPECT_FALSE(DataModule_AUTOINCREMENT->ClientDataSet_AutoIncrement.active());
}

TEST_P(KeyGenerator, CounterSurvivesARestart) {
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER"));
    DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER"));
    store->restart();
    EXPECT_EQ(DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("CUSTOMER")), 3);
}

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

INSTANTIATE_TEST_SUITE_P(Stores, KeyGenerator,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
