// The vendor auction modules on each store, as the auction item screen drives them: a
// transaction posted with its items (numbered from the counter, values rounded) and user
// fields; one transaction per session over all vendors; the blank-field refusals; the
// delete with its question and cascade; items a stored bid line holds are never removed;
// the rewrite keeps the stored flags; the bid side's filter and flag; the vendor delete
// check; and on a server the delete and the rewrite each one transaction.
#include "platform/dialogs/MessageDialogs.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestStore.h"
#include "records/OpenScreens.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/VendorTestModules.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Spring and Autumn are sessions the demonstration content already holds: Spring for vendor 3,
// Autumn for vendor 7. SetUp adds Winter and OBrien as new sessions. OBrien's apostrophes let the
// bid filter's quoting be checked.
const QString Spring = QStringLiteral("Spring Quilt Show 2024");
const QString Autumn = QStringLiteral("Autumn Fiber Festival 2024");
const QString Winter = QStringLiteral("Winter Market 2025");
const QString OBrien = QStringLiteral("O'Brien's Fall Fair");

// A stored amount may come back as a Currency value or as a plain number. Both are read as a
// double, so one EXPECT_DOUBLE_EQ works for every store kind.
double number(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDouble();
    return value.toDouble();
}

// Returns the message of the pavilo::Exception the step throws, or an empty QString when the step
// returns normally. A refusal that was expected but never raised therefore fails as a mismatch
// against the expected text. Exceptions of other types are not caught and reach the test.
QString messageOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const pavilo::Exception& error) {
        return error.message();
    }
    return QString();
}

// Each test gets its own store of the parameter's kind, filled with demonstration content, with
// two sessions added so new transactions can name them.
class VendorAuctions : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Runs before the store is made, so a skipped kind never builds one.
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        // The sessions the new transactions name (a server refuses a post naming none).
        pd::ClientDataSet& sessions = DataModule_SESSION->ClientDataSet_Session;
        DataModule_SESSION->DataSetOpen();
        // The pre-increment gives Winter key 101 and OBrien key 102.
        int key = 100;
        for (const QString& name : {Winter, OBrien}) {
            sessions.append();
            sessions.fieldByName("ssn_key").setAsInteger(++key);
            sessions.fieldByName("ssn_session").setAsString(name);
            sessions.post();
        }
        DataModule_SESSION->DataSetClose();
    }
    void TearDown() override { store.reset(); }

    // Rows of VENDOR_AUCTION_ITEM for one session, keyed by item number. QMap::insert replaces, so
    // if two rows shared a number only the last one read would be kept.
    QMap<int, QVariantMap> storedItems(const QString& session) const {
        QMap<int, QVariantMap> rows;
        for (const QVariantMap& row :
             store->storedRows("VENDOR_AUCTION_ITEM", "vndr_actn_session", session))
            rows.insert(row.value("vndr_actn_item_no").toInt(), row);
        return rows;
    }
    // A snapshot of the three auction tables for one session. A refused write is checked by
    // comparing the snapshots before and after with a single equality.
    QMap<QString, QList<QVariantMap>> storedSessionRows(const QString& session) const {
        QMap<QString, QList<QVariantMap>> rows;
        for (const char* table : {"VENDOR_AUCTION", "VENDOR_AUCTION_ITEM", "VENDOR_AUCTION_USER"})
            rows.insert(table, store->storedRows(table, "vndr_actn_session", session));
        return rows;
    }
    std::unique_ptr<MemberStore> store;
};

