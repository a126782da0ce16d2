// The registration screen as a person reaches it: the main window's member action, then the
// member screen's Register button, on the demonstration show in briefcase files and in SQLite.
// Its caption, the worked example typed in (footer, discount, tax, total) and posted without a
// question, the lookup refusals, a package chosen without a count, a duplicate line, the
// questions of cancel, pay total, delete and close, and the receipt printed to PDF.
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/core/Currency.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSessionPackage.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerOrder.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/OrderScreenMoney.h"
#include "screens/PopupTools.h"
#include "screens/ReceiptToPdf.h"
#include "screens/ScreenDriving.h"
#include "screens/ScreenFit.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "shell/MainFormScreens.h"
#include "support/LoopbackRelay.h"
#include "support/TestSandbox.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <functional>
#include <map>
#include <optional>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// The member screen through the main window's action; there the member with the key, and
// Register. `steps` run on the registration screen once its first activation has run to its
// end; it is closed afterwards (any question answered OK), then the member screen.
void onRegistrationScreen(int member,
                          const std::function<void(TForm_CustomerRegistration&)>& steps) {
    whileShown<TForm_Customer>(
        Form_Customer, [] { ScreenOpenerFor("Action_FormCustomer")(); },
        [&](TForm_Customer& memberScreen) {
            ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.locate("cstmr_key", member));
            // Under the trace window pending messages also run while the screen opens.
            whileShown<TForm_CustomerRegistration>(
                Form_CustomerRegistration,
                [&] { QTest::mouseClick(memberScreen.BitBtn_Need_Define_1, Qt::LeftButton); },
                steps, [](TForm_CustomerRegistration& screen) { return screen.Activated(); });
            EXPECT_EQ(Form_CustomerRegistration, nullptr);
        });
    EXPECT_EQ(Form_Customer, nullptr);
}

class RegistrationScreen : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }

    std::unique_ptr<MemberStore> store;
};

pd::ClientDataSet& orders() {
    return DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
}

pd::MemTable& lines() {
    return DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
}

void addLine(const QString& description, const QString& price, int count) {
    lines().append();
    lines().fieldByName("proxy_description").setAsString(description);
    lines().fieldByName("proxy_price").setAsString(price);
    lines().fieldByName("proxy_count").setValue(count);
    lines().post();
}

void typeInto(pw::DBEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    edit->updateRecord();
}

TEST_P(RegistrationScreen, CaptionNamesTheMember) {
    for (const auto& [member, caption] :
         {std::pair{2, "Registration    (Member 2;  Dolores Baker)"},
          std::pair{6, "Registration    (Member 6;  Susan Meyer of Meyer Longarm Quilting)"}}) {
        SCOPED_TRACE(member);
        onRegistrationScreen(member, [&, &caption = caption](TForm_CustomerRegistration& screen) {
            EXPECT_EQ(screen.windowTitle(), QString::fromLatin1(caption));
            EXPECT_GT(screen.wwDBGrid_Order->model()->rowCount(), 0);
        });
    }
}

TEST_P(RegistrationScreen, ThePopupItemsOpenTheNotePadTheCalculatorAndTheCalendar) {
    const RegisteredPopupTools tools;
    onRegistrationScreen(1, [](TForm_CustomerRegistration& screen) {
        expectPopupToolsOpen(screen.NotePad1, screen.Calculator1, screen.Calendar1,
                             QStringLiteral("TForm_CustomerRegistration."));
    });
}

// Every caption is whole and the navigator leaves the stamps' labels free, browsing and
// inserting.
TEST_P(RegistrationScreen, EveryCaptionIsWholeAndTheNavigatorLeavesTheStampsFree) {
    onRegistrationScreen(6, [](TForm_CustomerRegistration& screen) {
        ExpectTransactionScreenFitsBrowsingAndInserting(screen);
    });
}

// A new registration begun and cancelled: the screen is back on the registration it stood on,
// and the footer shows that registration's lines again.
TEST_P(RegistrationScreen, TheFooterComesBackWithTheRegistrationWhenANewOneIsCancelled) {
    onRegistrationScreen(1, [&](TForm_CustomerRegistration& screen) {
        ASSERT_TRUE(orders().locate("cstmr_ord_key", 48));
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const QString shown = grid->columnFooter("proxy_calc_extended");
        ASSERT_NE(shown, "0.00");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        EXPECT_EQ(grid->columnFooter("proxy_calc_extended"), "0.00");
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel), Qt::LeftButton);
        ASSERT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->columnFooter("proxy_calc_extended"), shown);
    });
}

TEST_P(RegistrationScreen, WorkedExamplePostsWithoutAQuestion) {
    int key = 0;
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        orders().fieldByName("cstmr_ord_session").setAsString("Spring Quilt Show 2024");
        addLine("Banquet", "12.50", 2);
        addLine("Workshop", "4.3333", 3);
        lines().first(); // the footer follows the line the grid stands on
        EXPECT_EQ(screen.wwDBGrid_OrderItems->columnFooter("proxy_calc_extended"), "38.00");
        typeInto(screen.wwDBEdit_DiscountPrcnt, "10");
        typeInto(screen.wwDBEdit_SalesTaxPrcnt, "8");
        typeInto(screen.wwDBEdit_ShippingAmt, "5.00");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_discnt_amt").asCurrency().toString(), "3.8000");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_sale_tax_amt").asCurrency().toString(), "2.7360");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(), "41.9400");
        typeInto(screen.wwDBEdit_PayCash, "40.00");
        typeInto(screen.wwDBEdit_PayCredit, "1.94");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_amt").asCurrency().toString(), "41.9400");
        ScriptedAnswers none; // a question here would fail the post
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_TRUE(none.messages().empty()) << none.texts().join('\n').toStdString();
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        key = orders().fieldByName("cstmr_ord_key").asInteger();
        EXPECT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
    });
    ASSERT_GT(key, 0);
    const auto stored = store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", key);
    ASSERT_EQ(stored.size(), 2);
}

