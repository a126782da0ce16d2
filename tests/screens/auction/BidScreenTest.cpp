// The bid screen opened from the member screen's Auction button on a small auction show:
// the item list of a new bid before and after its session is chosen, items leaving and
// coming back with posts and cancels, a stored line moved to another item, the session
// refused while lines exist, the worked totals typed in, Alt+P and Alt+X, the delete
// questions, and flags of a screen closed unposted that never reach the store.
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "program/ScreenCodes.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/auction/AuctionTestShow.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "reports/ReportModuleApplication.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/OrderScreenMoney.h"
#include "screens/PopupTools.h"
#include "screens/ReceiptToPdf.h"
#include "screens/ScreenFit.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "screens/customer/MemberScreenSession.h"
#include "support/TestSandbox.h"

#include <QAbstractItemView>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

const QString NoSessionYet =
    QStringLiteral("The Session field must be populated before an Item No. can be selected...");
const QString SessionKept = QStringLiteral("The Session field cannot be changed when there are "
                                           "item entries based on the original session value...");

// Opens the list, reads the item numbers it offers, closes it again.
QList<int> offeredIn(pw::DBLookupCombo* combo) {
    combo->showPopup();
    QList<int> numbers;
    if (combo->view()->isVisible()) {
        for (int i = 0; i < combo->count(); ++i)
            numbers << combo->itemText(i).toInt();
        combo->hidePopup();
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void choose(pw::DBLookupCombo* combo, const QString& text) {
    combo->showPopup();
    const int index = combo->findText(text);
    combo->hidePopup();
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void typeInto(pw::DBEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->updateRecord();
}

// Presses Auction on the member; `steps` run on the open bid screen, which is closed
// afterwards (a question about unposted data answered OK).
void onTheBidScreen(ScreenSession& session, int member,
                    const std::function<void(TForm_CustomerAuctionItem&)>& steps) {
    ASSERT_TRUE(members().locate("cstmr_key", member));
    bool ran = false;
    int polls = 0;
    std::function<void()> whenOpen = [&] {
        auto* screen = qobject_cast<TForm_CustomerAuctionItem*>(Form_CustomerAuctionItem);
        if ((!screen || !screen->Activated()) && ++polls < 10000) {
            QTimer::singleShot(0, whenOpen);
            return;
        }
        ASSERT_NE(screen, nullptr);
        steps(*screen);
        ran = true;
        ScriptedAnswers closing;
        closing.answer(Button::Ok);
        screen->reject();
    };
    QTimer::singleShot(0, whenOpen);
    QTest::mouseClick(session.screen->BitBtn_Need_Define_2, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_EQ(Form_CustomerAuctionItem, nullptr);
}

class BidScreenTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Empty);
        seedShow();
        session = std::make_unique<ScreenSession>();
    }
    void TearDown() override { session.reset(); }

    void onBidScreen(const std::function<void(TForm_CustomerAuctionItem&)>& steps) {
        onTheBidScreen(*session, 1, steps);
    }

    // A new line on the item chosen from the list, with its bid; posted by the next Add or
    // the transaction's post.
    static void addLine(TForm_CustomerAuctionItem& screen, int item, const QString& bid) {
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        choose(screen.wwDBLookupCombo_Item, QString::number(item));
        lines().fieldByName("proxy_bid").setAsString(bid);
    }
    static void newBid(TForm_CustomerAuctionItem& screen, const QString& show) {
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        choose(screen.wwDBLookupCombo_Session, show);
    }
    // The key as the keyboard sends it to the active screen.
    static void altKey(TForm_CustomerAuctionItem& screen, Qt::Key key) {
        QApplication::setActiveWindow(&screen);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, key,
                        Qt::AltModifier);
    }
    // A stored bid of member 1 on item 12 of the spring show.
    void storeBidOn12() {
        onBidScreen([&](TForm_CustomerAuctionItem& screen) {
            newBid(screen, Spring);
            addLine(screen, 12, "25");
            ScriptedAnswers payQuestion;
            payQuestion.answer(Button::Ok);
            altKey(screen, Qt::Key_P);
            ASSERT_EQ(bids().state(), pd::DataSetState::dsBrowse);
        });
        ASSERT_EQ(storedLineItems(*store), QList<int>{12});
    }
    // Every table a bid writes to, as stored.
    QList<QList<QVariantMap>> storedTables() const {
        return {store->storedRows("CUSTOMER_AUCTION"), store->storedRows("CUSTOMER_AUCTION_DETAIL"),
                store->storedRows("VENDOR_AUCTION_ITEM")};
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<ScreenSession> session;
};

TEST_P(BidScreenTest, ANewBidOffersNoItemUntilItsSessionThenOnlyItsOpenItems) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        EXPECT_EQ(screen.windowTitle(), "Auction Items Bid On    (Bidder 1;   Ives)");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        EXPECT_TRUE(offeredIn(screen.wwDBLookupCombo_Item).isEmpty());
        EXPECT_EQ(answers.texts(), QStringList{NoSessionYet});
        choose(screen.wwDBLookupCombo_Session, Spring);
        // 14 is held by a stored bid; 16, stored with no flag, is open.
        EXPECT_EQ(offeredIn(screen.wwDBLookupCombo_Item), (QList<int>{12, 13, 15, 16}));
        choose(screen.wwDBLookupCombo_Item, "16");
        EXPECT_EQ(lines().fieldByName("proxy_description").asString(), "Item 16");
    });
}

