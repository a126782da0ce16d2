// Two desktops on one shared store: two driver processes, each with its bid screen (or the
// auction item screen) open offscreen, stepped line by line. Both take one open item for
// different members before either posts: the first post stores its line and the item's
// flag, the second is refused and stores nothing; twenty rounds of posts released at once; a
// line moved to the item the other takes; a line deleted and its item then taken by the
// other; a transaction deleted after the other changed it; the vendor's items posted after
// the other took one of them. Each ends with one line per held item on the server.
#include "platform/sql/SqlTableGateway.h"
#include "support/TestDatabases.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

using namespace pavilo::test;

namespace {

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
        send(line);
        return answer(line);
    }
    // A step sent without waiting for its answer (two desktops acting at once).
    void send(const QString& line) { driver_.write(line.toUtf8() + '\n'); }
    QString answer(const QString& line) {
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

// Item number -> how many stored lines hold it, and item number -> its stored flag.
QMap<int, int> linesPerItem(TestDatabase& database) {
    QMap<int, int> count;
    for (const QVariantList& line : rows(database, "CUSTOMER_AUCTION_DETAIL"))
        ++count[line.at(3).toInt()];
    return count;
}
QMap<int, int> flagPerItem(TestDatabase& database) {
    QMap<int, int> flags;
    for (const QVariantList& item : rows(database, "VENDOR_AUCTION_ITEM"))
        flags.insert(item.at(2).toInt(), item.at(7).toInt());
    return flags;
}

class TwoDesktops : public ::testing::TestWithParam<StoreKind> {
protected:
    // The shared store with the show and `moreItems` open spring items from 100.
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        database = TestDatabase::create(GetParam(), programDefinitions(GetParam()));
        database->configure(store);
        Desktop seeding(store);
        ASSERT_EQ(seeding.step("seed 20"), "ok");
    }
    // Every item held by a stored line has the flag, and no item has two lines.
    void expectOneLinePerHeldItem() {
        const QMap<int, int> lines = linesPerItem(*database);
        const QMap<int, int> flags = flagPerItem(*database);
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            EXPECT_EQ(it.value(), 1) << "item " << it.key();
            EXPECT_EQ(flags.value(it.key()), 1) << "item " << it.key();
        }
    }

    // Member 1's stored bid with a line on item 12, on the desktop's open screen.
    static void storeBidOn12(Desktop& desktop) {
        ASSERT_EQ(desktop.step("open 1"), "ok");
        ASSERT_EQ(desktop.step("new Spring Show"), "ok");
        ASSERT_EQ(desktop.step("line 12 5"), "ok");
        ASSERT_EQ(desktop.step("post"), "posted 1");
    }

    std::unique_ptr<TestDatabase> database;
    pavilo::sql::SqlConnection store;
};

TEST_P(TwoDesktops, OfTwoBidsOnOneItemTheFirstPostStoresAndTheSecondIsRefusedWhole) {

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
    EXPECT_EQ(flagPerItem(*database).value(13), 1);
}

TEST_P(TwoDesktops, BothPostsReleasedAtOnceStoreOneLinePerItem) {
    Desktop first(store);
    Desktop second(store);
    ASSERT_EQ(first.step("open 1"), "ok");
    ASSERT_EQ(second.step("open 2"), "ok");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const QString item = QString::number(100 + round);
        ASSERT_EQ(first.step("new Spring Show"), "ok");
        ASSERT_EQ(second.step("new Spring Show"), "ok");
        ASSERT_EQ(first.step("line " + item + " 5"), "ok");
        ASSERT_EQ(second.step("line " + item + " 6"), "ok");
        first.send("post");
        second.send("post");
        const QString one = first.answer("post");
        const QString other = second.answer("post");
        EXPECT_NE(one.startsWith("posted"), other.startsWith("posted"))
            << one.toStdString() << " / " << other.toStdString();
        // The refused bid is dropped; its desktop goes on with a new one.
        for (Desktop* desktop : {&first, &second})
            ASSERT_EQ(desktop->step("cancel"), "ok");
    }
    EXPECT_EQ(first.step("close"), "ok");
    EXPECT_EQ(second.step("close"), "ok");
    const QMap<int, int> lines = linesPerItem(*database);
    for (int item = 100; item < 120; ++item)
        EXPECT_EQ(lines.value(item), 1) << item;
    expectOneLinePerHeldItem();
    // Twenty bids with twenty distinct numbers from the shared counter.
    QSet<int> keys;
    for (const QVariantList& bid : rows(*database, "CUSTOMER_AUCTION"))
        keys.insert(bid.at(1).toInt());
    EXPECT_EQ(keys.size(), 20);
    EXPECT_EQ(rows(*database, "CUSTOMER_AUCTION").size(), 20);
}

TEST_P(TwoDesktops, ALineMovedToTheItemTheOtherTakesIsRefusedAndKeepsItsStoredItem) {
    Desktop first(store);
    Desktop second(store);
    storeBidOn12(first);
    ASSERT_EQ(second.step("open 2"), "ok");
    ASSERT_EQ(second.step("new Spring Show"), "ok");
    // The first moves its line to 13 while the second takes 13 and posts first.
    ASSERT_EQ(first.step("edit 12 13"), "ok");
    ASSERT_EQ(second.step("line 13 7"), "ok");
    EXPECT_EQ(second.step("post"), "posted 2");
    EXPECT_TRUE(first.step("post").startsWith("refused"));
    EXPECT_EQ(first.step("close"), "ok");
    EXPECT_EQ(second.step("close"), "ok");
    const QMap<int, int> lines = linesPerItem(*database);
    EXPECT_EQ(lines.value(12), 1);
    EXPECT_EQ(lines.value(13), 1);
    expectOneLinePerHeldItem();
}