TEST_P(RegistrationScreen, LookupsRefuseWithoutSessionAndWithLines) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        // A registration with lines cannot change its session.
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Session->showPopup();
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Session field cannot be changed when there are entries based "
                              "on the original session value..."});
        // A new registration without a session has no packages to offer.
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        answers.clear();
        answers.answer(Button::Ok);
        screen.wwDBLookupCombo_Description->showPopup();
        EXPECT_EQ(answers.texts(), QStringList{"The Session field must be populated before a "
                                               "description can be determined..."});
        // Closing with the registration in insert state asks; Cancel keeps the screen.
        answers.clear();
        answers.answer(Button::Cancel);
        screen.reject();
        EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
        EXPECT_TRUE(screen.isVisible());
    });
}

pd::MemTable& userFields() {
    return DataModule_CUSTOMERORDERUSER->kbmMemTable_CustomerOrderUserProxy;
}

// Add, then the package chosen in the description list of the new line's cell.
void addLineChoosingPackage(TForm_CustomerRegistration& screen, const QString& package) {
    QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
    ASSERT_EQ(lines().state(), pd::DataSetState::dsInsert);
    pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
    const int column = grid->columnOfField("proxy_description");
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    QTest::keyClick(grid, Qt::Key_F2);
    pw::DBLookupCombo* combo = screen.wwDBLookupCombo_Description;
    ASSERT_TRUE(combo->isVisible());
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    const int item = combo->findText(package);
    ASSERT_GE(item, 0) << package.toStdString();
    combo->view()->setCurrentIndex(combo->model()->index(item, combo->modelColumn()));
    QTest::keyClick(combo->view(), Qt::Key_Return);
}

TEST_P(RegistrationScreen, AChosenPackageBringsItsPriceAndTheLineStillNeedsACount) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        ASSERT_EQ(lines().recordCount(), 2);
        addLineChoosingPackage(screen, "Workshop: Hand Applique");
        EXPECT_EQ(lines().fieldByName("proxy_description").asString(), "Workshop: Hand Applique");
        EXPECT_EQ(lines().fieldByName("proxy_price").asCurrency().toString(), "45.0000");
        EXPECT_TRUE(lines().fieldByName("proxy_count").asString().isEmpty());
        EXPECT_EQ(failureOf([&] { screen.BitBtn_Add->click(); }), "Count cannot be blank.");
        EXPECT_EQ(lines().state(), pd::DataSetState::dsInsert);
        // Delete on the line still being inserted drops only that line.
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_EQ(lines().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(lines().recordCount(), 2);
    });
    EXPECT_EQ(store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1).size(), 2);
}

TEST_P(RegistrationScreen, ASecondLineOfOnePackageIsRefused) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        addLineChoosingPackage(screen, "Awards Luncheon");
        lines().fieldByName("proxy_count").setValue(1);
        EXPECT_EQ(failureOf([&] { screen.BitBtn_Add->click(); }),
                  "Duplicate index value. Operation aborted.");
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_EQ(lines().recordCount(), 2);
    });
}

// A count typed into a stored line and left with Tab, the line not posted: the
// footer and the total follow at once, the post asks the pay question against the new total,
// and the stored total is the lines' sum with the registration's tax and shipping.
TEST_P(RegistrationScreen, ACountThatReachedTheLineMovesTheTotalAndThePostAsks) {
    {
        onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
            ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
            const QString before = orders().fieldByName("cstmr_ord_total_amt").asString();
            pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
            typeCell(grid, rowOf(grid, "proxy_description", "Awards Luncheon"),
                     grid->columnOfField("proxy_count"), "3", Qt::Key_Tab);
            ASSERT_NE(lines().state(), pd::DataSetState::dsBrowse) << "the line stays open";
            EXPECT_EQ(grid->columnFooter("proxy_calc_extended"), "91.50");
            EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(),
                      "91.7900")
                << "was " << before.toStdString();
            ScriptedAnswers answers;
            answers.answer(Button::Cancel);
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                              Qt::LeftButton);
            EXPECT_EQ(answers.texts(),
                      QStringList{"The Pay Total and the total for the Registration do not "
                                  "match.  Continue anyway?"});
            EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
            answers.clear();
            answers.answer(Button::Ok);
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                              Qt::LeftButton);
            EXPECT_EQ(answers.texts().size(), 1);
            EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        });
        const auto stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().value("cstmr_ord_total_amt").value<pavilo::Currency>(),
                  *pavilo::Currency::fromString("91.79"));
        EXPECT_EQ(stored.first().value("cstmr_ord_paid_amt").value<pavilo::Currency>(),
                  *pavilo::Currency::fromString("68.42"));
    }
}

// A new registration with one line whose count is typed and left with Enter: the total shows the
// line and the post asks, as the payments (none) differ from it.
TEST_P(RegistrationScreen, ANewRegistrationsOpenLineCountsInItsTotal) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
        orders().fieldByName("cstmr_ord_session").setAsString("Spring Quilt Show 2024");
        addLineChoosingPackage(screen, "Awards Luncheon");
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("proxy_count"), "2");
        ASSERT_EQ(lines().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(grid->columnFooter("proxy_calc_extended"), "49.00");
        EXPECT_NE(orders().fieldByName("cstmr_ord_total_amt").asCurrency(), pavilo::Currency());
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsInsert);
    });
}

