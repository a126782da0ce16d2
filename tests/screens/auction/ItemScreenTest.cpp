// The auction item screen driven through its widgets, offscreen, opened by the vendor screen's
// auction item button on the demonstration show: the caption, the columns and the layout,
// a transaction typed with its items and posted, refused sessions, the item buttons, the
// close and delete questions, and the receipt written as a PDF file and read back.
#include "common/FrameApplicationStatusBar.h"
#include "platform/core/Currency.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/DataModuleVendor.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/MoneyEntry.h"
#include "screens/PopupTools.h"
#include "screens/ReceiptToPdf.h"
#include "screens/ScreenNavigator.h"
#include "screens/VendorSubScreenDriving.h"
#include "screens/auction/FormVendorAuctionItem.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

const QString Spring = QStringLiteral("Spring Quilt Show 2024");
const QString Summer = QStringLiteral("Summer Retreat 2024");
const QString Autumn = QStringLiteral("Autumn Fiber Festival 2024");
const QString Winter = QStringLiteral("Winter Market 2025");

pd::ClientDataSet& auctions() {
    return DataModule_VENDORAUCTION->ClientDataSet_VendorAuction;
}
pd::MemTable& items() {
    return DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
}

// A stored amount as a number, whichever form the store reads it in.
double number(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<pavilo::Currency>())
        return value.value<pavilo::Currency>().toDouble();
    return value.toDouble();
}

QStringList titles(pw::DBGrid* grid) {
    QStringList names;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        names << grid->model()->headerData(c, Qt::Horizontal).toString();
    return names;
}

// The auction item screen of the vendor with the key, through the vendor screen's auction
// item button.
void onTheAuctionItemScreen(int vendorKey,
                            const std::function<void(TForm_VendorAuctionItem&)>& steps) {
    onVendorSubScreen<TForm_VendorAuctionItem>(vendorKey, &TForm_Vendor::BitBtn_Need_Define_2,
                                               Form_VendorAuctionItem, steps);
}

void expectEveryReportingCopyEmpty() {
    expectReportingCopiesEmpty(
        {{"auction", &DataModule_VENDORAUCTION->kbmMemTable_VendorAuctionRpt},
         {"items", &DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemRpt}});
}

void newTransaction(TForm_VendorAuctionItem& screen, const QString& session) {
    clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
    chooseInLookup(screen.wwDBLookupCombo_Session, session);
}

QString post(TForm_VendorAuctionItem& screen) {
    return failureOf([&] { screen.DBNavigator1->click(pw::NavigateButton::Post); });
}

class AuctionItemScreen : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        addWinterSession();
    }
    void TearDown() override { store.reset(); }

    QMap<int, QVariantMap> storedItems(const QString& session) const {
        QMap<int, QVariantMap> rows;
        for (const QVariantMap& row :
             store->storedRows("VENDOR_AUCTION_ITEM", "vndr_actn_session", session))
            rows.insert(row.value("vndr_actn_item_no").toInt(), row);
        return rows;
    }
    std::unique_ptr<MemberStore> store;
};

TEST_P(AuctionItemScreen, ThePopupItemsOpenTheNotePadTheCalculatorAndTheCalendar) {
    const RegisteredPopupTools tools;
    onTheAuctionItemScreen(1, [](TForm_VendorAuctionItem& screen) {
        expectPopupToolsOpen(screen.NotePad1, screen.Calculator1, screen.Calendar1,
                             QStringLiteral("TForm_VendorAuctionItem."));
    });
}