TEST_P(TwoDesktops, ALineDeletedLeavesItsItemToTheOther) {
    Desktop first(store);
    storeBidOn12(first);
    Desktop second(store);
    ASSERT_EQ(second.step("open 2"), "ok");
    ASSERT_EQ(second.step("new Spring Show"), "ok");
    EXPECT_EQ(second.step("line 12 7"), "absent"); // held by the first
    ASSERT_EQ(second.step("cancel"), "ok");
    ASSERT_EQ(first.step("drop 12"), "ok");
    ASSERT_EQ(first.step("post"), "posted 1");
    // Seen again, the item is open to the second.
    ASSERT_EQ(second.step("close"), "ok");
    ASSERT_EQ(second.step("open 2"), "ok");
    ASSERT_EQ(second.step("new Spring Show"), "ok");
    ASSERT_EQ(second.step("line 12 7"), "ok");
    EXPECT_EQ(second.step("post"), "posted 2");
    EXPECT_EQ(first.step("close"), "ok");
    EXPECT_EQ(second.step("close"), "ok");
    const QList<QVariantList> lines = rows(*database, "CUSTOMER_AUCTION_DETAIL");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().at(0).toInt(), 2);
    expectOneLinePerHeldItem();
}

TEST_P(TwoDesktops, ATransactionChangedMeanwhileIsNotDeletedAndNothingIsLost) {
    Desktop first(store);
    storeBidOn12(first);
    Desktop second(store);
    ASSERT_EQ(second.step("open 1"), "ok");
    ASSERT_EQ(second.step("line 13 4"), "ok");
    ASSERT_EQ(second.step("post"), "posted 1");
    EXPECT_TRUE(first.step("delete").startsWith("refused"));
    EXPECT_EQ(first.step("close"), "ok");
    EXPECT_EQ(second.step("close"), "ok");
    EXPECT_EQ(rows(*database, "CUSTOMER_AUCTION").size(), 1);
    const QMap<int, int> lines = linesPerItem(*database);
    EXPECT_EQ(lines.value(12), 1);
    EXPECT_EQ(lines.value(13), 1);
    expectOneLinePerHeldItem();
}

// The auction item screen read its items while they were open; then the other desktop's bid
// takes one and posts. The rewrite of the items that follows must not store the taken item
// open again: it is either refused whole, the screen keeping what was typed (and posted
// with a further change once the items were read again), or stored with the item held.
TEST_P(TwoDesktops, AnItemsPostAfterTheOtherTookOneOfItsItemsNeverReopensIt) {
    const struct {
        QString change;      // on the auction item screen
        int item;            // the item changed; 0 for a new one
        QString description; // the change's description
        int taken;           // by the bid meanwhile
    } rounds[] = {{"describe 12 Quilted runner", 12, "Quilted runner", 13},
                  {"give Spare lot", 0, "Spare lot", 15}};
    Desktop vendor(store);
    Desktop bidder(store);
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.change.toStdString());
        ASSERT_EQ(vendor.step("vendor 1 Spring Show"), "ok");
        ASSERT_EQ(bidder.step("open 2"), "ok");
        ASSERT_EQ(bidder.step("new Spring Show"), "ok");
        ASSERT_EQ(bidder.step("line " + QString::number(round.taken) + " 7"), "ok");
        ASSERT_TRUE(bidder.step("post").startsWith("posted"));
        const QList<QVariantList> auctionsBefore = rows(*database, "VENDOR_AUCTION");
        const QList<QVariantList> itemsBefore = rows(*database, "VENDOR_AUCTION_ITEM");
        ASSERT_EQ(vendor.step(round.change), "ok");

        const QString outcome = vendor.step("post");
        if (outcome != "posted") {
            EXPECT_TRUE(outcome.startsWith("refused ") && outcome.contains("VENDOR_AUCTION_ITEM"))
                << outcome.toStdString();
            EXPECT_EQ(rows(*database, "VENDOR_AUCTION"), auctionsBefore);
            EXPECT_EQ(rows(*database, "VENDOR_AUCTION_ITEM"), itemsBefore);
            // The screen still shows what was typed; one more change posts both, the items
            // now read with the taken one held.
            const QString typed = round.item != 0
                                      ? QString::number(round.item) + ':' + round.description
                                      : ':' + round.description;
            EXPECT_TRUE(vendor.step("items").contains(typed));
            ASSERT_EQ(vendor.step("describe 16 Spare frame"), "ok");
            ASSERT_EQ(vendor.step("post"), "posted");
        }
        QMap<QString, int> described; // stored description -> item
        for (const QVariantList& item : rows(*database, "VENDOR_AUCTION_ITEM"))
            described.insert(item.at(3).toString(), item.at(2).toInt());
        ASSERT_TRUE(described.contains(round.description));
        if (round.item != 0)
            EXPECT_EQ(described.value(round.description), round.item);
        EXPECT_EQ(flagPerItem(*database).value(round.taken), 1);
        EXPECT_EQ(linesPerItem(*database).value(round.taken), 1);
        ASSERT_EQ(vendor.step("close"), "ok");
        ASSERT_EQ(bidder.step("close"), "ok");
    }
    expectOneLinePerHeldItem();
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoDesktops,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
