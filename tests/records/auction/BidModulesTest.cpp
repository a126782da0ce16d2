// The bid modules on each store, as the bid screen drives them: the item list of a session,
// the bid-upon flags stored with the transaction's post and dropped with its cancel, the
// line protocol (new, changed, deleted, cancelled lines), the totals, the delete with its
// release, and on a server the post and delete as one transaction that a desktop taking an
// item meanwhile refuses whole.
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestStore.h"
#include "records/auction/AuctionTestShow.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// The modules as the bid screen opens them, over the member screen's member; a plain window
// stands in for the screen.
class BidScreen {
public:
    // Opens the member module first, then marks the bid screen active before the auction, session
    // and item modules open. It ends by filtering the item list to the current transaction's
    // session, or to an empty session when no transaction is stored; the first test expects that
    // empty session to offer no items.
    BidScreen() {
        DataModule_CUSTOMER->DataSetOpen();
        ActiveScreenCode = ScreenCodeCustomerAuctionItem;
        DataModule_CUSTOMERAUCTION->DataSetOpen();
        DataModule_CUSTOMERAUCTIONDETAIL->DataSetOpen();
        DataModule_CUSTOMERAUCTIONUSER->DataSetOpen();
        DataModule_SESSION->DataSetOpen();
        DataModule_SESSIONPACKAGE->DataSetOpen();
        DataModule_VENDORAUCTIONITEM->DataSetOpen();
        // The plain window is registered as the bid screen for as long as the modules are open;
        // close() clears the pointer again, so the window must outlive that registration.
        Form_CustomerAuctionItem = &screen_;
        open_ = true;
        DataModule_VENDORAUCTIONITEM->SessionBidFilter(
            bids().isEmpty() ? QString() : bids().fieldByName("cstmr_actn_session").asString());
    }
    // Closing in the destructor keeps the modules from staying open when a test stops early;
    // TearDown resets the screen before the store, so this runs while the store still exists.
    ~BidScreen() { close(); }

    void close() {
        // The guard makes close() safe to call twice. storeBidOn12 closes the screen itself and
        // later the destructor calls close() again; without the guard the modules would be closed
        // a second time.
        if (!open_)
            return;
        open_ = false;
        // The item table closes first. The unposted-transaction test relies on this order and
        // expects flags taken by unposted lines to never reach the store. The form pointer and
        // screen code are cleared last, after every module is closed.
        DataModule_VENDORAUCTIONITEM->DataSetClose();
        DataModule_SESSION->DataSetClose();
        DataModule_SESSIONPACKAGE->DataSetClose();
        DataModule_CUSTOMERAUCTION->DataSetClose();
        DataModule_CUSTOMERAUCTIONUSER->DataSetClose();
        DataModule_CUSTOMERAUCTIONDETAIL->DataSetClose();
        DataModule_CUSTOMER->DataSetClose();
        Form_CustomerAuctionItem = nullptr;
        ActiveScreenCode = 0;
    }

    // A new transaction for the session, chosen as the session list does.
    void newBid(const QString& session) {
        // insert() starts a new transaction in insert state; the session is then chosen on it
        // exactly as the session list would choose it.
        bids().insert();
        chooseSession(session);
    }
    void chooseSession(const QString& session) {
        bids().fieldByName("cstmr_actn_session").setAsString(session);
        // Re-filtering right after the field is set keeps the item list on the chosen session. The
        // spring show offers 12, 13, 15 and 16, while the fall show offers only 20.
        DataModule_VENDORAUCTIONITEM->SessionBidFilter(session);
    }
    void addLine(int item, double bid) {
        // Posting the line alone already takes its item from the list before the transaction is
        // posted: after a line on 12, the spring list offers 13, 15 and 16.
        lines().append();
        lines().fieldByName("proxy_item_no").setAsInteger(item);
        lines().fieldByName("proxy_description").setAsString(QStringLiteral("Item %1").arg(item));
        lines().fieldByName("proxy_bid").setAsFloat(bid);
        lines().post();
    }
    // Posts the transaction; the pay question is answered OK.
    void post() {
        // The queued OK answers the pay question that the post raises when payments differ from
        // the total. The answers object lives only through this one post.
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        bids().post();
    }