TEST_P(BidScreenTest, ItsHelpAndItsBoxesFollowingItsHeight) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        EXPECT_EQ(screen.property("HelpContext").toInt(), 1220);
        EXPECT_EQ(screen.BitBtn_Help->property("HelpContext").toInt(), 1220);
        EXPECT_EQ(ActiveScreenCode, ScreenCodeCustomerAuctionItem);
        EXPECT_EQ(screen.SpeedButton_AltPforPost->height(), 0);
        const int orders = screen.GroupBox_Orders->height();
        const int user = screen.GroupBox_UserDefined->height();
        const int notes = screen.GroupBox_Notes->height();
        // Each 3 pixels more give each of the three stacked boxes one.
        screen.resize(screen.width(), screen.height() + 31);
        EXPECT_EQ(screen.GroupBox_Orders->height(), orders + 10);
        EXPECT_EQ(screen.GroupBox_Items->height(), orders + 10);
        EXPECT_EQ(screen.GroupBox_UserDefined->height(), user + 10);
        EXPECT_EQ(screen.GroupBox_Notes->height(), notes + 10);
        EXPECT_EQ(screen.GroupBox_UserDefined->y(),
                  screen.GroupBox_Orders->geometry().bottom() + 1 + 6);
    });
}

TEST_P(BidScreenTest, ThePopupItemsOpenTheNotePadTheCalculatorAndTheCalendar) {
    const RegisteredPopupTools tools;
    onBidScreen([](TForm_CustomerAuctionItem& screen) {
        expectPopupToolsOpen(screen.NotePad1, screen.Calculator1, screen.Calendar1,
                             QStringLiteral("TForm_CustomerAuctionItem."));
    });
}

// Every caption is whole and the navigator leaves the stamps' labels free, browsing and
// inserting.
TEST_P(BidScreenTest, EveryCaptionIsWholeAndTheNavigatorLeavesTheStampsFree) {
    onBidScreen([](TForm_CustomerAuctionItem& screen) {
        ExpectTransactionScreenFitsBrowsingAndInserting(screen);
    });
}

TEST_P(BidScreenTest, TheNavigatorHintsNameThePostAndCancelKeys) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        const QStringList hints = {"Insert record", "Delete record", "Edit record",
                                   "Post edit (Alt-p)", "Cancel edit (Alt-x)"};
        const pw::NavigateButton buttons[] = {pw::NavigateButton::Insert,
                                              pw::NavigateButton::Delete, pw::NavigateButton::Edit,
                                              pw::NavigateButton::Post, pw::NavigateButton::Cancel};
        for (int i = 0; i < hints.size(); ++i)
            EXPECT_EQ(screen.DBNavigator1->button(buttons[i])->toolTip(), hints[i]);
    });
}

TEST_P(BidScreenTest, APostedLineLeavesEveryListOfTheSessionUntilTheCancel) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 12, "25");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton); // posts the line
        EXPECT_EQ(offeredIn(screen.wwDBLookupCombo_Item), (QList<int>{13, 15, 16}));
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_X);
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
        newBid(screen, Spring);
        EXPECT_EQ(offeredIn(screen.wwDBLookupCombo_Item), (QList<int>{12, 13, 15, 16}));
    });
    EXPECT_EQ(storedFlags(*store), flagsWith({}));

    storeBidOn12();
    EXPECT_EQ(storedFlags(*store), flagsWith({{12, 1}}));
    // Another transaction of the session does not offer it either.
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        EXPECT_EQ(offeredIn(screen.wwDBLookupCombo_Item), (QList<int>{13, 15, 16}));
    });
}

