// The expense screen driven through its widgets, offscreen, opened by the vendor screen's
// expense button on the demonstration show: the caption, the payments and their total, the
// lines and their footer, the posted expense, and the receipt written as a PDF file and read
// back; and the receipt of a vendor without expenses.
#include "common/FrameApplicationStatusBar.h"
#include "platform/core/DateText.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/report/OutputSystem.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportModuleApplication.h"
#include "screens/DesktopLocale.h"
#include "screens/FiguresShownWhole.h"
#include "screens/MoneyEntry.h"
#include "screens/PopupTools.h"
#include "screens/ReceiptToPdf.h"
#include "screens/ScreenNavigator.h"
#include "screens/VendorSubScreenDriving.h"
#include "screens/expense/FormVendorExpense.h"
#include "shell/MainFormScreens.h"
#include "support/TestSandbox.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

pd::ClientDataSet& vendors() {
    return DataModule_VENDOR->ClientDataSet_Vendor;
}
pd::ClientDataSet& expenses() {
    return DataModule_VENDOREXPENSE->ClientDataSet_VendorExpense;
}

// The expense screen of the vendor with the key, through the vendor screen's expense button.
void onTheExpenseScreen(int vendorKey, const std::function<void(TForm_VendorExpense&)>& steps) {
    onVendorSubScreen<TForm_VendorExpense>(vendorKey, &TForm_Vendor::BitBtn_Need_Define_1,
                                           Form_VendorExpense, steps);
}

void expectEveryReportingCopyEmpty() {
    expectReportingCopiesEmpty(
        {{"expense", &DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt},
         {"lines", &DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt}});
}

class ExpenseScreen : public ::testing::Test {
protected:
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
    ReceiptToPdf output{QStringLiteral("expense-receipt.pdf")};
    const QString& pdfFile = output.pdfFile;
};

TEST_F(ExpenseScreen, CaptionsNameTheVendorByTheNamesItHas) {
    addVendorsNamedInPart();
    const auto captions = vendorCaptions(
        QStringLiteral("Expense"), 6,
        QStringLiteral("Expense    (Vendor 6;  Jim Hollis of Copper Kettle Catering)"));
    for (const auto& [key, caption] : captions)
        onTheExpenseScreen(key, [&, &caption = caption](TForm_VendorExpense& screen) {
            EXPECT_EQ(screen.windowTitle(), caption);
            EXPECT_EQ(screen.fcStatusBar1->Panel_Status_MainText->text(), "Expense Information");
            EXPECT_EQ(ActiveScreenCode, ScreenCodeVendorExpense);
            EXPECT_EQ(screen.property("HelpContext").toInt(), 1720);
        });
}

TEST_F(ExpenseScreen, ThePopupItemsOpenTheNotePadTheCalculatorAndTheCalendar) {
    const RegisteredPopupTools tools;
    onTheExpenseScreen(1, [](TForm_VendorExpense& screen) {
        expectPopupToolsOpen(screen.NotePad1, screen.Calculator1, screen.Calendar1,
                             QStringLiteral("TForm_VendorExpense."));
    });
}