TEST_P(RegistrationScreen, CancelFromTheKeyboardAndADifferingPayTotalAsk) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        typeInto(screen.wwDBEdit_ShippingAmt, "7.00");
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(), "70.9200");
        ScriptedAnswers answers;
        // Escape in the registration list cancels the edit, after asking.
        screen.wwDBGrid_Order->setFocus();
        answers.answer(Button::Cancel);
        QTest::keyClick(screen.wwDBGrid_Order, Qt::Key_Escape);
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_TRUE(screen.isVisible());
        // Posting with the payments short of the new total asks; Cancel keeps the edit with
        // the pay total focused.
        answers.clear();
        answers.answer(Button::Cancel);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(QApplication::focusWidget(), screen.wwDBEdit_PayTotalAmt);
        QApplication::processEvents(); // the person reads the screen again
        // The refused post leaves the navigator's mark behind: a cancel from the keyboard
        // still asks, and OK drops the edit.
        answers.clear();
        answers.answer(Button::Ok);
        screen.wwDBGrid_Order->setFocus();
        QTest::keyClick(screen.wwDBGrid_Order, Qt::Key_Escape);
        EXPECT_EQ(answers.texts(), QStringList{"Changes will be lost without posting."});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_shipping_amt").asCurrency().toString(), "4.5000");
    });
    const auto stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1);
    ASSERT_EQ(stored.size(), 1);
    const QVariant shipping = stored.first().value("cstmr_ord_shipping_amt");
    EXPECT_EQ(shipping.metaType() == QMetaType::fromType<pavilo::Currency>()
                  ? shipping.value<pavilo::Currency>()
                  : pavilo::Currency::fromDouble(shipping.toDouble()),
              *pavilo::Currency::fromString("4.50"));
}

// A price typed into a line and not left: Post, Cancel and the close each settle the cell
// first, also when the click takes no focus from it. The post sees the new total and asks the
// pay question (Cancel keeps everything pending, nothing stored); the cancel and the close
// leave every table as it was.
TEST_P(RegistrationScreen, PostCancelAndCloseSettleTheCellStillBeingTyped) {
    const QString line = QStringLiteral("Show Admission - 3 Day");
    const auto tables = [&] {
        return QList<QList<QVariantMap>>{
            store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1),
            store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1),
            store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 1)};
    };
    const auto before = tables();
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        ASSERT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency(),
                  orders().fieldByName("cstmr_ord_paid_amt").asCurrency());
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        // The price reaches its line and the total follows; a count is typed before the close.
        const CellStillBeingTyped typing{
            screen.DBNavigator1,
            grid,
            rowOf(grid, "proxy_description", line),
            grid->columnOfField("proxy_price"),
            "20.00",
            grid->columnOfField("proxy_count"),
            "4",
            "The Pay Total and the total for the Registration do not match.  Continue anyway?",
            [&] {
                EXPECT_EQ(lines().fieldByName("proxy_price").asCurrency().toString(), "20.0000");
                EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(),
                          "70.3300");
            },
            [&](const QStringList&) {
                EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(),
                          "68.4200");
            }};
        expectPostCancelAndCloseSettle(screen, orders(), typing, tables, before);
    });
    EXPECT_EQ(tables(), before);
}

// Total and Pay Total only show what the rules work out: a click gives them no focus, keys
// and pastes change nothing, and the tab key passes them by.
TEST_P(RegistrationScreen, TotalAndPayTotalTakeNoKeysAndNoFocus) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        QGuiApplication::clipboard()->setText(QStringLiteral("5"));
        for (pw::DBEdit* box : {screen.wwDBEdit_ChargeTotalAmt, screen.wwDBEdit_PayTotalAmt}) {
            SCOPED_TRACE(box->objectName().toStdString());
            const QString shown = box->text();
            const QVariant held = orders().fieldByName(box->dataField()).value();
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_NE(QApplication::focusWidget(), box);
            QTest::keyClicks(box, QStringLiteral("5"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), shown);
            EXPECT_EQ(orders().fieldByName(box->dataField()).value(), held);
            EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        }
        // From Pay Other the tab key goes on to the discount (its percent first), past Pay
        // Total.
        screen.wwDBEdit_PayOther->setFocus();
        QTest::keyClick(screen.wwDBEdit_PayOther, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), screen.wwDBEdit_DiscountPrcnt);
    });
}

TEST_P(RegistrationScreen, DeleteAsksWithTheKeyAndTakesTheLinesAndUserFields) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        EXPECT_EQ(userFields().recordCount(), 2);
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Delete), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Order 1?"});
        EXPECT_EQ(orders().recordCount(), 1);
        answers.clear();
        answers.answer(Button::Ok);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Delete), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Order 1?"});
        EXPECT_TRUE(orders().isEmpty());
        EXPECT_TRUE(lines().isEmpty());
        EXPECT_FALSE(screen.BitBtn_Need_Define_1->isEnabled()) << "no registration to print";
    });
    for (const char* table : {"CUSTOMER_ORDER", "CUSTOMER_ORDER_DETAIL", "CUSTOMER_ORDER_USER"})
        EXPECT_TRUE(store->storedRows(table, "cstmr_ord_key", 1).isEmpty()) << table;
    EXPECT_FALSE(store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 2).isEmpty())
        << "other registrations keep their lines";
}

// Each amount typed or pasted into every money box and into a line's price, left with Tab:
// what the box shows is what the registration holds after the post, in the store too, and
// each box said why, naming itself, whenever it did not take what was typed. The amounts go in
// with the two percents empty (a percent would work the amounts out); the percents come after.
TEST_P(RegistrationScreen, WhatEachMoneyBoxShowsIsWhatIsStoredAndEveryRefusalIsSaid) {
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        const MoneyTarget price{MoneyBox::Mask7x4,
                                "cstmr_ord_det_price",
                                nullptr,
                                {},
                                screen.wwDBGrid_OrderItems,
                                "proxy_description",
                                "Show Admission - 3 Day",
                                "proxy_price"};
        // A server holds the post at once; the briefcase files are written when the screen
        // closes, so there the rows as posted are read.
        const auto stored = [&](const MoneyTarget& t) {
            if (!t.grid)
                return storedDecimal(store->serverWork()
                                         ? store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1)
                                               .value(0)
                                               .value(t.storedField)
                                         : orders().fieldByName(t.storedField).value());
            if (!store->serverWork()) {
                pd::ClientDataSet& detail = DataModule_CUSTOMERORDERDETAIL->ClientDataSet();
                EXPECT_TRUE(detail.locate("cstmr_ord_det_description", t.key));
                return storedDecimal(detail.fieldByName(t.storedField).value());
            }
            for (const QVariantMap& row :
                 store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1))
                if (row.value("cstmr_ord_det_description").toString() == t.key)
                    return storedDecimal(row.value(t.storedField));
            return QString();
        };
        expectOrderScreenMoneyStoredAsShown(screen, orders(), QStringLiteral("cstmr_ord_"),
                                            MoneyBox::Mask7x2, price, stored);
    });
}