TEST_P(BidScreenTest, AStoredLineMovedFrom12To15MovesBothFlags) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        ASSERT_EQ(lines().recordCount(), 1);
        lines().edit();
        choose(screen.wwDBLookupCombo_Item, "15");
        EXPECT_EQ(lines().fieldByName("proxy_description").asString(), "Item 15");
        ScriptedAnswers payQuestion;
        payQuestion.answer(Button::Ok);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
    });
    EXPECT_EQ(storedFlags(*store), flagsWith({{15, 1}}));
    EXPECT_EQ(storedLineItems(*store), QList<int>{15});
}

TEST_P(BidScreenTest, ALineEditDroppedWithTheTransactionReleasesNothingLater) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        lines().edit();
        choose(screen.wwDBLookupCombo_Item, "15");
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_X);
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(DataModule_CUSTOMERAUCTIONDETAIL->FItemNoBeforeEdit, 0);
        // A later new line takes its item and releases none.
        addLine(screen, 13, "5");
        answers.clear();
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
    });
    EXPECT_EQ(storedFlags(*store), flagsWith({{12, 1}, {13, 1}}));
    EXPECT_EQ(storedLineItems(*store), (QList<int>{12, 13}));
}

TEST_P(BidScreenTest, TheSessionListIsRefusedWhileLinesExist) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Session->showPopup();
        EXPECT_FALSE(screen.wwDBLookupCombo_Session->view()->isVisible());
        EXPECT_EQ(answers.texts(), QStringList{SessionKept});
        // A new line with its item chosen, not yet posted, blocks it as well.
        newBid(screen, Spring);
        addLine(screen, 13, "5");
        answers.clear();
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Session->showPopup();
        EXPECT_EQ(answers.texts(), QStringList{SessionKept});
    });
}

// A Tran. Id typed over a stored bid is refused for what it is (its line was written under
// the stored key), not as an item held by another bid; nothing of the bid changes.
TEST_P(BidScreenTest, ATranIdTypedOverAStoredBidIsRefusedForItsLines) {
    storeBidOn12();
    const auto before = storedTables();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        pw::DBGrid* grid = screen.wwDBGrid_Order;
        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("cstmr_actn_key"), "999");
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(answers.texts(),
                  QStringList{"Cannot change Tran. Id because records have already been written "
                              "to the database based on the previous values."});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsEdit);
    });
    EXPECT_EQ(storedTables(), before);
}

// A new bid begun and cancelled: the screen is back on the bid it stood on, and the footer
// shows that bid's lines again.
TEST_P(BidScreenTest, TheFooterComesBackWithTheBidWhenANewOneIsCancelled) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        ASSERT_EQ(grid->columnFooter("PROXY_BID"), "25.00");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "0.00");
        ScriptedAnswers cancelQuestion;
        cancelQuestion.answer(Button::Ok);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel), Qt::LeftButton);
        ASSERT_EQ(bids().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "25.00");
    });
}

TEST_P(BidScreenTest, TheWorkedTotalsTypedIn) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 12, "60");
        addLine(screen, 13, "40");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton); // the empty new line goes
        EXPECT_EQ(screen.wwDBGrid_OrderItems->columnFooter("PROXY_BID"), "100.00");
        typeInto(screen.wwDBEdit_DiscountPrcnt, "10");
        typeInto(screen.wwDBEdit_SalesTaxPrcnt, "8.25");
        typeInto(screen.wwDBEdit_ShippingAmt, "5.00");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_discnt_amt").asCurrency(),
                  Currency::fromRaw(100000));
        EXPECT_EQ(bids().fieldByName("cstmr_actn_sale_tax_amt").asCurrency(),
                  Currency::fromRaw(74250));
        EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                  Currency::fromRaw(1024200));
        typeInto(screen.wwDBEdit_PayCash, "102.42");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_paid_amt").asCurrency(),
                  Currency::fromRaw(1024200));
        ScriptedAnswers none; // payments equal to the total: no question
        altKey(screen, Qt::Key_P);
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('|').toStdString();
        EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
        EXPECT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
    });
    const QList<QVariantMap> bid = store->storedRows("CUSTOMER_AUCTION");
    ASSERT_EQ(bid.size(), 1);
    EXPECT_EQ(money(bid.first().value("cstmr_actn_total_amt")), Currency::fromRaw(1024200));
    EXPECT_EQ(storedFlags(*store), flagsWith({{12, 1}, {13, 1}}));
}

