// A commit whose answer never reaches the program, on every record screen (MariaDB, through a
// relay of the test's own): a new or an edited member, registration, bid, vendor, expense or
// auction transaction, and the delete of a member. The answer is withheld (the program waits
// its timeout: whether the store did it is not known, and the box says that Post saves it
// once), or the program is cut off as the commit goes while the server is handed it later (a
// network that delivers late: the commit may land after the program looked). Either way the
// next Post (Delete) does what the box says: the record ends up stored once, or deleted, and no
// box speaks of a record another user changed.
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBNavigator.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/vendor/DataModuleVendor.h"
#include "screens/ScreenDriving.h"
#include "screens/VendorSubScreenDriving.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "screens/auction/FormVendorAuctionItem.h"
#include "screens/customer/FormCustomer.h"
#include "screens/expense/FormVendorExpense.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "support/LoopbackRelay.h"
#include "support/StoredMoney.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;
using Nav = pw::NavigateButton;

namespace {

const QString Autumn = QStringLiteral("Autumn Fiber Festival 2024");
const QString Winter = QStringLiteral("Winter Market 2025");

enum class Screen { Member, Registration, Bid, Vendor, Expense, AuctionItem };

// The screen of the member or vendor with the key, opened as a person does: the main window's
// action, then the member's or vendor's button. `steps` run on it; it is closed afterwards.
void onScreen(Screen which, int key, const std::function<void(QDialog&)>& steps) {
    const auto onMember = [&](const std::function<void(TForm_Customer&)>& memberSteps) {
        whileShown<TForm_Customer>(
            Form_Customer, [] { ScreenOpenerFor("Action_FormCustomer")(); },
            [&](TForm_Customer& screen) {
                ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", key));
                memberSteps(screen);
            });
    };
    switch (which) {
    case Screen::Member:
        onMember([&](TForm_Customer& screen) { steps(screen); });
        return;
    case Screen::Registration:
        onMember([&](TForm_Customer& members) {
            whileShown<TForm_CustomerRegistration>(
                Form_CustomerRegistration,
                [&] { QTest::mouseClick(members.BitBtn_Need_Define_1, Qt::LeftButton); },
                [&](TForm_CustomerRegistration& screen) { steps(screen); },
                [](TForm_CustomerRegistration& screen) { return screen.Activated(); });
        });
        return;
    case Screen::Bid:
        onMember([&](TForm_Customer& members) {
            whileShown<TForm_CustomerAuctionItem>(
                Form_CustomerAuctionItem,
                [&] { QTest::mouseClick(members.BitBtn_Need_Define_2, Qt::LeftButton); },
                [&](TForm_CustomerAuctionItem& screen) { steps(screen); },
                [](TForm_CustomerAuctionItem& screen) { return screen.Activated(); });
        });
        return;
    case Screen::Vendor:
        whileShown<TForm_Vendor>(
            Form_Vendor, [] { ScreenOpenerFor("Action_FormVendor")(); },
            [&](TForm_Vendor& screen) {
                ASSERT_TRUE(DataModule_VENDOR->ClientDataSet_Vendor.locate("vndr_key", key));
                steps(screen);
            });
        return;
    case Screen::Expense:
        onVendorSubScreen<TForm_VendorExpense>(key, &TForm_Vendor::BitBtn_Need_Define_1,
                                               Form_VendorExpense,
                                               [&](TForm_VendorExpense& screen) { steps(screen); });
        return;
    case Screen::AuctionItem:
        onVendorSubScreen<TForm_VendorAuctionItem>(
            key, &TForm_Vendor::BitBtn_Need_Define_2, Form_VendorAuctionItem,
            [&](TForm_VendorAuctionItem& screen) { steps(screen); });
        return;
    }
}

pw::DBNavigator* navigatorOf(QDialog& screen) {
    return child<pw::DBNavigator>(&screen, "DBNavigator1");
}

void press(QDialog& screen, Nav button) {
    clickNavigator(navigatorOf(screen), button);
}

// Types over what the box shows.
void typeOver(QDialog& screen, const char* edit, const QString& text) {
    auto* box = child<pw::DBEdit>(&screen, edit);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    box->updateRecord();
}

Currency amount(const char* text) {
    return *Currency::fromString(QString::fromLatin1(text));
}

void addRegistrationLine(const QString& description, const QString& price, int count) {
    pd::MemTable& lines = DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
    lines.append();
    lines.fieldByName("proxy_description").setAsString(description);
    lines.fieldByName("proxy_price").setAsString(price);
    lines.fieldByName("proxy_count").setValue(count);
    lines.post();
}

pd::ClientDataSet& rowsOf(EntityDataModule* module) {
    return module->ClientDataSet();
}

struct LostAnswerCase {
    const char* name;
    Screen screen;
    int key; // the member or vendor
    // What is typed on the open screen before Post or Delete.
    std::function<void(QDialog&)> type;
    // The module whose row is written first: the write's commit follows its apply.
    EntityDataModule* (*owner)();
    Nav button;
    // The record afterwards: the table, which of its rows it is, how many such rows.
    const char* table;
    std::function<bool(const QVariantMap&)> isTheRecord;
    int rows;
};

// A case's name in the test's output.
void PrintTo(const LostAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

const LostAnswerCase Cases[] = {
    {"NewMember", Screen::Member, 1,
     [](QDialog& s) {
         press(s, Nav::Insert);
         typeOver(s, "DBEdit_LastName", "Quennell");
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMER; }, Nav::Post, "CUSTOMER",
     [](const QVariantMap& r) { return r["cstmr_last_name"].toString() == "Quennell"; }, 1},
    {"EditedMember", Screen::Member, 17,
     [](QDialog& s) {
         press(s, Nav::Edit);
         typeOver(s, "DBEdit_LastName", "Okafor-Quennell");
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMER; }, Nav::Post, "CUSTOMER",
     [](const QVariantMap& r) { return r["cstmr_last_name"].toString() == "Okafor-Quennell"; }, 1},
    // A member with no registration and no bid, and its three addresses.
    {"DeletedMember", Screen::Member, 11, [](QDialog&) {},
     []() -> EntityDataModule* { return DataModule_CUSTOMER; }, Nav::Delete, "CUSTOMER_ADDRESS",
     [](const QVariantMap& r) { return r["cstmr_key"].toInt() == 11; }, 0},
    {"NewRegistration", Screen::Registration, 6,
     [](QDialog& s) {
         press(s, Nav::Insert);
         rowsOf(DataModule_CUSTOMERORDER)
             .fieldByName("cstmr_ord_session")
             .setAsString("Spring Quilt Show 2024");
         addRegistrationLine("Banquet", "62.50", 1);
         typeOver(s, "wwDBEdit_PayCash", "62.50");
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMERORDER; }, Nav::Post, "CUSTOMER_ORDER",
     [](const QVariantMap& r) {
         return r["cstmr_key"].toInt() == 6 &&
                money(r["cstmr_ord_paid_cash_amt"]) == amount("62.5");
     },
     1},
    {"EditedRegistration", Screen::Registration, 1,
     [](QDialog&) {
         ASSERT_TRUE(rowsOf(DataModule_CUSTOMERORDER).locate("cstmr_ord_key", 48));
         addRegistrationLine("Raffle", "2.50", 3);
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMERORDER; }, Nav::Post,
     "CUSTOMER_ORDER_DETAIL",
     [](const QVariantMap& r) {
         return r["cstmr_ord_key"].toInt() == 48 &&
                r["cstmr_ord_det_description"].toString() == "Raffle";
     },
     1},
    {"NewBid", Screen::Bid, 1,
     [](QDialog& s) {
         auto& screen = static_cast<TForm_CustomerAuctionItem&>(s);
         press(s, Nav::Insert);
         chooseInLookup(screen.wwDBLookupCombo_Session, Autumn);
         QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
         chooseInLookup(screen.wwDBLookupCombo_Item, "12");
         DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy
             .fieldByName("proxy_bid")
             .setAsString("25");
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMERAUCTION; }, Nav::Post,
     "CUSTOMER_AUCTION",
     [](const QVariantMap& r) {
         return r["cstmr_key"].toInt() == 1 && r["cstmr_actn_session"].toString() == Autumn;
     },
     1},
    {"EditedBid", Screen::Bid, 1,
     [](QDialog& s) {
         ASSERT_TRUE(rowsOf(DataModule_CUSTOMERAUCTION).locate("cstmr_actn_key", 1));
         typeOver(s, "wwDBEdit_ShippingAmt", "5");
     },
     []() -> EntityDataModule* { return DataModule_CUSTOMERAUCTION; }, Nav::Post,
     "CUSTOMER_AUCTION",
     [](const QVariantMap& r) {
         return r["cstmr_actn_key"].toInt() == 1 &&
                money(r["cstmr_actn_shipping_amt"]) == amount("5");
     },
     1},
    {"NewVendor", Screen::Vendor, 1,
     [](QDialog& s) {
         press(s, Nav::Insert);
         typeOver(s, "DBEdit_LastName", "Quennell");
     },
     []() -> EntityDataModule* { return DataModule_VENDOR; }, Nav::Post, "VENDOR",
     [](const QVariantMap& r) { return r["vndr_last_name"].toString() == "Quennell"; }, 1},
    {"EditedVendor", Screen::Vendor, 2,
     [](QDialog& s) {
         press(s, Nav::Edit);
         typeOver(s, "DBEdit_LastName", "Ortiz-Quennell");
     },
     []() -> EntityDataModule* { return DataModule_VENDOR; }, Nav::Post, "VENDOR",
     [](const QVariantMap& r) { return r["vndr_last_name"].toString() == "Ortiz-Quennell"; }, 1},
    {"NewExpense", Screen::Expense, 6,
     [](QDialog& s) {
         press(s, Nav::Insert);
         pd::ClientDataSet& expenses = rowsOf(DataModule_VENDOREXPENSE);
         expenses.fieldByName("vndr_exp_key").setAsString("CK-1204");
         expenses.fieldByName("vndr_exp_session").setAsString(Autumn);
         expenses.fieldByName("vndr_exp_date").setAsDateTime(QDate(2024, 12, 4).startOfDay());
     },
     []() -> EntityDataModule* { return DataModule_VENDOREXPENSE; }, Nav::Post, "VENDOR_EXPENSE",
     [](const QVariantMap& r) { return r["vndr_exp_key"].toString() == "CK-1204"; }, 1},
    // The newest expense of the vendor, CK-0720, shown first.
    {"EditedExpense", Screen::Expense, 6,
     [](QDialog& s) {
         press(s, Nav::Edit);
         rowsOf(DataModule_VENDOREXPENSE)
             .fieldByName("vndr_exp_paid_credit_amt")
             .setAsCurrency(amount("10"));
     },
     []() -> EntityDataModule* { return DataModule_VENDOREXPENSE; }, Nav::Post, "VENDOR_EXPENSE",
     [](const QVariantMap& r) {
         return r["vndr_exp_key"].toString() == "CK-0720" &&
                money(r["vndr_exp_paid_credit_amt"]) == amount("10");
     },
     1},
    {"NewAuctionTransaction", Screen::AuctionItem, 1,
     [](QDialog& s) {
         auto& screen = static_cast<TForm_VendorAuctionItem&>(s);
         press(s, Nav::Insert);
         chooseInLookup(screen.wwDBLookupCombo_Session, Winter);
         QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
         pd::MemTable& items = DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
         items.fieldByName("proxy_item_description").setAsString("Niddy noddy");
         for (const char* field :
              {"proxy_item_value", "proxy_item_return_percent", "proxy_item_return_minimum"})
             items.fieldByName(field).setAsFloat(5);
     },
     []() -> EntityDataModule* { return DataModule_VENDORAUCTION; }, Nav::Post,
     "VENDOR_AUCTION_ITEM",
     [](const QVariantMap& r) {
         return r["vndr_actn_item_description"].toString() == "Niddy noddy";
     },
     1},
    // An item of the vendor's spring transaction renamed.
    {"EditedAuctionTransaction", Screen::AuctionItem, 3,
     [](QDialog&) {
         pd::MemTable& items = DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
         items.first();
         items.edit();
         items.fieldByName("proxy_item_description").setAsString("Log cabin wall quilt");
     },
     []() -> EntityDataModule* { return DataModule_VENDORAUCTION; }, Nav::Post,
     "VENDOR_AUCTION_ITEM",
     [](const QVariantMap& r) {
         return r["vndr_actn_item_description"].toString() == "Log cabin wall quilt";
     },
     1},
};

enum class Loss { Withheld, DeliveredLate };

void PrintTo(Loss loss, std::ostream* os) {
    *os << (loss == Loss::Withheld ? "withheld" : "delivered late");
}

class LostAnswer : public ::testing::TestWithParam<std::tuple<LostAnswerCase, Loss>> {
protected:
    static constexpr int kTimeoutSeconds = 2;

    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
        store =
            std::make_unique<MemberStore>(StoreKind::MariaDb, MemberStoreContent::Demonstration);
        addWinterSession(); // for a new auction transaction
        relay = std::make_unique<LoopbackRelay>(store->serverHost(), store->serverPort());
        store->routeProgramConnection(relay->address(), kTimeoutSeconds);
        store->restart();
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<LoopbackRelay> relay;
};

TEST_P(LostAnswer, TheNextTryDoesWhatTheBoxSays) {
    const LostAnswerCase& c = std::get<0>(GetParam());
    const Loss loss = std::get<1>(GetParam());
    onScreen(c.screen, c.key, [&](QDialog& screen) {
        c.type(screen);
        ScriptedAnswers boxes;
        for (int i = 0; i < 8; ++i)
            boxes.answer(Button::Ok); // questions on the way (the paid total, the delete)
        QString first;
        {
            // Armed once the record goes to the server: the next commit is the write's.
            const MemberStore::AtApply arm(c.owner()->DataSetProvider(), [&] {
                if (loss == Loss::Withheld)
                    relay->dropAnswerTo("COMMIT", LoopbackRelay::AnswerLost::Withheld);
                else
                    relay->deliverLate("COMMIT", 500);
            });
            first = failureOf([&] { press(screen, c.button); });
            ASSERT_TRUE(arm.done());
        }
        if (loss == Loss::Withheld)
            EXPECT_TRUE(first.contains("not known")) << first.toStdString();
        const bool done = first == "(done)";
        if (!done) {
            const QString second = failureOf([&] { press(screen, c.button); });
            // A delete whose record is gone by now ends quietly.
            if (second != "(aborted)" || c.button != Nav::Delete)
                EXPECT_EQ(second, "(done)") << "after: " << first.toStdString();
        }
        EXPECT_EQ(rowsOf(c.owner()).state(), pd::DataSetState::dsBrowse);
        const QString said = boxes.texts().join(QLatin1String(" | "));
        EXPECT_FALSE(said.contains("changed by another user")) << said.toStdString();
    });
    // A commit handed to the server late is over, whatever became of it (a bound for a loaded
    // machine).
    if (loss == Loss::DeliveredLate)
        EXPECT_NE(relay->awaitLateStatement(10000), LoopbackRelay::LateStatement::Pending);
    int rows = 0;
    for (const QVariantMap& row : store->storedRows(QString::fromLatin1(c.table)))
        rows += c.isTheRecord(row) ? 1 : 0;
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(Screens, LostAnswer,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(Loss::Withheld, Loss::DeliveredLate)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Loss::Withheld ? "Withheld"
                                                                               : "DeliveredLate");
                         });

} // namespace