// A separator only where it belongs: the desktop's group separator, typed or pasted into a
// money box or a line's price, is taken before a group of three digits of the whole part and
// skipped; anywhere else the key is refused where it is typed (said in the status line), or,
// where the text might still have become one the box takes, the box refuses it when it is left
// and keeps its value. What each shows after Tab is what the post stores. The footer writes
// the desktop's decimal point, as the cells above it do.
TEST_P(RegistrationScreen, TheGroupSeparatorIsTakenOnlyWhereTheDesktopWritesIt) {
    struct Case {
        const char* widget;
        const char* entered;
        bool pasted;
        const char* kept; // "" where the widget keeps its value
        bool said;
    };
    const struct {
        QLocale locale;
        const char* footer; // before the cases; nullptr: not looked at
        std::vector<Case> cases;
    } desktops[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         "67,00",
         {{"Pay Cash", "1.234,50", false, "1234.5", false},
          {"Pay Cash", "62.50", false, "", true},
          {"Pay Cash", "62.50", true, "", true},
          {"Sales Tax", "7.5", false, "7", true},
          {"Price", "62.50", false, "", true},
          {"Price", "1.234,5", false, "1234.5", false}}},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         nullptr,
         {{"Pay Cash", "12,50", false, "", true},
          {"Pay Cash", "1,234.50", true, "1234.5", false},
          {"Discount", "1,5", false, "1", true},
          {"Price", "12,345.6789", false, "12345.6789", false}}},
    };
    for (const auto& desktop : desktops) {
        SCOPED_TRACE(desktop.locale.name().toStdString());
        const DesktopLocale onDesktop(desktop.locale);
        onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
            ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
            pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
            if (desktop.footer)
                EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), desktop.footer);
            const QString line = QStringLiteral("Show Admission - 3 Day");
            const std::map<std::string, std::pair<pw::DBEdit*, const char*>> boxes = {
                {"Pay Cash", {screen.wwDBEdit_PayCash, "cstmr_ord_paid_cash_amt"}},
                {"Discount", {screen.wwDBEdit_DiscountPrcnt, "cstmr_ord_discnt_prcnt"}},
                {"Sales Tax", {screen.wwDBEdit_SalesTaxPrcnt, "cstmr_ord_sale_tax_prcnt"}}};
            QLabel* statusLine = screen.fcStatusBar1->Panel_Status_MainText;
            for (const Case& c : desktop.cases) {
                SCOPED_TRACE(std::string(c.widget) + " " + c.entered);
                const auto box = boxes.find(c.widget);
                const int row = rowOf(grid, "proxy_description", line);
                const QString before = box != boxes.end()
                                           ? box->second.first->text()
                                           : grid->model()
                                                 ->index(row, grid->columnOfField("proxy_price"))
                                                 .data()
                                                 .toString();
                const Entered entered =
                    box != boxes.end()
                        ? enterIntoBox(box->second.first, statusLine, {c.entered, c.pasted})
                        : enterIntoCell(grid, row, "proxy_price", statusLine,
                                        {c.entered, c.pasted});
                const QString kept = *c.kept ? QString::fromLatin1(c.kept) : decimalOf(before);
                EXPECT_EQ(decimalOf(entered.shown), kept) << entered.shown.toStdString();
                EXPECT_EQ(!entered.said.isEmpty(), c.said) << entered.said.join('|').toStdString();
                if (c.said)
                    EXPECT_TRUE(entered.said.join('|').contains(entered.caption))
                        << entered.said.join('|').toStdString();
                ScriptedAnswers payQuestion;
                payQuestion.answer(Button::Ok);
                // A refused paste changed nothing: there is nothing to post.
                if (orders().state() != pd::DataSetState::dsBrowse)
                    clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
                ASSERT_EQ(orders().state(), pd::DataSetState::dsBrowse);
                if (box != boxes.end()) {
                    EXPECT_EQ(storedDecimal(orders().fieldByName(box->second.second).value()),
                              kept);
                } else {
                    ASSERT_TRUE(lines().locate("proxy_description", line));
                    EXPECT_EQ(storedDecimal(lines().fieldByName("proxy_price").value()), kept);
                }
            }
        });
    }
    const auto stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(storedDecimal(stored.first().value("cstmr_ord_paid_cash_amt")), "1234.5");
    bool priced = false;
    for (const QVariantMap& row : store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1))
        if (row.value("cstmr_ord_det_description").toString() == "Show Admission - 3 Day")
            priced = storedDecimal(row.value("cstmr_ord_det_price")) == "12345.6789";
    EXPECT_TRUE(priced);
}

// Bounds before sums: a line's count and price whose amount lies beyond what the stores keep
// (999,999,999 x 9,999,999.9999) is refused as the price leaves its cell, with the range
// message written as the desktop writes numbers. The line keeps no such price, so the footer
// and the total never leave it out.
TEST_P(RegistrationScreen, ALineBeyondTheBoundIsRefusedAsItsCellIsLeft) {
    const DesktopLocale desktop(QLocale(QLocale::German, QLocale::Germany));
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const QString footer = grid->columnFooter("PROXY_CALC_EXTENDED");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        lines().fieldByName("proxy_description").setAsString("Tour");
        const int row = grid->currentIndex().row();
        QLabel* statusLine = screen.fcStatusBar1->Panel_Status_MainText;
        EXPECT_EQ(enterIntoCell(grid, row, "proxy_count", statusLine, {"999999999", false}).said,
                  QStringList());
        const Entered price =
            enterIntoCell(grid, row, "proxy_price", statusLine, {"9999999,9999", false});
        EXPECT_EQ(price.said, QStringList{"Amount must lie between -99.999.999.999,99 and "
                                          "99.999.999.999,99, also summed over the lines."});
        EXPECT_TRUE(lines().fieldByName("proxy_price").isNull());
        EXPECT_EQ(lines().fieldByName("proxy_calc_extended").asCurrency(), pavilo::Currency());
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), footer);
    });
}