TEST_F(ExpenseScreen, AnExpenseIsTypedPostedAndPrintedAsAReceipt) {
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        ScriptedAnswers answers;
        // The newest session first; its line total in the footer from the start.
        EXPECT_EQ(expenses().fieldByName("vndr_exp_key").asString(), "CK-0720");
        EXPECT_EQ(screen.wwDBGrid_OrderItems->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
        EXPECT_EQ(screen.wwDBGrid_Order->model()->headerData(0, Qt::Horizontal).toString(),
                  "Session");

        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
        EXPECT_EQ(expenses().state(), pd::DataSetState::dsInsert);
        expenses().fieldByName("vndr_exp_key").setAsString("CK-1204");
        expenses().fieldByName("vndr_exp_session").setAsString("Autumn Fiber Festival 2024");
        expenses().fieldByName("vndr_exp_date").setAsDateTime(QDate(2024, 12, 4).startOfDay());
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
        lines.fieldByName("proxy_item_description").setAsString("Table linens");
        lines.fieldByName("proxy_item_count").setAsFloat(1);
        // Add without a price refuses and keeps the line.
        try {
            screen.BitBtn_Add->click();
            ADD_FAILURE() << "a line without a price was posted";
        } catch (const pavilo::Exception& error) {
            EXPECT_EQ(error.message(), "Price cannot be blank.");
        }
        EXPECT_EQ(lines.state(), pd::DataSetState::dsInsert);
        lines.fieldByName("proxy_item_price").setAsFloat(12.50);
        EXPECT_EQ(screen.wwDBGrid_OrderItems->columnFooter("PROXY_CALC_EXTENDED"), "12.50");
        QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
        // Delete on the new, empty line drops only that line.
        QTest::mouseClick(screen.BitBtn_Delete, Qt::LeftButton);
        EXPECT_EQ(lines.recordCount(), 1);

        typeInto(screen.wwDBEdit_PayCash, "10");
        typeInto(screen.wwDBEdit_PayOther, "2.50");
        screen.wwDBEdit_PayCash->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(screen.wwDBEdit_PayTotalAmt->text(), "12.50");
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(expenses().state(), pd::DataSetState::dsBrowse);
        EXPECT_FALSE(screen.fcLabel_ModifiedStamp->text().isEmpty());

        // The receipt of the new expense.
        ASSERT_TRUE(screen.BitBtn_ExpenseReceipt->isEnabled());
        QTest::mouseClick(screen.BitBtn_ExpenseReceipt, Qt::LeftButton);
        expectEveryReportingCopyEmpty();
    });
    const auto stored = store.storedRows("VENDOR_EXPENSE", "vndr_exp_key", "CK-1204");
    ASSERT_EQ(stored.size(), 1);
    const auto money = [&](const char* field) {
        return stored.first().value(QLatin1String(field)).value<pavilo::Currency>();
    };
    EXPECT_EQ(money("vndr_exp_paid_credit_amt"), pavilo::Currency());
    EXPECT_FALSE(stored.first().value("vndr_exp_paid_credit_amt").isNull());
    EXPECT_EQ(money("vndr_exp_paid_amt"), *pavilo::Currency::fromString("12.50"));

    ASSERT_TRUE(QFile::exists(pdfFile));
    const QString page = output.pageText();
    for (const char* expected :
         {"Expense Receipt", "Session: Autumn Fiber Festival 2024", "Expense No. CK-1204",
          "Vendor:", "Copper Kettle Catering", "118 West Exchange Street", "Spring Lake MI",
          "Table linens", "12.50", "10.00", "2.50"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                  << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Sold to:")));
    // The page as a picture: something is drawn on it.
    QProcess picture;
    const QString prefix = sandboxPath() + QStringLiteral("/expense-receipt");
    picture.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                   QStringLiteral("-singlefile"), pdfFile, prefix});
    ASSERT_TRUE(picture.waitForFinished(30000));
    const QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
}

// A count changed in its cell moves the footer before the line is posted; Escape drops the
// line's edit and the footer goes back with it.
TEST_F(ExpenseScreen, TheFooterGoesBackWhenTheLineEditIsCancelled) {
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        ASSERT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
        // The one line: 42 box lunches at 11.25.
        typeCell(grid, 0, grid->columnOfField("proxy_item_count"), "43");
        ASSERT_EQ(lines.state(), pd::DataSetState::dsEdit);
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "483.75");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Escape);
        ASSERT_EQ(lines.state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
    });
}

// A new expense begun and cancelled: the screen is back on the expense it stood on, and the
// footer shows that expense's lines again.
TEST_F(ExpenseScreen, TheFooterComesBackWithTheExpenseWhenANewOneIsCancelled) {
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        ASSERT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "0.00");
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
        ASSERT_EQ(expenses().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
    });
}

