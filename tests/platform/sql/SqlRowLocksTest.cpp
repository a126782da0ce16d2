// Rows held inside a transaction, on each engine, against a second session: a held row reads
// what the store holds now, also when another session changed it after the transaction
// began (Firebird, whose transaction sees the store as it began, refuses the hold instead, so
// that the transaction begins anew); on MariaDB a shared hold lets another shared one through
// and keeps an exclusive one out.
#include "platform/sql/SqlRowLocks.h"

#include "support/TestDatabases.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace pavilo::sql;
using pavilo::test::StoreKind;
using pavilo::test::TestDatabase;

namespace {

const RowQuery Winter{
    QStringLiteral("PARENT"), {QStringLiteral("parent_name")}, {QStringLiteral("parent_key")}, {1}};

class RowLocks : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        database = TestDatabase::create(
            GetParam(), QStringLiteral("create table PARENT (parent_key integer not null primary "
                                       "key, parent_name varchar(40));\n"
                                       "insert into PARENT values (1, 'Winter');"));
        database->configure(other);
        other.setConnected(true);
    }
    void TearDown() override { other.setConnected(false); }
    void otherWrites(const QString& statement) {
        QSqlQuery q(other.database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    std::unique_ptr<TestDatabase> database;
    SqlConnection other{QStringLiteral("other-desktop")};
};

TEST_P(RowLocks, AHeldRowIsReadAsTheStoreHoldsItNow) {
    SqlConnection& mine = database->connection();
    mine.startTransaction();
    otherWrites(QStringLiteral("update PARENT set parent_name = 'Spring' where parent_key = 1"));
    if (GetParam() == StoreKind::Firebird || GetParam() == StoreKind::FirebirdServer) {
        EXPECT_THROW(holdRows(mine, Winter, RowHold::Shared), SqlLockConflict);
        mine.rollback();
        mine.startTransaction();
    }
    const QList<QVariantList> held = holdRows(mine, Winter, RowHold::Shared);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().first().toString(), "Spring");
    EXPECT_EQ(selectRows(mine, {QStringLiteral("PARENT"), {QStringLiteral("parent_key")}}).size(),
              1);
    mine.rollback();
    EXPECT_THROW(holdRows(mine, Winter, RowHold::Shared), SqlError); // no transaction
}

TEST_P(RowLocks, ASharedHoldLetsSharedOnesThroughAndKeepsAnExclusiveOneOut) {
    if (GetParam() != StoreKind::MariaDb)
        GTEST_SKIP() << "only MariaDB lets a session bound its wait for a lock";
    otherWrites(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    SqlConnection& mine = database->connection();
    mine.startTransaction();
    holdRows(mine, Winter, RowHold::Shared);
    other.startTransaction();
    EXPECT_EQ(holdRows(other, Winter, RowHold::Shared).size(), 1);
    other.rollback();
    other.startTransaction();
    EXPECT_THROW(holdRows(other, Winter, RowHold::Exclusive), SqlLockConflict);
    other.rollback();
    mine.rollback();
}

INSTANTIATE_TEST_SUITE_P(Engines, RowLocks,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return pavilo::test::storeKindName(info.param); });

} // namespace