// The session is typed with spaces around it and stored trimmed (106). Item amounts are stored
// rounded: 10.125 becomes 10.13, 33.3335 becomes 33.334 and 5.004 becomes 5.0.
TEST_P(VendorAuctions, ATransactionIsStoredWithNumberedRoundedItemsAndItsUserFields) {
    {
        // The block closes the screen before restart, so the checks after it read what reached the
        // store, not the screen's copies.
        OpenAuctions open(5);
        ScriptedAnswers answers;
        open.auctions().insert();
        open.auctions().fieldByName("vndr_actn_session").setAsString("  " + Winter + " ");
        // The arguments are description, value, percent and minimum, going by the stored columns
        // checked at 116 to 119. The second item's empty value is stored as 0 (122).
        open.addItem("Sewing basket", 10.125, 33.3335, 5.004);
        open.addItem("Pin cushion", QVariant(), 10, 0);
        // A blank description, percent or minimum stops the item row.
        open.items().append();
        open.items().fieldByName("proxy_item_return_percent").setAsFloat(1);
        open.items().fieldByName("proxy_item_return_minimum").setAsFloat(1);
        EXPECT_EQ(messageOf([&] { open.items().post(); }), "Description cannot be blank.");
        open.items().fieldByName("proxy_item_description").setAsString("Thimble");
        open.items().fieldByName("proxy_item_return_minimum").clear();
        EXPECT_EQ(messageOf([&] { open.items().post(); }), "Rtrn Min. cannot be blank.");
        // Drops the half-filled item so it is not written with the transaction.
        open.items().cancel();
        // The users copy lists each defined field for the vendor. Only Donated By is filled, yet
        // Pickup Notes is still stored, with an empty value (130).
        ASSERT_TRUE(open.users().locate("fieldid", "Donated By"));
        open.users().edit();
        open.users().fieldByName("fieldvalue").setAsString("Ruth Okafor");
        open.users().post();
        open.auctions().post();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(open.auctions().fieldByName("vndr_actn_session").asString(), Winter);
        // Both dates are filled by the post itself; the test never types them.
        EXPECT_FALSE(open.auctions().fieldByName("vndr_actn_date_entry").isNull());
        EXPECT_FALSE(open.auctions().fieldByName("vndr_actn_date_modify").isNull());
    }
    store->restart();
    // Numbers 18 and 19 from the counter (the demonstration used 1 to 17).
    const auto items = storedItems(Winter);
    ASSERT_EQ(items.keys(), (QList<int>{18, 19}));
    const QVariantMap basket = items.value(18);
    // Each item row takes its vendor key from the screen's vendor (5).
    EXPECT_EQ(basket.value("vndr_key").toInt(), 5);
    EXPECT_EQ(basket.value("vndr_actn_item_description").toString(), "Sewing basket");
    EXPECT_DOUBLE_EQ(number(basket.value("vndr_actn_item_value")), 10.13);
    EXPECT_DOUBLE_EQ(number(basket.value("vndr_actn_item_return_percent")), 33.334);
    EXPECT_DOUBLE_EQ(number(basket.value("vndr_actn_item_return_minimum")), 5.0);
    EXPECT_NE(basket.value("vndr_actn_item_bid_upon").toInt(), 1);
    // An empty value is stored as 0.
    EXPECT_DOUBLE_EQ(number(items.value(19).value("vndr_actn_item_value")), 0.0);
    QMap<QString, QString> users;
    for (const QVariantMap& row :
         store->storedRows("VENDOR_AUCTION_USER", "vndr_actn_session", Winter)) {
        EXPECT_EQ(row.value("vndr_key").toInt(), 5);
        users.insert(row.value("vndr_actn_user_id_key").toString(),
                     row.value("vndr_actn_user_value_key").toString());
    }
    EXPECT_EQ(users, (QMap<QString, QString>{{"Donated By", "Ruth Okafor"}, {"Pickup Notes", ""}}));
}

// Duplicates are found over all vendors: Spring belongs to vendor 3 and is refused for vendors 3
// and 5 alike. A leading space is trimmed before the check. An all-space session is refused as
// blank.
TEST_P(VendorAuctions, ASessionHasOneTransactionOverAllVendorsAndNoneBlank) {
    struct Case {
        int vendor;
        QString session;
        QString message;
    };
    const QList<Case> cases{
        {3, Spring, "A Session of Spring Quilt Show 2024 already exists"},
        {5, Spring, "A Session of Spring Quilt Show 2024 already exists"},
        {5, " " + Autumn, "A Session of Autumn Fiber Festival 2024 already exists"},
        {5, "   ", "Session cannot be blank."},
    };
    for (const Case& c : cases) {
        OpenAuctions open(c.vendor);
        // Counted before the insert, so the comparison after the cancel proves the refused row
        // left nothing behind.
        const int before = open.auctions().recordCount();
        open.auctions().insert();
        open.auctions().fieldByName("vndr_actn_session").setAsString(c.session);
        EXPECT_EQ(messageOf([&] { open.auctions().post(); }), c.message) << c.vendor;
        // The refusal leaves the row in insert, so what was typed is kept for a correction.
        EXPECT_EQ(open.auctions().state(), pd::DataSetState::dsInsert);
        // A cancel from outside the navigator asks first.
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        open.auctions().cancel();
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(open.auctions().recordCount(), before);
    }
    // The refused posts add nothing, so the count stays at the three transactions the
    // demonstration content stores.
    EXPECT_EQ(store->storedRows("VENDOR_AUCTION").size(), 3);
}

