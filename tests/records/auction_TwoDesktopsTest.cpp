// Two desktops bidding on one shared store: two driver processes, each with its bid screen
// open offscreen, stepped line by line. Both take one open item for different members before
// either posts: the first post stores its line and the item's flag, the second is refused
// and stores nothing.
#include "datastore/StoreDefinitions.h"
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;

namespace {

QString definitions(TestEngine engine) {
    return StoreDefinitions::readScript(engine == TestEngine::MariaDb ? StoreEngine::MariaDb
                                                                      : StoreEngine::Sqlite,
                                        QStringLiteral(PAVILO_DDL_DIR));
}

// One desktop: the driver started on the store, answering one line per step.
class Desktop {
public:
    explicit Desktop(const pavilo::sql::SqlConnection& store) {
        driver_.start(QStringLiteral(PAVILO_BID_DESKTOP_DRIVER), {});
        EXPECT_TRUE(driver_.waitForStarted(30000));
        // The store's settings (with the password) go through standard input.
        driver_.write((QStringList{store.driverName} + store.params + QStringList{"."})
                          .join(QLatin1Char('\n'))
                          .toUtf8() +
                      '\n');
    }
    ~Desktop() {
        driver_.write("quit\n");
        driver_.closeWriteChannel();
        if (!driver_.waitForFinished(60000))
            driver_.kill();
    }
    QString step(const QString& line) {
        driver_.write(line.toUtf8() + '\n');
        while (!driver_.canReadLine()) {
            if (!driver_.waitForReadyRead(120000)) {
                ADD_FAILURE() << "no answer to " << line.toStdString() << ": "
                              << driver_.readAllStandardError().toStdString();
                return QString();
            }
        }
        return QString::fromUtf8(driver_.readLine()).trimmed();
    }

private:
    QProcess driver_;
};

QList<QVariantList> rows(TestDatabase& database, const QString& table) {
    QList<QVariantList> all;
    pavilo::sql::SqlTableGateway gateway(database.connection(), table);
    gateway.fetchAll([&](const QVariantList& row) { all << row; });
    return all;
}

class TwoDesktops : public ::testing::TestWithParam<TestEngine> {};

TEST_P(TwoDesktops, OfTwoBidsOnOneItemTheFirstPostStoresAndTheSecondIsRefusedWhole) {
    PAVILO_SKIP_UNLESS_ENGINE(GetParam());
    auto database = TestDatabase::create(GetParam(), definitions(GetParam()));
    pavilo::sql::SqlConnection store;
    database->configure(store);
    {
        Desktop seeding(store);
        ASSERT_EQ(seeding.step("seed"), "ok");
    }

    Desktop first(store);
    Desktop second(store);
    ASSERT_EQ(first.step("open 1"), "ok");
    ASSERT_EQ(second.step("open 2"), "ok");
    ASSERT_EQ(first.step("new Spring Show"), "ok");
    ASSERT_EQ(second.step("new Spring Show"), "ok");
    // Both see item 13 open and take it.
    ASSERT_EQ(first.step("line 13 5"), "ok");
    ASSERT_EQ(second.step("line 13 7"), "ok");
    EXPECT_EQ(first.step("post"), "posted 1");
    const QString refused = second.step("post");
    EXPECT_TRUE(refused.startsWith("refused ") && refused.contains("VENDOR_AUCTION_ITEM"))
        << refused.toStdString();
    EXPECT_EQ(second.step("close"), "ok");
    EXPECT_EQ(first.step("close"), "ok");

    // One bid, one line on item 13 for member 1, and the item held.
    const QList<QVariantList> bids = rows(*database, "CUSTOMER_AUCTION");
    ASSERT_EQ(bids.size(), 1);
    EXPECT_EQ(bids.first().at(0).toInt(), 1);
    const QList<QVariantList> lines = rows(*database, "CUSTOMER_AUCTION_DETAIL");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().at(0).toInt(), 1);
    EXPECT_EQ(lines.first().at(3).toInt(), 13);
    int held = 0;
    for (const QVariantList& item : rows(*database, "VENDOR_AUCTION_ITEM")) {
        if (item.at(2).toInt() == 13)
            held = item.at(7).toInt();
    }
    EXPECT_EQ(held, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoDesktops,
                         ::testing::Values(TestEngine::MariaDb, TestEngine::Sqlite),
                         [](const auto& info) { return engineName(info.param); });

} // namespace