TEST_P(AuctionItemScreen, ATransactionIsTypedWithItsItemsPostedAndPrintedAsAReceipt) {
    ReceiptToPdf output{QStringLiteral("auction-item-receipt.pdf")};
    onTheAuctionItemScreen(7, [&](TForm_VendorAuctionItem& screen) {
        ScriptedAnswers answers;
        EXPECT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Autumn);
        EXPECT_EQ(items().recordCount(), 6);
        EXPECT_TRUE(screen.BitBtn_ItemReceipt->isEnabled());

        newTransaction(screen, Winter);
        EXPECT_FALSE(screen.BitBtn_ItemReceipt->isEnabled());
        EXPECT_TRUE(items().isEmpty());
        EXPECT_FALSE(screen.BitBtn_Delete->isEnabled());
        // An item typed into the grid.
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        typeCell(grid, 0, grid->columnOfField("proxy_item_description"), "Drop spindle kit");
        typeCell(grid, 0, grid->columnOfField("proxy_item_value"), "150.5");
        typeCell(grid, 0, grid->columnOfField("proxy_item_return_percent"), "40");
        typeCell(grid, 0, grid->columnOfField("proxy_item_return_minimum"), "25");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton); // posts it, starts another
        EXPECT_EQ(items().recordCount(), 1);
        EXPECT_TRUE(screen.BitBtn_Delete->isEnabled());
        // Delete on the new, empty row only drops that row.
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_EQ(items().recordCount(), 1);
        // Add without a description refuses and keeps the row; posted in the copy and
        // deleted again, the item keeps its number taken.
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        for (const char* field :
             {"proxy_item_value", "proxy_item_return_percent", "proxy_item_return_minimum"})
            items().fieldByName(field).setAsFloat(0);
        EXPECT_EQ(failureOf([&] { screen.BitBtn_Add->click(); }), "Description cannot be blank.");
        EXPECT_EQ(items().state(), pd::DataSetState::dsInsert);
        items().fieldByName("proxy_item_description").setAsString("Mislaid entry");
        items().post();
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_EQ(items().recordCount(), 1);
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        items().fieldByName("proxy_item_description").setAsString("Hand cards");
        items().fieldByName("proxy_item_value").setAsFloat(30.004);
        items().fieldByName("proxy_item_return_percent").setAsFloat(12.3456);
        items().fieldByName("proxy_item_return_minimum").setAsFloat(0);

        EXPECT_EQ(post(screen), "(done)");
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(auctions().state(), pd::DataSetState::dsBrowse);
        EXPECT_FALSE(screen.fcLabel_EntryStamp->text().isEmpty());
        EXPECT_FALSE(screen.fcLabel_ModifiedStamp->text().isEmpty());
        EXPECT_EQ(items().recordCount(), 2);

        // The receipt of the new transaction.
        ASSERT_TRUE(screen.BitBtn_ItemReceipt->isEnabled());
        QTest::mouseClick(screen.BitBtn_ItemReceipt, Qt::LeftButton);
        expectEveryReportingCopyEmpty();
    });

    // Numbers from the counter (the demonstration used 1 to 17), 19 taken by the deleted row;
    // values rounded to cents, the return percent to three decimals; stored open.
    const auto stored = storedItems(Winter);
    ASSERT_EQ(stored.keys(), (QList<int>{18, 20}));
    EXPECT_EQ(stored[18].value("vndr_key").toInt(), 7);
    EXPECT_EQ(stored[18].value("vndr_actn_item_description").toString(), "Drop spindle kit");
    EXPECT_DOUBLE_EQ(number(stored[18].value("vndr_actn_item_value")), 150.5);
    EXPECT_DOUBLE_EQ(number(stored[20].value("vndr_actn_item_value")), 30.0);
    EXPECT_DOUBLE_EQ(number(stored[20].value("vndr_actn_item_return_percent")), 12.346);
    for (const QVariantMap& item : stored)
        EXPECT_NE(item.value("vndr_actn_item_bid_upon").toInt(), 1);
    ASSERT_EQ(store->storedRows("VENDOR_AUCTION", "vndr_actn_session", Winter).size(), 1);

    ASSERT_TRUE(QFile::exists(output.pdfFile));
    const QString page = output.pageText();
    for (const char* expected :
         {"Auction Item Receipt", "Winter Market 2025", "Wool Gathering Fiber Farm",
          "Drop spindle kit", "150.50", "Hand cards", "30.00", "12.346"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Mislaid entry")));
}

// Each amount typed or pasted into an item's value, return percent and return minimum, left
// with Tab: what the cell shows is what the store holds after the post, and each cell said
// why, naming its column, whenever it did not take what was typed.
TEST_P(AuctionItemScreen, WhatEachMoneyCellShowsIsWhatIsStoredAndEveryRefusalIsSaid) {
    onTheAuctionItemScreen(7, [&](TForm_VendorAuctionItem& screen) {
        ASSERT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Autumn);
        items().first();
        const QString item = items().fieldByName("proxy_item_no").asString();
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        QList<MoneyTarget> targets;
        // The return percent keeps three decimals, the others cents.
        for (const auto& [cell, field, kind] :
             {std::tuple{"proxy_item_value", "vndr_actn_item_value", MoneyBox::Mask7x2},
              std::tuple{"proxy_item_return_percent", "vndr_actn_item_return_percent",
                         MoneyBox::Mask7x3},
              std::tuple{"proxy_item_return_minimum", "vndr_actn_item_return_minimum",
                         MoneyBox::Mask7x2}})
            targets.append({kind,
                            QString::fromLatin1(field),
                            nullptr,
                            {},
                            grid,
                            "proxy_item_no",
                            item,
                            QString::fromLatin1(cell)});
        // Nothing to post when every cell refused its entry.
        const auto post = [&] {
            if (auctions().state() != pd::DataSetState::dsBrowse)
                clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
            ASSERT_EQ(auctions().state(), pd::DataSetState::dsBrowse);
        };
        // A server holds the post at once; the briefcase files are written when the screen
        // closes, so there the items as posted are read.
        const auto stored = [&](const MoneyTarget& t) {
            if (!store->serverWork()) {
                pd::ClientDataSet& table = DataModule_VENDORAUCTIONITEM->ClientDataSet();
                EXPECT_TRUE(table.locate("vndr_actn_item_no", item.toInt()));
                return storedDecimal(table.fieldByName(t.storedField).value());
            }
            return storedDecimal(storedItems(Autumn).value(item.toInt()).value(t.storedField));
        };
        expectEveryEntryStoredAsShown(targets, screen.fcStatusBar1->Panel_Status_MainText, {}, post,
                                      stored);
    });
}