// A package price no line's price cell takes (-5.00, held by the store from before) comes with
// the package into a new line; the post refuses it, naming the cell, before the pay question
// is asked, and stores nothing. With a price the cell takes, the post asks the question.
TEST_P(RegistrationScreen, APriceTheLineCellRefusesIsRefusedBeforeThePayQuestion) {
    const QString package = QStringLiteral("Workshop: Hand Applique");
    {
        TDataModule_SESSIONPACKAGE& packages = *DataModule_SESSIONPACKAGE;
        ASSERT_TRUE(packages.DataSetOpen());
        pd::ClientDataSet& rows = packages.ClientDataSet_SessionPackage;
        ASSERT_TRUE(rows.locate("ssnp_description", package));
        rows.edit();
        rows.fieldByName("ssnp_price").setAsCurrency(*pavilo::Currency::fromString("-5"));
        rows.post();
        packages.DataSetClose();
    }
    const auto before = store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1);
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        addLineChoosingPackage(screen, package);
        EXPECT_EQ(lines().fieldByName("proxy_price").asCurrency().toString(), "-5.0000");
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("proxy_count"), "2",
                 Qt::Key_Tab);
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        EXPECT_EQ(failureOf([&] { clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post); }),
                  "Price must lie between 0 and 9,999,999.9999.");
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(lines().state(), pd::DataSetState::dsInsert);

        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("proxy_price"), "45",
                 Qt::Key_Tab);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
        EXPECT_EQ(answers.texts(),
                  QStringList{"The Pay Total and the total for the Registration do not match.  "
                              "Continue anyway?"});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
    });
    EXPECT_EQ(store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1), before);
}

// Registration 1 of member 6 has lines and user fields written under its Reg. Id: 999 typed
// over it in the list and posted is refused with the field named, the registration stays in
// edit, and after the cancel nothing of it changed in the store (no copy under 999, nothing
// left behind under 1).
TEST_P(RegistrationScreen, ARegIdTypedOverAWrittenRegistrationIsRefused) {
    const auto tables = [this] {
        return QList<QList<QVariantMap>>{store->storedRows("CUSTOMER_ORDER"),
                                         store->storedRows("CUSTOMER_ORDER_DETAIL"),
                                         store->storedRows("CUSTOMER_ORDER_USER")};
    };
    const auto before = tables();
    ASSERT_FALSE(store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 1).isEmpty());
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_TRUE(orders().locate("cstmr_ord_key", 1));
        pw::DBGrid* grid = screen.wwDBGrid_Order;
        typeCell(grid, grid->currentIndex().row(), grid->columnOfField("cstmr_ord_key"), "999");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 999);
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
        EXPECT_EQ(answers.texts(),
                  QStringList{"Cannot change Reg. Id because records have already been written "
                              "to the database based on the previous values."});
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(lines().recordCount(), 2);
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel), Qt::LeftButton);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
    });
    EXPECT_EQ(tables(), before);
    EXPECT_TRUE(store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 999).isEmpty());
}

TEST_P(RegistrationScreen, TheReceiptPrintsRegistrationOneAndLeavesNothingFilled) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const ReceiptToPdf output(QStringLiteral("registration-receipt.pdf"));
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        // Not while the registration is being edited.
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Edit), Qt::LeftButton);
        EXPECT_FALSE(screen.BitBtn_Need_Define_1->isEnabled());
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Cancel), Qt::LeftButton);
        ASSERT_TRUE(screen.BitBtn_Need_Define_1->isEnabled());
        ScriptedAnswers answers; // the road's message while the trace window is shown
        answers.answer(Button::Ok);
        QTest::mouseClick(screen.BitBtn_Need_Define_1, Qt::LeftButton);

        const std::pair<const char*, const pd::DataSet*> copies[] = {
            {"business", DataModule_BUSINESS->ReportingMemTable()},
            {"business user", DataModule_BUSINESSUSER->ReportingMemTable()},
            {"member", &DataModule_CUSTOMER->ClientDataSet_CustomerRpt},
            {"member user", &DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserRpt},
            {"member address", &DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressRpt},
            {"registration", &DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt},
            {"lines", &DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt}};
        for (const auto& [name, copy] : copies) {
            ASSERT_NE(copy, nullptr) << name;
            EXPECT_FALSE(copy->active() && !copy->isEmpty()) << name;
        }
        EXPECT_EQ(ReportModule_BUSINESS, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMER, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMERORDER, nullptr);
        EXPECT_EQ(ReportModule_CUSTOMERORDERDETAIL, nullptr);
    });
    ASSERT_TRUE(QFile::exists(output.pdfFile));
    const QString page = output.pageText();
    for (const char* expected :
         {"Lakeshore Quilters Guild", "Registration Receipt", "Registration No. 1",
          "Awards Luncheon", "49.00", "Show Admission - 3 Day", "18.00", "68.42"})
        EXPECT_TRUE(page.contains(QLatin1String(expected))) << expected << "\n"
                                                            << page.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stores, RegistrationScreen,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- the largest figures -----------------------------------------------------------------

// The figures do not depend on the store: the briefcase files only.
class RegistrationScreenFigures : public RegistrationScreen {};