// A bid typed into its cell and left with Enter, the line not posted: the footer and the total
// show it at once, the post (Alt+P) asks the pay question, and OK stores the new total.
TEST_P(BidScreenTest, ABidThatReachedTheLineMovesTheTotalAndThePostAsks) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        choose(screen.wwDBLookupCombo_Item, QStringLiteral("12"));
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        QApplication::setActiveWindow(&screen); // the keys reach the screen again
        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("proxy_bid"), "40");
        ASSERT_EQ(lines().state(), pd::DataSetState::dsInsert) << "the line stays open";
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "40.00");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                  Currency::fromRaw(400000));
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);
        answers.clear();
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
    });
    const QList<QVariantMap> bid = store->storedRows("CUSTOMER_AUCTION");
    ASSERT_EQ(bid.size(), 1);
    EXPECT_EQ(money(bid.first().value("cstmr_actn_total_amt")), Currency::fromRaw(400000));
    EXPECT_EQ(money(bid.first().value("cstmr_actn_paid_amt")), Currency());
}

// Payments whose sum no store keeps exactly, differing from the total: the post is refused,
// naming the pay total, before the pay question is asked; once the payments are within the
// bound the post asks it.
TEST_P(BidScreenTest, APayTotalBeyondTheBoundIsRefusedBeforeThePayQuestion) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 12, "25");
        typeInto(screen.wwDBEdit_PayCash, "99999999999.99");
        typeInto(screen.wwDBEdit_PayCredit, "99999999999.99");
        ASSERT_EQ(bids().fieldByName("cstmr_actn_paid_amt").asCurrency(),
                  *Currency::fromString("199999999999.98"));
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        EXPECT_EQ(failureOf([&] {
                      QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                                        Qt::LeftButton);
                  }),
                  "Pay Total must lie between -99,999,999,999.99 and 99,999,999,999.99.");
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);

        typeInto(screen.wwDBEdit_PayCredit, "0");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);
    });
    EXPECT_TRUE(store->storedRows("CUSTOMER_AUCTION").isEmpty());
}

// A stored bid changed in its cell: the footer and the total follow before the line is
// posted, and go back when the line's edit is cancelled with Escape.
TEST_P(BidScreenTest, AChangedBidMovesTheTotalUntilTheLineIsCancelled) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        ASSERT_EQ(grid->columnFooter("PROXY_BID"), "25.00");
        QApplication::setActiveWindow(&screen);
        typeCell(grid, rowOf(grid, "proxy_item_no", "12"), grid->columnOfField("proxy_bid"), "30");
        ASSERT_EQ(lines().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "30.00");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                  Currency::fromRaw(300000));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Escape);
        ASSERT_EQ(lines().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "25.00");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                  Currency::fromRaw(250000));
    });
}

// Each amount typed or pasted into every money box of a bid and into its line's bid, left with
// Tab: what the box shows is what the store holds after the post, and each box said why,
// naming itself, whenever it did not take what was typed. The payments have no mask: they
// take amounts within the bound with no more decimals than they show. The amounts go in with
// the two percents empty; the percents come after.
TEST_P(BidScreenTest, WhatEachMoneyBoxShowsIsWhatIsStoredAndEveryRefusalIsSaid) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        QApplication::setActiveWindow(&screen);
        const int key = bids().fieldByName("cstmr_actn_key").asInteger();
        const MoneyTarget bid{
            MoneyBox::Mask7x4,          "cstmr_actn_det_bid", nullptr, {},
            screen.wwDBGrid_OrderItems, "proxy_item_no",      "12",    "proxy_bid"};
        // A server holds the post at once; the briefcase files are written when the screen
        // closes, so there the rows as posted are read.
        const auto stored = [&](const MoneyTarget& t) {
            if (!store->serverWork())
                return storedDecimal(t.grid ? DataModule_CUSTOMERAUCTIONDETAIL->ClientDataSet()
                                                  .fieldByName(t.storedField)
                                                  .value()
                                            : bids().fieldByName(t.storedField).value());
            return storedDecimal(
                store
                    ->storedRows(t.grid ? "CUSTOMER_AUCTION_DETAIL" : "CUSTOMER_AUCTION",
                                 "cstmr_actn_key", key)
                    .value(0)
                    .value(t.storedField));
        };
        expectOrderScreenMoneyStoredAsShown(screen, bids(), QStringLiteral("cstmr_actn_"),
                                            MoneyBox::Unmasked, bid, stored);
    });
    EXPECT_EQ(storedLineItems(*store), QList<int>{12});
}