    // The item numbers the item list offers.
    QList<int> offered() const {
        // Reads the item number of each record the filter leaves, then sorts them, so comparisons
        // do not depend on the order a store returns rows.
        QList<int> numbers;
        for (int row = 0; row < items().recordCount(); ++row)
            numbers << items().valueAt(row, items().fieldByName("vndr_actn_item_no")).toInt();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

private:
    QWidget screen_;
    bool open_ = false;
};

// Each test runs once per StoreKind given at instantiation, on a member store of that kind.
class BidModules : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // Tests for a store that is not available are skipped. Otherwise each test gets an empty
        // store seeded with the same show: member 1, two sessions and items 12 to 16 and 20.
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Empty);
        seedShow();
    }
    void TearDown() override {
        // The screen goes before the store so the modules close while their store is still there.
        screen.reset();
        store.reset();
    }

    QMap<int, int> storedFlags() const { return pavilo::test::storedFlags(*store); }
    QList<int> storedLineItems() const { return pavilo::test::storedLineItems(*store); }
    static QMap<int, int> flags(std::initializer_list<std::pair<int, int>> held) {
        return flagsWith(held);
    }
    // A stored bid of the member for the spring show holding item 12.
    void storeBidOn12() {
        // Leaves transaction 1 stored for the spring show, with one line on item 12 at 25 and item
        // 12 flagged. The payments of 0 differ from the total, so post() answers the pay question.
        // The screen ends closed, and callers open a new one.
        screen = std::make_unique<BidScreen>();
        screen->newBid(Spring);
        screen->addLine(12, 25);
        screen->post();
        screen->close();
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<BidScreen> screen;
};

// With no session chosen, the empty filter offers nothing. Once a session is chosen, items held by
// a stored bid (14) are left out, and an item stored with no flag (16) counts as open.
TEST_P(BidModules, ANewBidOffersOnlyTheOpenItemsOfItsSession) {
    screen = std::make_unique<BidScreen>();
    bids().insert();
    DataModule_VENDORAUCTIONITEM->SessionBidFilter(QString());
    EXPECT_TRUE(screen->offered().isEmpty());
    screen->chooseSession(Spring);
    // 14 is held by a stored bid; 16, stored with no flag, is open.
    EXPECT_EQ(screen->offered(), (QList<int>{12, 13, 15, 16}));
    // A quote in the session name is doubled in the filter text.
    screen->chooseSession(Fall);
    // The filter compares the flag with '1', so any other stored value, including no flag at all,
    // leaves the item on the list.
    EXPECT_EQ(items().filter(), "vndr_actn_session = 'O''Brien''s Fall' AND "
                                "vndr_actn_item_bid_upon <> '1'");
    EXPECT_EQ(screen->offered(), (QList<int>{20}));
}

// Cancelling the transaction asks once whether to drop the changes; once OK is answered, item 12
// returns to the list and neither the flag nor the line reaches the store.
TEST_P(BidModules, APostedLineTakesItsItemUntilTheTransactionIsCancelled) {
    screen = std::make_unique<BidScreen>();
    screen->newBid(Spring);
    screen->addLine(12, 25);
    EXPECT_EQ(screen->offered(), (QList<int>{13, 15, 16}));
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    bids().cancel();
    EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
    EXPECT_EQ(screen->offered(), (QList<int>{12, 13, 15, 16}));
    screen->close();
    EXPECT_EQ(storedFlags(), flags({}));
    EXPECT_TRUE(storedLineItems().isEmpty());
}

