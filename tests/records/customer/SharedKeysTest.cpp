// Desktops sharing one server: two processes post new members at once through the member
// module, each with its own connection, and never get one key twice nor lose one.
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

using namespace pavilo::test;

namespace {

constexpr int PostsPerProcess = 200;

// Starts the driver; the store's settings (with the password) go through its standard input.
void startDriver(QProcess& driver, const pavilo::sql::SqlConnection& store) {
    driver.start(QStringLiteral(PAVILO_MEMBER_POST_DRIVER),
                 {QStringLiteral("posts"), QString::number(PostsPerProcess)});
    ASSERT_TRUE(driver.waitForStarted(30000));
    driver.write((QStringList{store.driverName} + store.params).join(QLatin1Char('\n')).toUtf8() +
                 '\n');
    driver.closeWriteChannel();
}

QList<int> keysOf(QProcess& driver) {
    EXPECT_TRUE(driver.waitForFinished(240000));
    EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    QList<int> keys;
    for (const QByteArray& line : driver.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            keys << line.trimmed().toInt();
    }
    return keys;
}

class SharedKeys : public ::testing::TestWithParam<StoreKind> {};

TEST_P(SharedKeys, TwoProcessesPostingAtOnceGetDistinctKeysNoneLost) {
    PAVILO_SKIP_UNLESS_STORE(GetParam());
    auto database = TestDatabase::create(GetParam(), programDefinitions(GetParam()));
    pavilo::sql::SqlConnection store;
    database->configure(store);

    QProcess first;
    QProcess second;
    startDriver(first, store);
    startDriver(second, store);
    const QList<int> firstKeys = keysOf(first);
    const QList<int> secondKeys = keysOf(second);
    EXPECT_EQ(firstKeys.size(), PostsPerProcess);
    EXPECT_EQ(secondKeys.size(), PostsPerProcess);

    QList<int> all = firstKeys + secondKeys;
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int key = 1; key <= 2 * PostsPerProcess; ++key)
        expected << key;
    EXPECT_EQ(all, expected);

    // The server holds every member once, and the counter stands after the last key.
    QList<int> stored;
    int counter = 0;
    {
        pavilo::sql::SqlTableGateway members(database->connection(), QStringLiteral("CUSTOMER"));
        members.fetchAll([&](const QVariantList& row) { stored << row.at(0).toInt(); });
        pavilo::sql::SqlTableGateway counters(database->connection(),
                                              QStringLiteral("AUTO_INCREMENT"));
        counters.fetchAll([&](const QVariantList& row) { counter = row.at(1).toInt(); });
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(counter, 2 * PostsPerProcess + 1);
}

// The embedded Firebird engine opens a file for one process only: its server form stands in.
INSTANTIATE_TEST_SUITE_P(Servers, SharedKeys,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer,
                                           StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