// A bid typed into its cell and not left: Post, Cancel and the close each settle the cell
// first, also when the click takes no focus from it. The post sees the new total and asks the
// pay question (Cancel keeps everything pending, nothing stored); the cancel and the close
// leave every table, the items' flags included, as it was.
TEST_P(BidScreenTest, PostCancelAndCloseSettleTheCellStillBeingTyped) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        QApplication::setActiveWindow(&screen);
        typeInto(screen.wwDBEdit_PayCash, "25");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        ASSERT_EQ(bids().state(), pd::DataSetState::dsBrowse) << "paid as much as the bid";
    });
    const auto before = storedTables();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        QApplication::setActiveWindow(&screen);
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const int bid = grid->columnOfField("proxy_bid");
        const CellStillBeingTyped typing{
            screen.DBNavigator1,
            grid,
            rowOf(grid, "proxy_item_no", "12"),
            bid,
            "50.00",
            bid,
            "60",
            "The Pay Total and the total for the Registration do not match.  Continue anyway?",
            [&] {
                EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                          Currency::fromRaw(500000));
                EXPECT_EQ(grid->columnFooter("PROXY_BID"), "50.00");
            },
            [&](const QStringList& asked) {
                EXPECT_EQ(asked, QStringList{"Changes will be lost without posting."});
                EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(),
                          Currency::fromRaw(250000));
                EXPECT_EQ(grid->columnFooter("PROXY_BID"), "25.00");
            }};
        expectPostCancelAndCloseSettle(
            screen, bids(), typing, [&] { return storedTables(); }, before);
    });
    EXPECT_EQ(storedTables(), before);
}

// An amount Pay Credit refuses (more decimals than it shows), typed and not left, or left with
// its refusal not yet shown: Cancel and Alt-X throw it away unwritten and drop the edit, also
// when the click takes no focus from the box.
TEST_P(BidScreenTest, CancelThrowsAwayARefusedAmountStillBeingTyped) {
    storeBidOn12();
    const auto before = storedTables();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        QApplication::setActiveWindow(&screen);
        pw::DBEdit* credit = screen.wwDBEdit_PayCredit;
        const QString shown = credit->text();
        const auto typeRefused = [&] {
            credit->setFocus();
            credit->selectAll();
            QTest::keyClicks(credit, "1.234");
            ASSERT_EQ(bids().state(), pd::DataSetState::dsEdit);
        };
        const auto expectDropped = [&](const QString& how, const QString& failure) {
            SCOPED_TRACE(how.toStdString());
            EXPECT_EQ(failure, "(done)");
            EXPECT_EQ(bids().state(), pd::DataSetState::dsBrowse);
            EXPECT_EQ(decimalOf(credit->text()), decimalOf(shown)) << "the field shown again";
        };
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        typeRefused();
        expectDropped("Cancel", failureOf([&] {
                          clickWithoutTakingTheFocus(
                              screen.DBNavigator1->button(pw::NavigateButton::Cancel));
                      }));
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});

        typeRefused();
        expectDropped("Alt-X", failureOf([&] { altKey(screen, Qt::Key_X); }));

        // Clicked with the mouse: the button takes no focus from the box, so nothing is written
        // (nor refused) on the way to the cancel.
        typeRefused();
        answers.answer(Button::Ok);
        expectDropped("Cancel clicked", failureOf([&] {
                          QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel),
                                            Qt::LeftButton);
                          QApplication::processEvents();
                      }));

        // Left with Tab: the refusal not yet said is dropped with the typing it refused.
        typeRefused();
        QTest::keyClick(credit, Qt::Key_Tab);
        ASSERT_TRUE(credit->refusalPending());
        expectDropped("Cancel after Tab", failureOf([&] {
                          clickWithoutTakingTheFocus(
                              screen.DBNavigator1->button(pw::NavigateButton::Cancel));
                      }));
        EXPECT_EQ(failureOf([] { QApplication::processEvents(); }), "(done)");
    });
    EXPECT_EQ(storedTables(), before);
}