// One post stores the transaction as key 1, its line and the flag of 12 together. A later screen
// leaves 12 out for any new transaction of the spring show.
TEST_P(BidModules, ThePostStoresLinesAndFlagsTogether) {
    storeBidOn12();
    EXPECT_EQ(storedFlags(), flags({{12, 1}}));
    EXPECT_EQ(storedLineItems(), QList<int>{12});
    const QList<QVariantMap> bid = store->storedRows("CUSTOMER_AUCTION");
    ASSERT_EQ(bid.size(), 1);
    EXPECT_EQ(bid.first().value("cstmr_actn_key").toInt(), 1);
    EXPECT_EQ(bid.first().value("cstmr_actn_session").toString(), Spring);

    // Seen again, the item is held for every transaction of the session.
    screen = std::make_unique<BidScreen>();
    bids().insert();
    screen->chooseSession(Spring);
    EXPECT_EQ(screen->offered(), (QList<int>{13, 15, 16}));
}

// Moving a stored line from 12 to 15 releases 12 and takes 15 on the list before the post. After
// the post, only 15 is flagged and holds the line.
TEST_P(BidModules, AStoredLineMovedFrom12To15MovesBothFlags) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    ASSERT_TRUE(lines().locate("proxy_item_no", 12));
    lines().edit();
    lines().fieldByName("proxy_item_no").setAsInteger(15);
    lines().post();
    EXPECT_EQ(screen->offered(), (QList<int>{12, 13, 16}));
    screen->post();
    screen->close();
    EXPECT_EQ(storedFlags(), flags({{15, 1}}));
    EXPECT_EQ(storedLineItems(), QList<int>{15});
}

// The edit to 15 is cancelled before it posts, so neither 12 nor 15 changes; the later post adds
// 13 and keeps 12 flagged.
TEST_P(BidModules, ACancelledLineEditDoesNotReleaseItsItemLater) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    ASSERT_TRUE(lines().locate("proxy_item_no", 12));
    lines().edit();
    lines().fieldByName("proxy_item_no").setAsInteger(15);
    lines().cancel();
    screen->addLine(13, 5);
    screen->post();
    screen->close();
    EXPECT_EQ(storedFlags(), flags({{12, 1}, {13, 1}}));
    EXPECT_EQ(storedLineItems(), (QList<int>{12, 13}));
}

// Deleting the stored line puts 12 back on the list at once; the post then clears its flag and
// removes the line from the store.
TEST_P(BidModules, ADeletedLineReleasesItsItem) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    ASSERT_TRUE(lines().locate("proxy_item_no", 12));
    lines().deleteRecord();
    EXPECT_EQ(screen->offered(), (QList<int>{12, 13, 15, 16}));
    screen->post();
    screen->close();
    EXPECT_EQ(storedFlags(), flags({}));
    EXPECT_TRUE(storedLineItems().isEmpty());
}

// The line on 13 is posted in the proxy table, but the transaction never is, so the store keeps
// the seeded flags.
TEST_P(BidModules, FlagsOfATransactionLeftUnpostedNeverReachTheStore) {
    screen = std::make_unique<BidScreen>();
    screen->newBid(Spring);
    screen->addLine(13, 5);
    screen->close(); // the item table is closed first, as the screen does
    EXPECT_EQ(storedFlags(), flags({}));
}

// Answering Cancel to "Delete Tran. Id 1?" throws Abort and keeps the transaction. Answering OK
// deletes it and releases every item it held, so a new spring transaction is offered 12 again and
// the store holds no transaction, line or flag of it.
TEST_P(BidModules, TheDeleteAsksThenReleasesEveryItemOfTheTransaction) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        EXPECT_THROW(bids().deleteRecord(), pd::Abort);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Tran. Id 1?"});
    }
    EXPECT_EQ(bids().recordCount(), 1);
    {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        bids().deleteRecord();
    }
    EXPECT_EQ(bids().recordCount(), 0);
    screen->newBid(Spring);
    EXPECT_EQ(screen->offered(), (QList<int>{12, 13, 15, 16}));
    screen->close();
    EXPECT_EQ(storedFlags(), flags({}));
    EXPECT_TRUE(storedLineItems().isEmpty());
    EXPECT_TRUE(store->storedRows("CUSTOMER_AUCTION").isEmpty());
}