TEST_P(VendorAuctions, ADeleteAsksAndTakesItsItemsAndUserFieldsWhenNoBidHoldsThem) {
    // A transaction of open items for vendor 5.
    {
        OpenAuctions open(5);
        open.auctions().insert();
        open.auctions().fieldByName("vndr_actn_session").setAsString(Winter);
        open.addItem("Sewing basket", 10, 10, 0);
        open.auctions().post();
    }
    {
        OpenAuctions open(5);
        ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Winter));
        ScriptedAnswers answers;
        // Answering Cancel to the question raises Abort and keeps the transaction. The Ok answer
        // at 179 then deletes it.
        answers.answer(Button::Cancel);
        EXPECT_THROW(open.auctions().deleteRecord(), pd::Abort);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Transaction Winter Market 2025?"});
        EXPECT_EQ(open.auctions().recordCount(), 1);
        answers.answer(Button::Ok);
        open.auctions().deleteRecord();
        EXPECT_EQ(open.auctions().recordCount(), 0);
    }
    // The item and the user fields went with the transaction. No table keeps a Winter row.
    for (const auto& [table, rows] : storedSessionRows(Winter).asKeyValueRange())
        EXPECT_TRUE(rows.isEmpty()) << table.toStdString();
    // The demonstration's items 1 to 17 remain; only the test's own item 18 is gone.
    EXPECT_EQ(store->storedRows("VENDOR_AUCTION_ITEM").size(), 17);
}

TEST_P(VendorAuctions, ItemsThatAStoredBidLineHoldsAreNeverRemoved) {
    OpenAuctions open(3);
    ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Spring));
    const auto before = storedSessionRows(Spring);
    ScriptedAnswers answers;
    // The transaction: refused before its question, naming the item and the bid.
    answers.answer(Button::Ok);
    // Ok is scripted, yet the refusal comes before any question. The single text is the refusal,
    // with no "Delete Transaction" prompt.
    EXPECT_THROW(open.auctions().deleteRecord(), pd::Abort);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_EQ(answers.texts().first().toStdString(),
              "Transaction Spring Quilt Show 2024 cannot be deleted because its item 1 is held "
              "by bid transaction 5 of member 31.");
    // One held item of the editing copy: refused; an open one (5) goes.
    answers.clear();
    ASSERT_TRUE(open.items().locate("proxy_item_no", 4));
    EXPECT_THROW(open.items().deleteRecord(), pd::Abort);
    EXPECT_EQ(
        answers.texts(),
        QStringList{"Item 4 cannot be deleted because bid transaction 2 of member 9 holds it."});
    ASSERT_TRUE(open.items().locate("proxy_item_no", 5));
    open.items().deleteRecord();
    EXPECT_EQ(open.auctions().state(), pd::DataSetState::dsEdit);
    // A held item whose number was changed in the copy would leave its bid line naming a
    // number no item has: refused as a change.
    answers.clear();
    // The item row accepts the renumbering of held item 6. The refusal comes only when the
    // transaction posts, and the transaction stays in edit.
    ASSERT_TRUE(open.items().locate("proxy_item_no", 6));
    open.items().edit();
    open.items().fieldByName("proxy_item_no").setAsInteger(60);
    open.items().post();
    EXPECT_THROW(open.auctions().post(), pd::Abort);
    EXPECT_EQ(
        answers.texts(),
        QStringList{"Item 6 cannot be changed because bid transaction 3 of member 25 holds it."});
    EXPECT_EQ(open.auctions().state(), pd::DataSetState::dsEdit);
    // Neither refusal nor the pending edits changed any stored row.
    EXPECT_EQ(storedSessionRows(Spring), before);
    // Ok confirms the cancel's question. The copy is rebuilt from the store, so the deleted item 5
    // and item 6 under its old number are both back.
    answers.answer(Button::Ok);
    open.auctions().cancel();
    EXPECT_TRUE(open.items().locate("proxy_item_no", 5));
    EXPECT_TRUE(open.items().locate("proxy_item_no", 6));
}