// A bid of 0.125 shows whole in its cell; its footer and the total show it as money rounds
// it, ties to the even cent (0.12), the amount the total is worked on.
TEST_P(BidScreenTest, TheFooterAndTotalRoundABidAsMoneyDoes) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 12, "0.125");
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const int row = rowOf(grid, "proxy_item_no", "12");
        EXPECT_EQ(grid->model()->index(row, grid->columnOfField("proxy_bid")).data().toString(),
                  "0.125");
        EXPECT_EQ(grid->columnFooter("PROXY_BID"), "0.12");
        EXPECT_EQ(bids().fieldByName("cstmr_actn_total_amt").asCurrency(), Currency::fromRaw(1200));
        EXPECT_EQ(screen.wwDBEdit_ChargeTotalAmt->text(), "0.12");
        ScriptedAnswers cancel;
        cancel.answer(Button::Ok);
        bids().cancel();
    });
}

TEST_P(BidScreenTest, APostRefusedByThePayQuestionLeavesTheKeyboardCancelAsking) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 12, "25");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton); // the empty new line goes
        // The navigator takes the focus as a click on it gives it; the post, with nothing
        // paid, asks and Cancel refuses it.
        QToolButton* post = screen.DBNavigator1->button(pw::NavigateButton::Post);
        QApplication::setActiveWindow(&screen);
        post->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(DataModule_CUSTOMERAUCTION->NavigatorEnteredFlag)
            << "the navigator did not take the focus";
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        QTest::mouseClick(post, Qt::LeftButton);
        ASSERT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);
        QApplication::processEvents(); // the person reads the screen again
        // A cancel from the keyboard still asks; Cancel keeps the edit.
        answers.clear();
        answers.answer(Button::Cancel);
        screen.wwDBGrid_Order->setFocus();
        QTest::keyClick(screen.wwDBGrid_Order, Qt::Key_Escape);
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(bids().state(), pd::DataSetState::dsInsert);
    });
}

TEST_P(BidScreenTest, TheDeleteAsksAndOnlyOkDeletesAndReleases) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Delete), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Tran. Id 1?"});
        EXPECT_EQ(bids().recordCount(), 1);
        answers.clear();
        answers.answer(Button::Ok);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Delete), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Tran. Id 1?"});
        EXPECT_EQ(bids().recordCount(), 0);
        EXPECT_FALSE(screen.BitBtn_Need_Define_1->isEnabled());
    });
    EXPECT_EQ(storedFlags(*store), flagsWith({}));
    EXPECT_TRUE(storedLineItems(*store).isEmpty());
    EXPECT_TRUE(store->storedRows("CUSTOMER_AUCTION").isEmpty());
}