// Worked totals: the lines give 60 + 40 = 100, and 10% discount is 10, expected as
// fromRaw(100000). Tax of 8.25% on 90 is 7.425, expected as fromRaw(74250). The total 90 + 7.425 +
// 5 is expected as 102.42, fromRaw(1024200). Payments of 100 + 2.42 match that total, so no
// question is asked.
TEST_P(BidModules, TotalsFollowTheLinesDiscountTaxAndShipping) {
    screen = std::make_unique<BidScreen>();
    screen->newBid(Spring);
    screen->addLine(12, 60);
    screen->addLine(13, 40);
    bids().fieldByName("cstmr_actn_discnt_prcnt").setAsString("10");
    bids().fieldByName("cstmr_actn_sale_tax_prcnt").setAsString("8.25");
    bids().fieldByName("cstmr_actn_shipping_amt").setAsString("5");
    EXPECT_EQ(bids().fieldByName("cstmr_actn_discnt_amt").asCurrency(), Currency::fromRaw(100000));
    EXPECT_EQ(bids().fieldByName("cstmr_actn_sale_tax_amt").asCurrency(), Currency::fromRaw(74250));
    EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(), Currency::fromRaw(1024200));
    bids().fieldByName("cstmr_actn_paid_cash_amt").setAsString("100");
    bids().fieldByName("cstmr_actn_paid_other_amt").setAsString("2.42");
    EXPECT_EQ(bids().fieldByName("cstmr_actn_paid_amt").asCurrency(), Currency::fromRaw(1024200));
    // Payments equal to the total post without the question.
    ScriptedAnswers answers;
    bids().post();
    EXPECT_TRUE(answers.texts().isEmpty());
    screen->close();
    const QList<QVariantMap> bid = store->storedRows("CUSTOMER_AUCTION");
    ASSERT_EQ(bid.size(), 1);
    EXPECT_EQ(money(bid.first().value("cstmr_actn_total_amt")), Currency::fromRaw(1024200));
    EXPECT_EQ(money(bid.first().value("cstmr_actn_sale_tax_amt")), Currency::fromRaw(74250));
}

// A bid of 2e14 is refused by the line post with the stated range, and the line stays in insert
// until cancelled.
TEST_P(BidModules, AmountsBeyondWhatTheStoresKeepAreRefused) {
    screen = std::make_unique<BidScreen>();
    screen->newBid(Spring);
    lines().append();
    lines().fieldByName("proxy_item_no").setAsInteger(12);
    lines().fieldByName("proxy_description").setAsString("Item 12");
    lines().fieldByName("proxy_bid").setAsFloat(2e14);
    try {
        lines().post();
        ADD_FAILURE() << "posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  "Bid must lie between -99,999,999,999.99 and 99,999,999,999.99.");
    }
    EXPECT_EQ(lines().state(), pd::DataSetState::dsInsert);
    lines().cancel();
    // Typed, the amount is refused where it is typed and the field keeps its value ...
    pd::Field& shipping = bids().fieldByName("cstmr_actn_shipping_amt");
    const QVariant before = shipping.value();
    // 100000000000 is past the range. Typed as a string it throws DataSetError and the field keeps
    // its old value; set as a currency it reaches the field and is refused only at the post, which
    // leaves the transaction in insert.
    EXPECT_THROW(shipping.setAsString("100000000000"), pd::DataSetError);
    EXPECT_EQ(shipping.value(), before);
    // ... and one that reaches the field otherwise is refused by the post.
    shipping.setAsCurrency(*Currency::fromString("100000000000"));
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    try {
        bids().post();
        ADD_FAILURE() << "posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_TRUE(error.message().startsWith("Shipping must lie between"))
            << error.message().toStdString();
    }
    EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);
}