// The largest figure each box, footer and cell can hold is shown whole on each desktop: the
// percents as their masks take them, every amount at either end of what the stores keep (a
// discount or tax worked out from a percent, a total and a pay total reach that far), a line's
// largest price, count and amount, and the lines' sum in the footer.
TEST_P(RegistrationScreenFigures, TheLargestFiguresShowWhole) {
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert),
                              Qt::LeftButton);
            orders().fieldByName("cstmr_ord_session").setAsString("Spring Quilt Show 2024");
            expectOrderPercentsShowWhole(screen, orders());

            struct Line {
                const char* description;
                const char* price;
                int count;
                const char* shownAmount;
                const char* shownSum;
            };
            for (const Line& line :
                 {Line{"Banquet", "9999999.9999", 9999, "99989999999.00", "99989999999.00"},
                  Line{"Workshop", "0.0001", 999999999, "100000.00", "99990099999.00"},
                  Line{"Tour", "1234.5678", 7, "8641.97", "99990108640.97"}}) {
                SCOPED_TRACE(line.description);
                addLine(line.description, line.price, line.count);
                ASSERT_TRUE(lines().locate("proxy_description", line.description));
                pw::DBGrid& grid = *screen.wwDBGrid_OrderItems;
                expectCellShowsWhole(grid, "proxy_price", asShown(line.price));
                expectCellShowsWhole(grid, "proxy_count", QString::number(line.count));
                expectCellShowsWhole(grid, "proxy_calc_extended", asShown(line.shownAmount));
                expectFooterShowsWhole(grid, "proxy_calc_extended", asShown(line.shownSum));
            }

            expectOrderAmountsShowWhole(screen, orders());
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RegistrationScreenFigures, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a full disk --------------------------------------------------------------------------

// The registration screen on the briefcase files of a disk that fills up during a post.
class RegistrationScreenFullDisk : public RegistrationScreen {};

QStringList storedLines(const MemberStore& store, int registration) {
    QStringList texts;
    for (const QVariantMap& row :
         store.storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", registration))
        texts << row.value("cstmr_ord_det_description").toString() + QLatin1Char('x') +
                     row.value("cstmr_ord_det_count").toString();
    texts.sort();
    return texts;
}

// A line's count changed, a line added and cash paid; the disk fills up once the
// registration itself went to its journal. Nothing of the post is kept: the screen stays in
// edit with every line and amount typed, the box says the post was not saved, the tables in
// memory hold what they held; once there is room again, Post saves it once.
TEST_P(RegistrationScreenFullDisk, APostTheDiskCannotHoldIsKeptAsTypedAndSavedOnceWhenThereIsRoom) {
    const QStringList linesBefore = storedLines(*store, 48);
    ASSERT_EQ(linesBefore.size(), 4);
    onRegistrationScreen(1, [&](TForm_CustomerRegistration& screen) {
        ASSERT_TRUE(orders().locate("cstmr_ord_key", 48));
        const QString totalBefore = orders().fieldByName("cstmr_ord_total_amt").asString();
        const QVariant storedTotal = orders().fieldByName("cstmr_ord_total_amt").value();
        lines().first();
        lines().edit();
        lines()
            .fieldByName("proxy_count")
            .setValue(lines().fieldByName("proxy_count").asInteger() + 1);
        lines().post();
        addLine("Raffle", "2.50", 3);
        typeInto(screen.wwDBEdit_PayCash, "300.25");
        const QString totalTyped = orders().fieldByName("cstmr_ord_total_amt").asString();

        // The disk is full from the fourth disk step of the post on (the lines' journal).
        std::optional<ScopedFileSizeLimit> full;
        int steps = 0;
        pd::journal_disk::setBeforeDiskStep([&] {
            if (++steps == 4)
                full.emplace(1);
        });
        ScriptedAnswers answers;
        answers.answer(Button::Ok); // the pay total differs: post anyway
        const QString failure = failureOf([&] {
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                              Qt::LeftButton);
        });
        pd::journal_disk::setBeforeDiskStep(nullptr);
        full.reset();
        EXPECT_TRUE(failure.startsWith("The post was not saved: ")) << failure.toStdString();
        EXPECT_TRUE(failure.contains("File too large")) << failure.toStdString();

        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(child<QLabel>(&screen, "Panel_Status_SecondaryText")->text(),
                  "Database EDIT mode");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_cash_amt").asCurrency().toString(),
                  "300.2500");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asString(), totalTyped);
        EXPECT_EQ(lines().recordCount(), 5);
        // The stored registration and its lines in memory are as before the post.
        pd::ClientDataSet& storedLineTable = DataModule_CUSTOMERORDERDETAIL->ClientDataSet();
        EXPECT_EQ(storedLineTable.recordCount(), 4);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").oldValue(), storedTotal);

        answers.clear();
        answers.answer(Button::Ok);
        EXPECT_EQ(failureOf([&] {
                      QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                                        Qt::LeftButton);
                  }),
                  QStringLiteral("(done)"));
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        EXPECT_NE(totalTyped, totalBefore);
    });
    store->restart();
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 48);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("cstmr_ord_paid_cash_amt").value<pavilo::Currency>().toString(),
              "300.2500");
    const QStringList linesAfter = storedLines(*store, 48);
    EXPECT_EQ(linesAfter.size(), 5);
    EXPECT_TRUE(linesAfter.contains("Raffle" + QStringLiteral("x3")));
}