TEST_P(VendorAuctions, TheRewriteKeepsEachStoredFlagAndWritesNewItemsOpen) {
    {
        OpenAuctions open(3);
        ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Spring));
        // An open item renumbered is the same item: its stored flag 0 stays 0.
        ASSERT_TRUE(open.items().locate("proxy_item_no", 5));
        open.items().edit();
        open.items().fieldByName("proxy_item_no").setAsInteger(50);
        open.items().post();
        ASSERT_TRUE(open.items().locate("proxy_item_no", 2));
        open.items().edit();
        open.items().fieldByName("proxy_item_description").setAsString("Fat quarters, 24");
        open.items().post();
        open.addItem("Thread rack", 30, 10, 5);
        open.auctions().post();
    }
    QMap<int, int> flags;
    for (const auto& [number, row] : storedItems(Spring).asKeyValueRange())
        flags.insert(number, row.value("vndr_actn_item_bid_upon").toInt());
    // Held items 1 to 4 and 6 keep flag 1, including item 2, whose description changed. Open item
    // 5, renumbered to 50, keeps 0. Thread rack takes number 18 from the counter and is written
    // open with 0.
    EXPECT_EQ(flags, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {18, 0}, {50, 0}}));
    const QVariant renumbered = storedItems(Spring).value(50).value("vndr_actn_item_bid_upon");
    // toInt() reads null as 0 too, so this separate check proves the rewrite wrote an actual 0
    // rather than leaving the flag empty.
    EXPECT_TRUE(renumbered.isValid() && !renumbered.isNull());
    EXPECT_EQ(storedItems(Spring).value(2).value("vndr_actn_item_description").toString(),
              "Fat quarters, 24");
}

TEST_P(VendorAuctions, TheBidSideSeesASessionsOpenItemsAndSetsTheirFlags) {
    // A session whose name holds a quote, with two open items.
    const QString obrien = OBrien;
    {
        OpenAuctions open(5);
        open.auctions().insert();
        open.auctions().fieldByName("vndr_actn_session").setAsString(obrien);
        open.addItem("Lantern", 10, 10, 0);
        open.addItem("Kettle", 10, 10, 0);
        open.auctions().post();
    }
    // Sets the module up as the customer auction item screen uses it.
    ActiveScreenCode = ScreenCodeCustomerAuctionItem;
    TDataModule_VENDORAUCTIONITEM& module = *DataModule_VENDORAUCTIONITEM;
    module.DataSetOpen();
    pd::ClientDataSet& items = module.ClientDataSet_VendorAuctionItem;
    // The filter doubles each quote in the session name and keeps only rows whose flag is not '1'.
    // The two new items are numbered 18 and 19 from the counter.
    module.SessionBidFilter(obrien);
    EXPECT_EQ(items.filter(), "vndr_actn_session = 'O''Brien''s Fall Fair' AND "
                              "vndr_actn_item_bid_upon <> '1'");
    EXPECT_TRUE(items.filtered());
    EXPECT_EQ(items.recordCount(), 2);
    // Setting item 18's flag to 1 keeps the filter on, so the item drops out and only 19 is left.
    module.SetBidUpon(obrien, 18, 1);
    EXPECT_TRUE(items.filtered());
    EXPECT_EQ(items.recordCount(), 1);
    EXPECT_EQ(items.fieldByName("vndr_actn_item_no").asInteger(), 19);
    // An item that is not there changes nothing.
    module.SetBidUpon(obrien, 99, 1);
    EXPECT_EQ(items.recordCount(), 1);
    // Spring's only open item is 5, the one whose flag is 0.
    module.SessionBidFilter(Spring);
    EXPECT_EQ(items.recordCount(), 1); // item 5
    module.DataSetClose();
}

TEST_P(VendorAuctions, AVendorWithATransactionIsNotDeleted) {
    // Vendor 3 has the Spring transaction; vendor 5 has none in the demonstration content. The
    // check leaves the auction data set closed (290).
    EXPECT_TRUE(DataModule_VENDORAUCTION->CheckForDependants(3));
    EXPECT_FALSE(DataModule_VENDORAUCTION->CheckForDependants(5));
    EXPECT_FALSE(DataModule_VENDORAUCTION->ClientDataSet_VendorAuction.active());
    OpenVendors open;
    ASSERT_TRUE(open.vendors().locate("vndr_key", 3));
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    // The refusal is the only dialog. The scripted Ok is never used for a question, and the vendor
    // row stays stored (298).
    EXPECT_THROW(open.vendors().deleteRecord(), pd::Abort);
    EXPECT_EQ(answers.texts(), QStringList{"Vendor 3 cannot be deleted because \"Auction\" or "
                                           "\"Expense\" records are based on it."});
    EXPECT_EQ(store->storedRows("VENDOR", "vndr_key", 3).size(), 1);
}