TEST_P(AuctionItemScreen, ASessionThatHasATransactionOfAnyVendorIsRefused) {
    onTheAuctionItemScreen(3, [&](TForm_VendorAuctionItem& screen) {
        for (const QString& session : {Summer, Spring}) {
            SCOPED_TRACE(session.toStdString());
            ScriptedAnswers answers;
            newTransaction(screen, session);
            EXPECT_EQ(post(screen), QStringLiteral("A Session of %1 already exists").arg(session));
            EXPECT_EQ(auctions().state(), pd::DataSetState::dsInsert);
            // The navigator's cancel asks nothing.
            clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
            EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
            EXPECT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Spring);
        }
    });
    EXPECT_EQ(store->storedRows("VENDOR_AUCTION", "vndr_actn_session", Summer).size(), 1);
    EXPECT_EQ(store->storedRows("VENDOR_AUCTION", "vndr_actn_session", Summer)
                  .first()
                  .value("vndr_key")
                  .toInt(),
              8);
}

// The spring transaction's items and user fields carry its session: another session chosen for
// it is refused at Post, and after the cancel the transaction keeps its session and items.
TEST_P(AuctionItemScreen, AStoredTransactionKeepsItsSession) {
    const auto tables = [this] {
        return QList<QList<QVariantMap>>{store->storedRows("VENDOR_AUCTION"),
                                         store->storedRows("VENDOR_AUCTION_ITEM"),
                                         store->storedRows("VENDOR_AUCTION_USER")};
    };
    const auto before = tables();
    ASSERT_FALSE(storedItems(Spring).isEmpty());
    onTheAuctionItemScreen(3, [&](TForm_VendorAuctionItem& screen) {
        ASSERT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Spring);
        chooseInLookup(screen.wwDBLookupCombo_Session, Winter);
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        post(screen);
        EXPECT_EQ(answers.texts(),
                  QStringList{"Cannot change Session because records have already been written "
                              "to the database based on the previous values."});
        EXPECT_EQ(auctions().state(), pd::DataSetState::dsEdit);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
        EXPECT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Spring);
    });
    EXPECT_EQ(tables(), before);
}