TEST_P(BidScreenTest, FlagsOfABidClosedUnpostedNeverReachTheStore) {
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        newBid(screen, Spring);
        addLine(screen, 13, "5");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        screen.reject();
        EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
        EXPECT_TRUE(screen.isVisible());
    });
    EXPECT_EQ(storedFlags(*store), flagsWith({}));
    EXPECT_TRUE(store->storedRows("CUSTOMER_AUCTION").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stores, BidScreenTest,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- the largest figures -----------------------------------------------------------------

// The figures do not depend on the store: the briefcase files only.
class BidScreenFigures : public BidScreenTest {};

// The largest figure each box, footer and cell can hold is shown whole on each desktop: the
// percents as their masks take them, every amount at either end of what the stores keep (the
// payments take any amount, the charges and totals are worked out up to there), a bid and the
// bids' sum.
TEST_P(BidScreenFigures, TheLargestFiguresShowWhole) {
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        onBidScreen([&](TForm_CustomerAuctionItem& screen) {
            newBid(screen, Spring);
            expectOrderPercentsShowWhole(screen, bids());
            for (const auto& [item, bid, shownSum] :
                 {std::tuple{12, "-99999999999.99", "-99999999999.99"},
                  std::tuple{13, "9999999.9999", "-99989999999.99"}}) {
                addLine(screen, item, bid);
                expectCellShowsWhole(*screen.wwDBGrid_OrderItems, "proxy_bid", asShown(bid));
                expectFooterShowsWhole(*screen.wwDBGrid_OrderItems, "proxy_bid", asShown(shownSum));
            }
            expectOrderAmountsShowWhole(screen, bids());
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Files, BidScreenFigures, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- another desktop takes an item meanwhile ---------------------------------------------

class SharedBidScreen : public BidScreenTest {};

TEST_P(SharedBidScreen, ARefusedItemRollsThePostBackAndLeavesTheList) {
    storeBidOn12();
    onBidScreen([&](TForm_CustomerAuctionItem& screen) {
        addLine(screen, 13, "5");
        addLine(screen, 15, "7");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        store->execute("UPDATE VENDOR_AUCTION_ITEM SET vndr_actn_item_bid_upon = 1 "
                       "WHERE vndr_actn_item_no = 15");
        ScriptedAnswers answers;
        DialogsOutsideTransactions watch(answers);
        answers.answer(Button::Ok);
        altKey(screen, Qt::Key_P);
        EXPECT_EQ(watch.shownInsideATransaction, 0);
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_TRUE(answers.texts().last().contains("VENDOR_AUCTION_ITEM"))
            << answers.texts().join('|').toStdString();
        EXPECT_EQ(bids().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(lines().recordCount(), 3);
        EXPECT_EQ(offeredIn(screen.wwDBLookupCombo_Item), (QList<int>{16}));
    });
    // Nothing of the post was stored.
    EXPECT_EQ(storedFlags(*store), flagsWith({{12, 1}, {15, 1}}));
    EXPECT_EQ(storedLineItems(*store), QList<int>{12});
}

INSTANTIATE_TEST_SUITE_P(Servers, SharedBidScreen,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- the receipt ---------------------------------------------------------------------------

class BidReceipt : public ::testing::Test {
protected:
    void SetUp() override { session = std::make_unique<ScreenSession>(); }
    void TearDown() override { session.reset(); }
    static void expectEveryReportingCopyEmpty() {
        const std::pair<const char*, pd::DataSet*> copies[] = {
            {"business", DataModule_BUSINESS->ReportingMemTable()},
            {"business user", DataModule_BUSINESSUSER->ReportingMemTable()},
            {"member", &DataModule_CUSTOMER->ClientDataSet_CustomerRpt},
            {"member user", DataModule_CUSTOMERUSER->ReportingMemTable()},
            {"member address", DataModule_CUSTOMERADDRESS->ReportingMemTable()},
            {"bid", DataModule_CUSTOMERAUCTION->ReportingMemTable()},
            {"lines", DataModule_CUSTOMERAUCTIONDETAIL->ReportingMemTable()}};
        for (const auto& [name, copy] : copies) {
            ASSERT_NE(copy, nullptr) << name;
            EXPECT_FALSE(copy->active() && !copy->isEmpty()) << name;
        }
    }

    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    ReceiptToPdf output{QStringLiteral("bid-receipt.pdf")};
    std::unique_ptr<ScreenSession> session;
};

TEST_F(BidReceipt, TheDemonstrationBidPrintsWithItsLineAndTotals) {
    onTheBidScreen(*session, 9, [&](TForm_CustomerAuctionItem& screen) {
        EXPECT_EQ(screen.windowTitle(), "Auction Items Bid On    (Bidder 9;  Nancy DeWitt)");
        ASSERT_TRUE(bids().locate("cstmr_actn_key", 2));
        ASSERT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
        ScriptedAnswers designerNote; // said while the trace window is shown
        designerNote.answer(Button::Ok);
        QTest::mouseClick(screen.BitBtn_Need_Define_1, Qt::LeftButton);
        expectEveryReportingCopyEmpty();
        // In edit the receipt waits for the post.
        bids().edit();
        EXPECT_FALSE(screen.BitBtn_Need_Define_1->isEnabled());
    });
    ASSERT_TRUE(QFile::exists(output.pdfFile));
    const QString page = output.pageText();
    for (const char* expected :
         {"Auction Bid Receipt", "Session: Spring Quilt Show 2024", "Bid No. 2", "DeWitt, Nancy",
          "Grand Haven MI 49417", "Phone: (616) 555-0142", "Hand-quilted wall hanging", "228.00",
          "13.68", "241.68"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Quilted sewing machine cover"))); // bid 7's
}

} // namespace