// The largest figure each box, footer and cell can hold is shown whole on each desktop: a
// payment and the paid total at either end of what the stores keep, a line's count and price
// as the masks take them, its amount and the lines' sum.
TEST_F(ExpenseScreen, TheLargestFiguresShowWhole) {
    for (const char* name : FigureDesktops) {
        SCOPED_TRACE(name);
        const DesktopLocale desktop{QLocale(QString::fromLatin1(name))};
        onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
            clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
            expenses().fieldByName("vndr_exp_key").setAsString("CK-1205");
            expenses().fieldByName("vndr_exp_session").setAsString("Autumn Fiber Festival 2024");
            pd::MemTable& lines =
                DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
            pw::DBGrid& grid = *screen.wwDBGrid_OrderItems;
            struct Line {
                const char* description;
                const char* count;
                const char* price;
                const char* shownPrice;
                const char* shownAmount;
                const char* shownSum;
            };
            for (const Line& line :
                 {Line{"Tent", "1", "9999999.99", "9999999.99", "9999999.99", "9999999.99"},
                  Line{"Chairs", "9999999", "9000", "9000.00", "89999991000.00",
                       "90009990999.99"}}) {
                SCOPED_TRACE(line.description);
                QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
                lines.fieldByName("proxy_item_description").setAsString(line.description);
                lines.fieldByName("proxy_item_count").setAsString(line.count);
                lines.fieldByName("proxy_item_price").setAsString(line.price);
                expectCellShowsWhole(grid, "proxy_item_count", QString::fromLatin1(line.count));
                expectCellShowsWhole(grid, "proxy_item_price", asShown(line.shownPrice));
                expectCellShowsWhole(grid, "proxy_calc_extended", asShown(line.shownAmount));
                expectFooterShowsWhole(grid, "proxy_calc_extended", asShown(line.shownSum));
            }
            expectPaymentsShowWhole(
                expenses(),
                {screen.wwDBEdit_PayCash, screen.wwDBEdit_PayCredit, screen.wwDBEdit_PayOther},
                *screen.wwDBEdit_PayTotalAmt);
        });
    }
}

// Bounds before sums: an expense's lines keep the registration's bound. A count and price whose
// line, or whose line with the others (472.50 here), lies beyond what the stores keep is
// refused with the range message as the price leaves its cell, or as Post settles the cell
// still being typed, before the pay question; the footer never counts it and nothing is
// stored. A line just within the bound is taken.
TEST_F(ExpenseScreen, ALineBeyondTheBoundIsRefusedBeforeTheFooterOrThePayQuestionCountIt) {
    const QString beyond = QStringLiteral("Amount must lie between -99,999,999,999.99 and "
                                          "99,999,999,999.99, also summed over the lines.");
    const struct {
        const char* count;
        const char* price;
        bool posted; // the price cell not left: Post settles it
        bool refused;
        const char* footer;
    } cases[] = {
        {"10000", "9999999.99", false, true, "472.50"},
        {"10000", "9999999.99", true, true, "472.50"},
        {"9999999", "9999999.99", false, true, "472.50"},
        {"10000", "9999999.94", false, false, "99999999872.50"},
    };
    const auto before = store.storedRows("VENDOR_EXPENSE_DETAIL");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " x " + c.price + (c.posted ? " posted" : ""));
        onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
            pd::MemTable& lines =
                DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
            pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
            QLabel* statusLine = screen.fcStatusBar1->Panel_Status_MainText;
            QTest::mouseClick(screen.BitBtn_Add, Qt::LeftButton);
            lines.fieldByName("proxy_item_description").setAsString("Tents");
            const int row = grid->currentIndex().row();
            EXPECT_EQ(
                enterIntoCell(grid, row, "proxy_item_count", statusLine, {c.count, false}).said,
                QStringList());
            ScriptedAnswers answers;
            answers.answer(Button::Cancel);
            QStringList said;
            if (c.posted) {
                typeCellAndStay(grid, row, grid->columnOfField("proxy_item_price"), c.price);
                said << failureOf([&] {
                    clickWithoutTakingTheFocus(
                        screen.DBNavigator1->button(pw::NavigateButton::Post));
                    QApplication::processEvents();
                });
                said.removeAll(QStringLiteral("(done)"));
                EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
            } else {
                said =
                    enterIntoCell(grid, row, "proxy_item_price", statusLine, {c.price, false}).said;
            }
            EXPECT_EQ(said, c.refused ? QStringList{beyond} : QStringList());
            EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), c.footer);
        });
    }
    EXPECT_EQ(store.storedRows("VENDOR_EXPENSE_DETAIL"), before);
}