TEST_P(AuctionItemScreen, ClosingUnpostedAndDeletingAskFirst) {
    onTheAuctionItemScreen(7, [&](TForm_VendorAuctionItem& screen) {
        ScriptedAnswers answers;
        newTransaction(screen, Winter);
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        items().fieldByName("proxy_item_description").setAsString("Niddy noddy");
        for (const char* field :
             {"proxy_item_value", "proxy_item_return_percent", "proxy_item_return_minimum"})
            items().fieldByName(field).setAsFloat(5);
        // Close with the transaction unposted: Cancel keeps the screen and the edit.
        answers.answer(Button::Cancel);
        QTest::mouseClick(screen.CloseBtn, Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(auctions().state(), pd::DataSetState::dsInsert);
        ASSERT_EQ(post(screen), "(done)");
        answers.clear();

        // Deleting the last item turns the button off; the navigator's cancel brings the
        // stored item back.
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_TRUE(items().isEmpty());
        EXPECT_FALSE(screen.BitBtn_Delete->isEnabled());
        EXPECT_EQ(auctions().state(), pd::DataSetState::dsEdit);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
        EXPECT_EQ(items().recordCount(), 1);
        EXPECT_TRUE(screen.BitBtn_Delete->isEnabled());

        // The delete asks with the session; Cancel deletes nothing, OK takes its items along.
        answers.answer(Button::Cancel);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Delete);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Transaction Winter Market 2025?"});
        EXPECT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Winter);
        answers.answer(Button::Ok);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Delete);
        EXPECT_NE(auctions().fieldByName("vndr_actn_session").asString(), Winter);
    });
    EXPECT_TRUE(store->storedRows("VENDOR_AUCTION", "vndr_actn_session", Winter).isEmpty());
    EXPECT_TRUE(storedItems(Winter).isEmpty());
    // The stored transactions of the vendor stay.
    EXPECT_EQ(storedItems(Autumn).size(), 6);
}