TEST_P(VendorAuctions, ReportingCopiesHoldTheTransactionAndItsItemsByNumber) {
    OpenAuctions open(7);
    ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Autumn));
    // The item copy comes back ordered by vndr_actn_item_no: Autumn's items 12 to 17. Emptying
    // clears both copies.
    DataModule_VENDORAUCTION->PopulateReportingProxy(0);
    DataModule_VENDORAUCTIONITEM->PopulateReportingProxy("vndr_actn_item_no");
    pd::MemTable& auction = DataModule_VENDORAUCTION->kbmMemTable_VendorAuctionRpt;
    pd::MemTable& items = DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemRpt;
    ASSERT_EQ(auction.recordCount(), 1);
    EXPECT_EQ(auction.fieldByName("vndr_actn_session").asString(), Autumn);
    QList<int> numbers;
    for (items.first(); !items.eof(); items.next())
        numbers << items.fieldByName("vndr_actn_item_no").asInteger();
    EXPECT_EQ(numbers, (QList<int>{12, 13, 14, 15, 16, 17}));
    DataModule_VENDORAUCTIONITEM->EmptyReportingProxy();
    DataModule_VENDORAUCTION->EmptyReportingProxy();
    EXPECT_EQ(auction.recordCount(), 0);
    EXPECT_EQ(items.recordCount(), 0);
}

// Every store kind runs these tests; Briefcase is left out only for the refused writes below.
INSTANTIATE_TEST_SUITE_P(Stores, VendorAuctions,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

// Refused writes on a server: the delete with its cascade and the post with the rewrite of
// its items and user fields, each one transaction.
class RefusedAuctionWrites : public VendorAuctions {};

TEST_P(RefusedAuctionWrites, ARefusedDeleteLeavesTheTransactionItsItemsAndUserFields) {
    OpenAuctions open(7);
    ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Autumn));
    // Item 16 is open; free every other item and line so the delete gets past its guard,
    // then another desktop changes the transaction behind this one.
    store->execute("DELETE FROM CUSTOMER_AUCTION_DETAIL");
    store->execute("UPDATE VENDOR_AUCTION SET vndr_actn_date_modify = '2024-09-27 10:00:00' "
                   "WHERE vndr_actn_session = 'Autumn Fiber Festival 2024'");
    const auto before = storedSessionRows(Autumn);
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(open.auctions().deleteRecord(), pd::Abort);
    // No dialog was shown while a server transaction was open.
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // Two texts: the delete's question, answered Ok, then the refusal, which names the failed
    // update.
    ASSERT_EQ(answers.texts().size(), 2) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(answers.texts().at(1).contains("Update type: Delete"));
    // The cascade was taken back with the refused delete: the transaction, its items and its user
    // fields are all still stored.
    EXPECT_EQ(storedSessionRows(Autumn), before);
    ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Autumn));
}

// The rewrite deletes and writes the items again. Item 16's changed value makes its delete meet no
// row, so the whole post is refused naming VENDOR_AUCTION_ITEM.
TEST_P(RefusedAuctionWrites, ARefusedRewriteLeavesTheStoredItemsAndKeepsWhatWasTyped) {
    OpenAuctions open(7);
    ASSERT_TRUE(open.auctions().locate("vndr_actn_session", Autumn));
    // Another desktop changed an item: its delete in the rewrite meets no row.
    store->execute("UPDATE VENDOR_AUCTION_ITEM SET vndr_actn_item_value = 17 "
                   "WHERE vndr_actn_item_no = 16");
    const auto before = storedSessionRows(Autumn);
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    open.addItem("Drop spindle", 20, 10, 5);
    EXPECT_EQ(open.auctions().state(), pd::DataSetState::dsEdit);
    EXPECT_THROW(open.auctions().post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    EXPECT_TRUE(answers.texts().last().contains("VENDOR_AUCTION_ITEM"))
        << answers.texts().join('|').toStdString();
    EXPECT_EQ(storedSessionRows(Autumn), before);
    // Seven items: Autumn's six stored ones plus the typed Drop spindle, still in the copy.
    EXPECT_EQ(open.items().recordCount(), 7);
    EXPECT_TRUE(open.items().locate("proxy_item_description", "Drop spindle"));
    // The transaction is in edit again: Close asks, and the next Post stores what was typed
    // over the rows now read.
    EXPECT_EQ(open.auctions().state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(open.auctions().fieldByName("vndr_actn_session").asString(), Autumn);
    // After the refusal the rows are read again, so this post's rewrite matches them and stores
    // all seven items.
    open.auctions().post();
    EXPECT_EQ(storedItems(Autumn).size(), 7);
}

// Only server stores refuse a write this way, so these tests run on Sqlite and MariaDb alone.
INSTANTIATE_TEST_SUITE_P(Servers, RefusedAuctionWrites,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