TEST_F(ExpenseScreen, AReceiptOfAVendorWithoutExpensesPrintsNothingAndLeavesNothingFilled) {
    whileShown<TForm_Vendor>(
        Form_Vendor, [] { ScreenOpenerFor("Action_FormVendor")(); },
        [](TForm_Vendor&) {
            vendors().insert();
            vendors().fieldByName("vndr_business_name").setAsString("Bright Lights");
            vendors().post();
        });
    onTheExpenseScreen(9, [&](TForm_VendorExpense& screen) {
        EXPECT_TRUE(expenses().isEmpty());
        ASSERT_TRUE(screen.BitBtn_ExpenseReceipt->isEnabled());
        QTest::mouseClick(screen.BitBtn_ExpenseReceipt, Qt::LeftButton);
        expectEveryReportingCopyEmpty();
        // After an insert cancelled back to the empty list the button is disabled.
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
        clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
        EXPECT_FALSE(screen.BitBtn_ExpenseReceipt->isEnabled());
    });
    EXPECT_FALSE(QFile::exists(pdfFile));
}

// The expense screen on each store the posts are checked in.
class ExpenseScreenStores : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
    void TearDown() override { store.reset(); }

    // What the store holds of a field of expense CK-0720, or of its line with the description;
    // a server holds a post at once, the briefcase files are written when the screen closes,
    // so there the rows as posted are read.
    QString stored(const QString& field, const QString& line = QString()) const {
        pd::ClientDataSet& table =
            line.isEmpty() ? expenses() : DataModule_VENDOREXPENSEDETAIL->ClientDataSet();
        if (!store->serverWork()) {
            if (!line.isEmpty())
                EXPECT_TRUE(table.locate("vndr_exp_det_item_description", line));
            return storedDecimal(table.fieldByName(field).value());
        }
        for (const QVariantMap& row :
             store->storedRows(line.isEmpty() ? "VENDOR_EXPENSE" : "VENDOR_EXPENSE_DETAIL",
                               "vndr_exp_key", QStringLiteral("CK-0720")))
            if (line.isEmpty() || row.value("vndr_exp_det_item_description").toString() == line)
                return storedDecimal(row.value(field));
        return QString();
    }
    // Every table an expense writes to, as stored.
    QList<QList<QVariantMap>> storedTables() const {
        return {store->storedRows("VENDOR_EXPENSE"), store->storedRows("VENDOR_EXPENSE_DETAIL")};
    }

    std::unique_ptr<MemberStore> store;
};

// Each amount typed or pasted into the payments and into a line's count and price, left with
// Tab: what the box shows is what the store holds after the post, and each box said why,
// naming itself, whenever it did not take what was typed. The price takes cents as it keeps
// them, the count a whole number as the amount counts it: a decimal more is refused as it is
// typed, never by a box after the cell is left. Count and price go into two lines, so no
// line's amount passes the bound.
TEST_P(ExpenseScreenStores, WhatEachMoneyBoxShowsIsWhatIsStoredAndEveryRefusalIsSaid) {
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        ASSERT_EQ(expenses().fieldByName("vndr_exp_key").asString(), "CK-0720");
        pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
        lines.append();
        lines.fieldByName("proxy_item_description").setAsString("Napkins");
        lines.fieldByName("proxy_item_count").setAsString("1");
        lines.fieldByName("proxy_item_price").setAsString("2");
        lines.post();
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const QString cents = QStringLiteral("1.25");
        const QList<MoneyTarget> targets = {
            {MoneyBox::Mask7x2, "vndr_exp_paid_cash_amt", screen.wwDBEdit_PayCash, cents},
            {MoneyBox::Mask7x2, "vndr_exp_paid_credit_amt", screen.wwDBEdit_PayCredit, cents},
            {MoneyBox::Mask7x2, "vndr_exp_paid_other_amt", screen.wwDBEdit_PayOther, cents},
            {MoneyBox::WholeCount7,
             "vndr_exp_det_item_count",
             nullptr,
             {},
             grid,
             "proxy_item_description",
             "Box lunches",
             "proxy_item_count"},
            {MoneyBox::Mask7x2,
             "vndr_exp_det_item_price",
             nullptr,
             {},
             grid,
             "proxy_item_description",
             "Napkins",
             "proxy_item_price"}};
        const auto post = [&] {
            ScriptedAnswers payQuestion;
            payQuestion.answer(Button::Ok);
            clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
            ASSERT_EQ(expenses().state(), pd::DataSetState::dsBrowse);
        };
        expectEveryEntryStoredAsShown(targets, screen.fcStatusBar1->Panel_Status_MainText, {}, post,
                                      [&](const MoneyTarget& t) {
                                          return stored(t.storedField, t.grid ? t.key : QString());
                                      });
    });
}