INSTANTIATE_TEST_SUITE_P(Stores, AuctionItemScreen,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

class AuctionItemScreenLayout : public ::testing::Test {
protected:
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

TEST_F(AuctionItemScreenLayout, CaptionsNameTheVendorByTheNamesItHasOnceOnly) {
    addVendorsNamedInPart();
    const auto captions = vendorCaptions(
        QStringLiteral("Auction Items To Sell"), 3,
        QStringLiteral(
            "Auction Items To Sell    (Vendor 3;  Hilde Bakker of Dutch Country Quilt Shop)"));
    for (const auto& [key, caption] : captions)
        onTheAuctionItemScreen(key, [&, &caption = caption](TForm_VendorAuctionItem& screen) {
            EXPECT_EQ(screen.windowTitle(), caption);
            EXPECT_EQ(screen.fcStatusBar1->Panel_Status_MainText->text(),
                      "Auction Items To Sell Information");
            EXPECT_EQ(ActiveScreenCode, ScreenCodeVendorAuctionItem);
            EXPECT_EQ(screen.property("HelpContext").toInt(), 1820);
            // A second activation (a box closed over the screen) changes neither.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(&screen, &activate);
            EXPECT_EQ(screen.windowTitle(), caption);
            EXPECT_EQ(screen.fcStatusBar1->Panel_Status_MainText->text(),
                      "Auction Items To Sell Information");
        });
}

TEST_F(AuctionItemScreenLayout, ColumnsBoxesAndTheHeightTheyShare) {
    onTheAuctionItemScreen(3, [](TForm_VendorAuctionItem& screen) {
        EXPECT_EQ(titles(screen.wwDBGrid_Order), QStringList{"Session"});
        EXPECT_EQ(titles(screen.wwDBGrid_OrderItems),
                  (QStringList{"Item No.", "Description", "Value", "Rtrn %", "Rtrn Min."}));
        EXPECT_EQ(screen.minimumWidth(), screen.maximumWidth());
        const auto expectInside = [&] {
            expectBoxesAndGridsInside(screen);
            for (QPushButton* button : {screen.BitBtn_Add, screen.BitBtn_Delete})
                EXPECT_TRUE(screen.GroupBox_Items->rect().contains(button->geometry()));
        };
        expectInside();
        // Each three pixels of height give each stacked box one more.
        const int orders = screen.GroupBox_Orders->height();
        const int users = screen.GroupBox_UserDefined->height();
        const int notes = screen.GroupBox_Notes->height();
        screen.resize(screen.width(), screen.height() + 30);
        EXPECT_EQ(screen.GroupBox_Orders->height(), orders + 10);
        EXPECT_EQ(screen.GroupBox_Items->height(), orders + 10);
        EXPECT_EQ(screen.GroupBox_UserDefined->height(), users + 10);
        EXPECT_EQ(screen.GroupBox_Notes->height(), notes + 10);
        EXPECT_EQ(screen.GroupBox_UserDefined->y(),
                  screen.GroupBox_Orders->geometry().bottom() + 7);
        expectInside();
    });
}

// The largest figures an item holds show whole on each desktop as the masks take them (the
// return percent with its three decimals), and at either end of what the stores keep whole or
// their beginning followed by "…".
TEST_F(AuctionItemScreenLayout, TheLargestFiguresShowWhole) {
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        onTheAuctionItemScreen(3, [](TForm_VendorAuctionItem& screen) {
            QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
            items().fieldByName("proxy_item_description").setAsString("Longarm frame");
            pw::DBGrid& grid = *screen.wwDBGrid_OrderItems;
            for (const auto& [field, largest] :
                 {std::pair{"proxy_item_value", "9999999.99"},
                  std::pair{"proxy_item_return_percent", "9999999.999"},
                  std::pair{"proxy_item_return_minimum", "9999999.99"}}) {
                items().fieldByName(field).setAsString(largest);
                expectCellShowsWhole(grid, field, asShown(largest));
                for (const char* end : {"-99999999999.99", "99999999999.99"}) {
                    items().fieldByName(field).setAsString(end);
                    expectCellShowsWholeOrItsBeginning(grid, field, asShown(end));
                }
            }
            QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        });
    }
}

} // namespace

TEST_F(AuctionItemScreenLayout, TheReceiptOfADemonstrationTransactionPrintsItsItemsAsStored) {
    ReceiptToPdf output{QStringLiteral("spring-auction-receipt.pdf")};
    onTheAuctionItemScreen(3, [](TForm_VendorAuctionItem& screen) {
        ScriptedAnswers answers; // the trace window's hint, shown while the trace is on
        EXPECT_EQ(auctions().fieldByName("vndr_actn_session").asString(), Spring);
        QTest::mouseClick(screen.BitBtn_ItemReceipt, Qt::LeftButton);
    });
    const QString page = output.pageText();
    for (const char* expected :
         {"Auction Item Receipt", "Spring Quilt Show 2024", "Dutch Country Quilt Shop",
          "Tulip Medallion, queen", "1,200.00", "Hand-quilted wall hanging", "240.00", "25",
          "40.00", "Rotary cutter and mat set", "70.00"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << page.toStdString();
    // Another vendor's items stay off it.
    EXPECT_FALSE(page.contains(QStringLiteral("Walking foot")));
}