// Member 1 has a transaction, so CheckForDependants reports it; member 2 has none. The member
// delete throws Abort after the message, and the member row stays stored.
TEST_P(BidModules, TheMemberWithABidIsNotDeleted) {
    storeBidOn12();
    DataModule_CUSTOMER->DataSetOpen();
    EXPECT_TRUE(DataModule_CUSTOMERAUCTION->CheckForDependants(1));
    EXPECT_FALSE(DataModule_CUSTOMERAUCTION->CheckForDependants(2));
    ScriptedAnswers answers;
    EXPECT_THROW(DataModule_CUSTOMER->ClientDataSet_Customer.deleteRecord(), pd::Abort);
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_EQ(answers.texts().first(), "Member 1 cannot be deleted because \"Registration\" or "
                                       "\"Auction\" records are based on it.");
    DataModule_CUSTOMER->DataSetClose();
    EXPECT_EQ(store->storedRows("CUSTOMER").size(), 1);
}

// Every BidModules test runs on the briefcase, SQLite and MariaDB stores, each named by
// storeKindName.
INSTANTIATE_TEST_SUITE_P(Stores, BidModules,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a desktop that takes an item meanwhile -----------------------------------------------

class SharedBids : public BidModules {};

// The store is changed directly to flag 15 as another desktop would, after the lines were typed.
// The post is refused with Abort, with no dialog shown inside a transaction and a message naming
// VENDOR_AUCTION_ITEM. The store keeps the line on 12, and the bid stays in edit with its two
// lines. The list then offers 12 and 16, since 13 is held by the local line and 15 by the store.
TEST_P(SharedBids, AnItemTakenMeanwhileRefusesThePostWholeAndTheBidStaysInEdit) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    ASSERT_TRUE(lines().locate("proxy_item_no", 12));
    lines().deleteRecord();
    screen->addLine(13, 5);
    screen->addLine(15, 7);
    // Another desktop's bid takes item 15 before this post.
    store->execute("UPDATE VENDOR_AUCTION_ITEM SET vndr_actn_item_bid_upon = 1 "
                   "WHERE vndr_actn_item_no = 15");
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(bids().post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts().last().contains("VENDOR_AUCTION_ITEM"))
        << answers.texts().join('|').toStdString();
    // Nothing of the post was stored: the line on 12 and its flag stand, 13 stays open.
    EXPECT_EQ(storedFlags(), flags({{12, 1}, {15, 1}}));
    EXPECT_EQ(storedLineItems(), QList<int>{12});
    // The bid is in edit with its lines as typed; 15 left the list.
    EXPECT_EQ(bids().state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(lines().recordCount(), 2);
    EXPECT_EQ(screen->offered(), (QList<int>{12, 16}));
    // The line on the taken item must go before the post goes through.
    answers.clear();
    // A second post names item 15 until its line is deleted. After that the post stores the line
    // on 13 and releases 12, while 15 keeps the other desktop's flag.
    EXPECT_THROW(bids().post(), pd::Abort);
    ASSERT_FALSE(answers.texts().isEmpty());
    EXPECT_TRUE(answers.texts().last().contains("Item No. 15"))
        << answers.texts().join('|').toStdString();
    ASSERT_TRUE(lines().locate("proxy_item_no", 15));
    lines().deleteRecord();
    screen->post();
    screen->close();
    EXPECT_EQ(storedFlags(), flags({{13, 1}, {15, 1}}));
    EXPECT_EQ(storedLineItems(), QList<int>{13});
}

// The stored transaction is changed behind the screen, so the delete is refused whole: no dialog
// inside a transaction, and the flag, line, stored row and open record all stay.
TEST_P(SharedBids, ADeleteOfATransactionChangedMeanwhileIsRefusedWhole) {
    storeBidOn12();
    screen = std::make_unique<BidScreen>();
    store->execute("UPDATE CUSTOMER_AUCTION SET cstmr_actn_paid_cash_amt = 3");
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(bids().deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    EXPECT_EQ(storedFlags(), flags({{12, 1}}));
    EXPECT_EQ(storedLineItems(), QList<int>{12});
    EXPECT_EQ(store->storedRows("CUSTOMER_AUCTION").size(), 1);
    EXPECT_EQ(bids().recordCount(), 1);
}

// Only the SQLite and MariaDB stores take part, since the direct store change stands for a second
// desktop on a shared server.
INSTANTIATE_TEST_SUITE_P(Servers, SharedBids,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