// A price typed into a line and not left: Post, Cancel and the close each settle the cell
// first, also when the click takes no focus from it. The post sees the new sum of the lines
// and asks the pay question (Cancel keeps everything pending, nothing stored); the cancel and
// the close leave every table as it was.
TEST_P(ExpenseScreenStores, PostCancelAndCloseSettleTheCellStillBeingTyped) {
    const auto before = storedTables();
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        ASSERT_EQ(expenses().fieldByName("vndr_exp_key").asString(), "CK-0720");
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const int price = grid->columnOfField("proxy_item_price");
        const CellStillBeingTyped typing{
            screen.DBNavigator1,
            grid,
            rowOf(grid, "proxy_item_description", "Box lunches"),
            price,
            "12.00",
            price,
            "13",
            "The Paid Total and the total for the accumulated items do not match.  Continue "
            "anyway?",
            [&] { EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "504.00"); },
            [&](const QStringList&) {
                EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
            }};
        expectPostCancelAndCloseSettle(
            screen, expenses(), typing, [&] { return storedTables(); }, before);
    });
    EXPECT_EQ(storedTables(), before);
}

// A price typed with a decimal more than the line keeps: the cell refuses that key as it is
// typed, so what it holds is what the line can keep. Typed and not left, Cancel closes the cell
// unwritten; left with Tab, the cell's price reaches the line, no refusal waits, and Cancel
// drops the edit.
TEST_P(ExpenseScreenStores, CancelThrowsAwayAPriceStillBeingTyped) {
    const auto before = storedTables();
    onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
        ASSERT_EQ(expenses().fieldByName("vndr_exp_key").asString(), "CK-0720");
        pw::DBGrid* grid = screen.wwDBGrid_OrderItems;
        const int price = grid->columnOfField("proxy_item_price");
        const int row = rowOf(grid, "proxy_item_description", "Box lunches");
        const QString shownPrice = grid->model()->index(row, price).data().toString();
        const auto cancel = [&] {
            return failureOf([&] {
                clickWithoutTakingTheFocus(screen.DBNavigator1->button(pw::NavigateButton::Cancel));
            });
        };

        typeCellAndStay(grid, row, price, "1.234");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), "1.23");
        EXPECT_EQ(cancel(), "(done)");
        EXPECT_EQ(expenses().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(grid->model()->index(row, price).data().toString(), shownPrice);
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");

        // Left with Tab: the price the cell held reaches the line; nothing is refused.
        typeCellAndStay(grid, row, price, "1.234");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(grid->dataModel()->refusalPending());
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "51.66");
        EXPECT_EQ(cancel(), "(done)");
        EXPECT_EQ(expenses().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(failureOf([] { QApplication::processEvents(); }), "(done)");
        EXPECT_EQ(grid->columnFooter("PROXY_CALC_EXTENDED"), "472.50");
    });
    EXPECT_EQ(storedTables(), before);
}