INSTANTIATE_TEST_SUITE_P(Files, RegistrationScreenFullDisk, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a lost server ---------------------------------------------------------------------

// The registration screen on a server whose connection is lost.
class RegistrationScreenLostServer : public RegistrationScreen {};

pavilo::Currency storedShipping(const MemberStore& store, int key) {
    const auto stored = store.storedRows("CUSTOMER_ORDER", "cstmr_ord_key", key);
    if (stored.size() != 1)
        return {};
    const QVariant shipping = stored.first().value("cstmr_ord_shipping_amt");
    return shipping.metaType() == QMetaType::fromType<pavilo::Currency>()
               ? shipping.value<pavilo::Currency>()
               : pavilo::Currency::fromDouble(shipping.toDouble());
}

// A post the lost server never took (its connection ended inside the post's write) goes back
// into edit with what was typed, with the stored modification stamp, and Close asks; the next
// Post, on a fresh session, stores it.
TEST_P(RegistrationScreenLostServer, AFailedPostStaysInEditAndIsStoredOnceTheServerIsBack) {
    const QVariant storedStamp = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1)
                                     .value(0)
                                     .value("cstmr_ord_date_modify");
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        ASSERT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        const QVariant shownStamp = orders().fieldByName("cstmr_ord_date_modify").value();
        typeInto(screen.wwDBEdit_ShippingAmt, "7.00");
        std::optional<MemberStore::CutAtApply> cut;
        cut.emplace(*store, DataModule_CUSTOMERORDER->DataSetProvider());

        ScriptedAnswers answers;
        answers.answer(Button::Ok); // the pay total differs: post anyway
        answers.answer(Button::Ok); // the server's words on the change it did not take
        failureOf([&] {
            QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                              Qt::LeftButton);
        });
        ASSERT_TRUE(cut->cut());
        cut.reset();
        EXPECT_EQ(answers.texts().size(), 2) << answers.texts().join(" | ").toStdString();

        // In edit with what was typed; the stamp is the stored one, not the failed post's.
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 1);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_shipping_amt").asCurrency().toString(), "7.0000");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_total_amt").asCurrency().toString(), "70.9200");
        EXPECT_EQ(orders().fieldByName("cstmr_ord_date_modify").value(), shownStamp);
        EXPECT_EQ(lines().recordCount(), 2);

        // Closing asks; Cancel keeps the screen and the edit.
        answers.clear();
        answers.answer(Button::Cancel);
        screen.reject();
        EXPECT_EQ(answers.texts(), QStringList{"Close without posting modified data?"});
        EXPECT_TRUE(screen.isVisible());
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);

        // The server is reached again: Post stores what was typed.
        answers.clear();
        answers.answer(Button::Ok); // the pay total question again
        EXPECT_EQ(failureOf([&] {
                      QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post),
                                        Qt::LeftButton);
                  }),
                  QStringLiteral("(done)"));
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
    });
    EXPECT_EQ(storedShipping(*store, 1), *pavilo::Currency::fromString("7.00"));
    EXPECT_NE(store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1)
                  .value(0)
                  .value("cstmr_ord_date_modify"),
              storedStamp);
    EXPECT_EQ(store->storedRows("CUSTOMER_ORDER_DETAIL", "cstmr_ord_key", 1).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, RegistrationScreenLostServer,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a commit whose answer is lost -----------------------------------------------------

// A new registration with one line, paid in full; the server stores it, but its answer to the
// post's commit never reaches the program (withheld, or dropped with the connection): the
// registration is stored once, with its line, found on the server at once or by the next Post.
class RegistrationScreenLostCommit
    : public ::testing::TestWithParam<pavilo::test::LoopbackRelay::AnswerLost> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(StoreKind::MariaDb);
        store =
            std::make_unique<MemberStore>(StoreKind::MariaDb, MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

void typeNewRegistration(TForm_CustomerRegistration& screen) {
    QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Insert), Qt::LeftButton);
    orders().fieldByName("cstmr_ord_session").setAsString("Spring Quilt Show 2024");
    addLine("Banquet", "62.50", 1);
    typeInto(screen.wwDBEdit_PayCash, "62.50");
}

QString pressPost(TForm_CustomerRegistration& screen) {
    return failureOf([&] {
        QTest::mouseClick(screen.DBNavigator1->button(pw::NavigateButton::Post), Qt::LeftButton);
    });
}

TEST_P(RegistrationScreenLostCommit, ANewRegistrationIsStoredOnceWithItsLine) {
    using Lost = LoopbackRelay::AnswerLost;
    constexpr int kTimeoutSeconds = 2;
    LoopbackRelay relay(store->serverHost(), store->serverPort());
    store->routeProgramConnection(relay.address(), kTimeoutSeconds);
    store->restart();
    const qsizetype before = store->storedRows("CUSTOMER_ORDER", "cstmr_key", 6).size();
    int key = 0;
    onRegistrationScreen(6, [&](TForm_CustomerRegistration& screen) {
        typeNewRegistration(screen);
        ScriptedAnswers boxes;
        boxes.answer(Button::Ok);
        QString first;
        {
            // Armed once the registration goes to the server: the next commit is the post's.
            const MemberStore::AtApply arm(DataModule_CUSTOMERORDER->DataSetProvider(),
                                           [&] { relay.dropAnswerTo("COMMIT", GetParam()); });
            first = pressPost(screen);
        }
        ASSERT_TRUE(relay.answerDropped());
        if (GetParam() == Lost::Withheld) {
            EXPECT_TRUE(first.contains("not known")) << first.toStdString();
            EXPECT_EQ(orders().state(), pd::DataSetState::dsInsert);
            EXPECT_EQ(lines().recordCount(), 1);
            EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_cash_amt").asCurrency().toString(),
                      "62.5000");
            EXPECT_EQ(pressPost(screen), "(done)");
        } else {
            EXPECT_EQ(first, "(done)");
        }
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
        key = orders().fieldByName("cstmr_ord_key").asInteger();
        ASSERT_EQ(boxes.texts().size(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts().first().contains("was saved"))
            << boxes.texts().first().toStdString();
    });
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER_ORDER", "cstmr_key", 6);
    EXPECT_EQ(stored.size(), before + 1);
    ASSERT_EQ(store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", key).size(), 1);
    EXPECT_EQ(storedLines(*store, key), QStringList{"Banquetx1"});
}

INSTANTIATE_TEST_SUITE_P(Answers, RegistrationScreenLostCommit,
                         ::testing::Values(LoopbackRelay::AnswerLost::Withheld,
                                           LoopbackRelay::AnswerLost::WithTheConnection),
                         [](const auto& info) { return answerLostName(info.param); });

// ---- a commit the disk refuses ----------------------------------------------------------

// The store's file cannot grow while the post commits (embedded Firebird writes its pages
// then): the post is not saved and stays in edit as typed; once the disk takes writes again
// the next Post saves it once, in the same run. Registration 48 edited (a line added, cash
// paid), or a new registration.
class RegistrationScreenFailedCommit : public RegistrationScreen {};

struct FailedCommitCase {
    const char* name;
    int member;
    int registration; // 0: a new one
};

TEST_P(RegistrationScreenFailedCommit, TheNextPostSavesItOnceWithoutARestart) {
    for (const FailedCommitCase& c :
         {FailedCommitCase{"edited", 1, 48}, FailedCommitCase{"new", 6, 0}}) {
        SCOPED_TRACE(c.name);
        const qsizetype before = store->storedRows("CUSTOMER_ORDER", "cstmr_key", c.member).size();
        int key = c.registration;
        onRegistrationScreen(c.member, [&](TForm_CustomerRegistration& screen) {
            if (c.registration != 0) {
                ASSERT_TRUE(orders().locate("cstmr_ord_key", c.registration));
                addLine("Raffle", "2.50", 3);
                typeInto(screen.wwDBEdit_PayCash, "300.25");
            } else {
                typeNewRegistration(screen);
            }
            const QString cash =
                orders().fieldByName("cstmr_ord_paid_cash_amt").asCurrency().toString();
            const int typedLines = lines().recordCount();

            std::optional<ScopedFileSizeLimit> full;
            QString failure;
            {
                const MemberStore::AtApply fill(DataModule_CUSTOMERORDER->DataSetProvider(),
                                                [&] { full.emplace(1); });
                ScriptedAnswers answers;
                answers.answer(Button::Ok); // the pay total differs: post anyway
                failure = pressPost(screen);
            }
            full.reset();
            EXPECT_TRUE(failure.startsWith("The post was not saved: ")) << failure.toStdString();
            EXPECT_TRUE(failure.contains("I/O error")) << failure.toStdString();
            EXPECT_EQ(orders().state(),
                      c.registration != 0 ? pd::DataSetState::dsEdit : pd::DataSetState::dsInsert);
            EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_cash_amt").asCurrency().toString(),
                      cash);
            EXPECT_EQ(lines().recordCount(), typedLines);

            ScriptedAnswers answers;
            answers.answer(Button::Ok);
            EXPECT_EQ(pressPost(screen), "(done)");
            EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse)
                << answers.texts().join(" | ").toStdString();
            key = orders().fieldByName("cstmr_ord_key").asInteger();
        });
        EXPECT_EQ(store->storedRows("CUSTOMER_ORDER", "cstmr_key", c.member).size(),
                  before + (c.registration == 0 ? 1 : 0));
        const QList<QVariantMap> stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", key);
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().value("cstmr_ord_paid_cash_amt").value<pavilo::Currency>(),
                  *pavilo::Currency::fromString(c.registration != 0 ? "300.25" : "62.50"));
        const QStringList storedLineTexts = storedLines(*store, key);
        EXPECT_TRUE(storedLineTexts.contains(c.registration != 0 ? "Rafflex3" : "Banquetx1"))
            << storedLineTexts.join(", ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RegistrationScreenFailedCommit,
                         ::testing::Values(StoreKind::Firebird),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a store that can be neither written nor read --------------------------------------

// Where the SQLite store keeps its rollback journal there is a folder: the post is refused,
// and reading the tables again after the refusal fails as well. The screen keeps the
// registration as typed, in edit, with its list, navigator and amounts; the box names the
// store's own words; once the folder is gone, Post saves it once.
class RegistrationScreenUnreadableStore : public RegistrationScreen {};

TEST_P(RegistrationScreenUnreadableStore, ARefusedPostKeepsWhatWasTypedWhenTheTablesCannotBeRead) {
    const QString journal = store->database()->location() + QStringLiteral("-journal");
    onRegistrationScreen(1, [&](TForm_CustomerRegistration& screen) {
        ASSERT_TRUE(orders().locate("cstmr_ord_key", 48));
        const int shown = screen.wwDBGrid_Order->model()->rowCount();
        addLine("Raffle", "2.50", 3);
        typeInto(screen.wwDBEdit_PayCash, "300.25");

        ASSERT_TRUE(QDir().mkdir(journal));
        ScriptedAnswers answers;
        for (int i = 0; i < 3; ++i)
            answers.answer(Button::Ok); // the pay question, then what the store said
        const QString failure = pressPost(screen);
        const QString said = (answers.texts() + QStringList{failure}).join(QLatin1String(" | "));
        EXPECT_TRUE(said.contains("disk I/O error")) << said.toStdString();
        EXPECT_FALSE(said.contains("cannot rollback")) << said.toStdString();

        EXPECT_TRUE(orders().active());
        EXPECT_EQ(orders().state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_key").asInteger(), 48);
        EXPECT_EQ(orders().fieldByName("cstmr_ord_paid_cash_amt").asCurrency().toString(),
                  "300.2500");
        EXPECT_TRUE(screen.wwDBEdit_PayCash->text().contains("300.25"))
            << screen.wwDBEdit_PayCash->text().toStdString();
        EXPECT_EQ(screen.wwDBGrid_Order->model()->rowCount(), shown);
        EXPECT_FALSE(screen.DBNavigator1->button(pw::NavigateButton::Post)->isHidden());
        EXPECT_EQ(lines().recordCount(), 5);

        ASSERT_TRUE(QDir().rmdir(journal));
        answers.clear();
        answers.answer(Button::Ok);
        EXPECT_EQ(pressPost(screen), "(done)");
        EXPECT_EQ(orders().state(), pd::DataSetState::dsBrowse);
    });
    const QList<QVariantMap> stored = store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 48);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().value("cstmr_ord_paid_cash_amt").value<pavilo::Currency>(),
              *pavilo::Currency::fromString("300.25"));
    EXPECT_EQ(storedLines(*store, 48).size(), 5);
}

INSTANTIATE_TEST_SUITE_P(Files, RegistrationScreenUnreadableStore,
                         ::testing::Values(StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