// Dates typed into the expense Date cell under a desktop's locale, read as the start-up reads
// it: the short date order with a four-digit year, the ISO form, and two-digit years within 50
// years of today (never a hundred years off for a show next year); a refusal says the form a
// date is typed in. Each date taken is stored as meant, and the grid, the delete question and
// the receipt show it in a form that is typed back as the same date.
TEST_P(ExpenseScreenStores, ADateIsStoredAsMeantAndEveryPlaceShowingItReadsBackTheSame) {
    const pavilo::dates::FixedToday today(QDate(2026, 3, 1));
    ReceiptToPdf output{QStringLiteral("expense-dates.pdf")};
    constexpr size_t entries = 6;
    const char* const typed[entries] = {"12/31/25",   "2/29/24",    "10/3/2024",
                                        "2026-12-17", "12/17/2026", "1/5/27"};
    const struct {
        QLocale locale;
        const char* form;
        QDate read[entries]; // no date: refused
    } desktops[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates),
         "mm/dd/yyyy",
         {QDate(2025, 12, 31), QDate(2024, 2, 29), QDate(2024, 10, 3), QDate(2026, 12, 17),
          QDate(2026, 12, 17), QDate(2027, 1, 5)}},
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         "dd/mm/yyyy",
         {QDate(), QDate(), QDate(2024, 3, 10), QDate(2026, 12, 17), QDate(), QDate(2027, 5, 1)}},
        {QLocale::c(),
         "dd/mm/yyyy",
         {QDate(), QDate(), QDate(2024, 3, 10), QDate(2026, 12, 17), QDate(), QDate(2027, 5, 1)}},
    };
    const QString session = QStringLiteral("Autumn Fiber Festival 2024");
    const auto readBack = [](const QString& shown) {
        return pavilo::dates::readShortDate(shown, pavilo::dates::today());
    };
    QList<std::pair<QString, QDate>> taken;
    for (size_t d = 0; d < std::size(desktops); ++d) {
        const DesktopLocale desktop(desktops[d].locale);
        SCOPED_TRACE(desktops[d].locale.name().toStdString());
        onTheExpenseScreen(6, [&](TForm_VendorExpense& screen) {
            pw::DBGrid* grid = screen.wwDBGrid_Order;
            const int dates = grid->columnOfField("vndr_exp_date");
            for (size_t i = 0; i < entries; ++i) {
                SCOPED_TRACE(typed[i]);
                const QDate meant = desktops[d].read[i];
                const QString key = QStringLiteral("D%1-%2").arg(d).arg(i);
                clickNavigator(screen.DBNavigator1, pw::NavigateButton::Insert);
                expenses().fieldByName("vndr_exp_key").setAsString(key);
                expenses().fieldByName("vndr_exp_session").setAsString(session);
                const QString said = failureOf([&] {
                    typeCell(grid, grid->currentIndex().row(), dates, QString::fromLatin1(typed[i]),
                             Qt::Key_Tab);
                    QApplication::processEvents();
                });
                if (!meant.isValid()) {
                    EXPECT_EQ(said, QStringLiteral("'%1' is not a valid date for field 'Date'; "
                                                   "type it as %2")
                                        .arg(QString::fromLatin1(typed[i]),
                                             QString::fromLatin1(desktops[d].form)));
                    EXPECT_TRUE(expenses().fieldByName("vndr_exp_date").isNull());
                    clickNavigator(screen.DBNavigator1, pw::NavigateButton::Cancel);
                    continue;
                }
                EXPECT_EQ(said, "(done)");
                ScriptedAnswers answers;
                clickNavigator(screen.DBNavigator1, pw::NavigateButton::Post);
                ASSERT_EQ(expenses().state(), pd::DataSetState::dsBrowse)
                    << answers.texts().join('|').toStdString();
                EXPECT_EQ(expenses().fieldByName("vndr_exp_date").asDate(), meant);
                taken.append({key, meant});

                const int row = rowOf(grid, "vndr_exp_key", key);
                EXPECT_EQ(readBack(grid->model()->index(row, dates).data().toString()), meant);

                answers.answer(Button::Cancel);
                clickNavigator(screen.DBNavigator1, pw::NavigateButton::Delete);
                ASSERT_EQ(answers.texts().size(), 1);
                const QStringList quoted = answers.texts().first().split(QLatin1Char('"'));
                ASSERT_EQ(quoted.size(), 7) << answers.texts().first().toStdString();
                EXPECT_EQ(readBack(quoted[3]), meant) << quoted[3].toStdString();
                EXPECT_TRUE(expenses().locate("vndr_exp_key", key)) << "kept: Cancel";

                QTest::mouseClick(screen.BitBtn_ExpenseReceipt, Qt::LeftButton);
                const QRegularExpressionMatch printed =
                    QRegularExpression(QStringLiteral("Expense No\\. %1\\s+(\\S+)").arg(key))
                        .match(output.pageText());
                ASSERT_TRUE(printed.hasMatch());
                EXPECT_EQ(readBack(printed.captured(1)), meant)
                    << printed.captured(1).toStdString();
            }
        });
    }
    for (const auto& [key, meant] : taken) {
        const QList<QVariantMap> stored = store->storedRows("VENDOR_EXPENSE", "vndr_exp_key", key);
        ASSERT_EQ(stored.size(), 1) << key.toStdString();
        EXPECT_EQ(stored.first().value("vndr_exp_date").toDate(), meant) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ExpenseScreenStores,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace

TEST_F(ExpenseScreen, EveryBoxAndEveryItemColumnLieInsideTheWindow) {
    onTheExpenseScreen(6, [](TForm_VendorExpense& screen) { expectBoxesAndGridsInside(screen); });
}
