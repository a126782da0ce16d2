// The expense modules: an expense posted with its lines and user fields; the rules of its
// post (blank and changed key fields, blank payments, the totals question); the lines'
// amounts and sums; the delete with its cascade; the reporting copies; and refused writes on
// a server, each taken back whole.
#include "platform/core/DateText.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestStore.h"
#include "records/expense/ExpenseTestModules.h"
#include "records/money/MoneyTotals.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Session of the new expenses, and the session shown in the delete question.
const QString Spring = QStringLiteral("Spring Quilt Show 2024");
// Compared as the exact text the post asks when the paid total differs from the sum of the lines.
const QString MismatchQuestion = QStringLiteral(
    "The Paid Total and the total for the accumulated items do not match.  Continue anyway?");

// A stored number, whether the store gives it as money or as a number.
double number(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDouble();
    return value.toDouble();
}

Currency money(const char* text) {
    // The parse result is dereferenced without a check, so only fixed decimal literals are passed
    // in.
    return *Currency::fromString(QString::fromLatin1(text));
}

void newExpense(OpenExpenses& open, const QString& key, const QString& session, const QDate& date) {
    // Leaves the expense in insert; callers add lines or post it themselves.
    open.expenses().insert();
    open.expenses().fieldByName("vndr_exp_key").setAsString(key);
    open.expenses().fieldByName("vndr_exp_session").setAsString(session);
    open.expenses().fieldByName("vndr_exp_date").setAsDateTime(date.startOfDay());
}

class ExpenseRules : public ::testing::Test {
protected:
    // Built anew for each test, so every test starts from fresh briefcase files with the
    // demonstration show.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

TEST_F(ExpenseRules, LineAmountsCountWholeUnitsAndRoundToEvenCents) {
    struct Case {
        double count;
        double price;
        const char* amount;
    };
    // The count is rounded half to even before the multiply: 2.5 x 10 gives 2 x 10 = 20 and 3.5 x
    // 10 gives 4 x 10 = 40. Cents are then rounded half to even: 0.125 gives 0.12 and 0.375 gives
    // 0.38, while 3 x 0.333 = 0.999 gives 1.
    for (const Case& c : {Case{1, 0.125, "0.12"}, Case{1, 0.375, "0.38"}, Case{2.5, 10, "20"},
                          Case{3.5, 10, "40"}, Case{3, 0.333, "1"}, Case{0, 5, "0"}})
        EXPECT_EQ(TDataModule_VENDOREXPENSEDETAIL::LineAmount(c.count, c.price), money(c.amount))
            << c.count << " x " << c.price;
    // Beyond the largest amount the stores keep: none, and the line is refused.
    EXPECT_FALSE(TDataModule_VENDOREXPENSEDETAIL::LineAmount(1e12, 1e6).has_value());
    OpenExpenses open(5);
    newExpense(open, "SS-98", Spring, QDate(2024, 4, 2));
    // The bound is checked when the line is posted; the line stays in insert, as the next check
    // shows.
    EXPECT_THROW(open.addLine("Gold", 1e12, 1e6), AmountBeyondBound);
    EXPECT_EQ(open.lines().state(), pd::DataSetState::dsInsert);
}

TEST_F(ExpenseRules, AnExpenseIsStoredWithItsLinesInDescriptionOrderAndItsUserFields) {
    {
        OpenExpenses open(5);
        ScriptedAnswers answers;
        // Leading and trailing blanks are trimmed from the key when it is posted, so it is stored
        // as SS-99.
        newExpense(open, "  SS-99 ", Spring, QDate(2024, 4, 2));
        // The amount uses the rounded count, 2 x 10.125 = 20.25, while the stored count keeps 2.5
        // and the price becomes 10.13.
        open.addLine("Tape", 2.5, 10.125, "roll");
        open.addLine("Paint", 1, 0.375);
        open.addLine("Brushes", 3, 0.333);
        // The second line with a description the expense has already is refused.
        open.lines().append();
        open.lines().fieldByName("proxy_item_description").setAsString("Paint");
        open.lines().fieldByName("proxy_item_count").setAsFloat(1);
        open.lines().fieldByName("proxy_item_price").setAsFloat(1);
        EXPECT_THROW(open.lines().post(), pd::KeyViolation);
        // The refused line stays in insert, and cancel drops it, so only three lines count in the
        // sum.
        EXPECT_EQ(open.lines().state(), pd::DataSetState::dsInsert);
        open.lines().cancel();
        // Tape counts 2 (20.25), Paint 0.38, Brushes 3 x 0.333 = 1.00.
        EXPECT_EQ(DataModule_VENDOREXPENSEDETAIL->GetAmountSum(), money("21.63"));
        // The user rows exist before anything is typed; Check No. is stored blank further down.
        ASSERT_TRUE(open.users().locate("fieldid", "Approved By"));
        open.users().edit();
        open.users().fieldByName("fieldvalue").setAsString("Joyce Pell");
        open.users().post();
        open.expenses().fieldByName("vndr_exp_paid_cash_amt").setAsCurrency(money("10"));
        open.expenses().fieldByName("vndr_exp_paid_other_amt").setAsCurrency(money("11.63"));
        // The paid total is cash plus other, 10 + 11.63 = 21.63, equal to the line sum, so the
        // post asks nothing.
        EXPECT_EQ(open.expenses().fieldByName("vndr_exp_paid_amt").asCurrency(), money("21.63"));
        open.expenses().post();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(open.expenses().fieldByName("vndr_exp_key").asString(), "SS-99");
        EXPECT_FALSE(open.expenses().fieldByName("vndr_exp_date_entry").isNull());
    }
    // Reopens the store, so the rows read below are the ones the post wrote.
    store.restart();
    QMap<int, QString> positions;
    QMap<QString, QPair<double, double>> values;
    for (const QVariantMap& row :
         store.storedRows("VENDOR_EXPENSE_DETAIL", "vndr_exp_key", "SS-99")) {
        EXPECT_EQ(row.value("vndr_key").toInt(), 5);
        EXPECT_EQ(row.value("vndr_exp_session").toString(), Spring);
        positions.insert(row.value("vndr_exp_det_key").toInt(),
                         row.value("vndr_exp_det_item_description").toString());
        values.insert(row.value("vndr_exp_det_item_description").toString(),
                      {number(row.value("vndr_exp_det_item_count")),
                       number(row.value("vndr_exp_det_item_price"))});
    }
    // Detail keys are numbered from 0 in description order, not in the order the lines were typed.
    EXPECT_EQ(positions, (QMap<int, QString>{{0, "Brushes"}, {1, "Paint"}, {2, "Tape"}}));
    // Count and price are stored with two decimals; the count keeps its half.
    EXPECT_DOUBLE_EQ(values.value("Tape").first, 2.5);
    EXPECT_DOUBLE_EQ(values.value("Tape").second, 10.13);
    EXPECT_DOUBLE_EQ(values.value("Brushes").second, 0.33);
    const auto expense = store.storedRows("VENDOR_EXPENSE", "vndr_exp_key", "SS-99");
    ASSERT_EQ(expense.size(), 1);
    // Credit was never typed, yet it is stored as 0.
    EXPECT_EQ(number(expense.first().value("vndr_exp_paid_credit_amt")), 0.0);
    EXPECT_EQ(number(expense.first().value("vndr_exp_paid_amt")), 21.63);
    QMap<QString, QString> users;
    for (const QVariantMap& row : store.storedRows("VENDOR_EXPENSE_USER", "vndr_exp_key", "SS-99"))
        users.insert(row.value("vndr_exp_user_id_key").toString(),
                     row.value("vndr_exp_user_value_key").toString());
    EXPECT_EQ(users, (QMap<QString, QString>{{"Approved By", "Joyce Pell"}, {"Check No.", ""}}));
}

TEST_F(ExpenseRules, APostIsRefusedForBlankOrChangedKeysAndAsksWhenTotalsDiffer) {
    OpenExpenses open(5);
    ScriptedAnswers answers;
    // A key of only blanks counts as blank once trimmed.
    newExpense(open, "   ", Spring, QDate(2024, 4, 2));
    try {
        open.expenses().post();
        ADD_FAILURE() << "posted without a reference id";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), "Ref. Id cannot be blank.");
    }
    // The refused post keeps the expense in insert, so the key and a line can still be added.
    open.expenses().fieldByName("vndr_exp_key").setAsString("SS-100");
    open.addLine("Racks", 1, 12.50);
    // Cash 12.49 against a 12.50 line: asked; Cancel keeps the edit.
    open.expenses().fieldByName("vndr_exp_paid_cash_amt").setAsCurrency(money("12.49"));
    // Cancel to the totals question aborts the post without leaving insert.
    answers.answer(Button::Cancel);
    EXPECT_THROW(open.expenses().post(), pd::Abort);
    EXPECT_EQ(answers.texts(), QStringList{MismatchQuestion});
    EXPECT_EQ(open.expenses().state(), pd::DataSetState::dsInsert);
    // Blank credit and other are stored as 0; 12.50 matches the line and asks nothing.
    answers.clear();
    open.expenses().fieldByName("vndr_exp_paid_cash_amt").setAsCurrency(money("12.50"));
    open.expenses().post();
    EXPECT_TRUE(answers.texts().isEmpty());
    // The blank credit becomes a zero amount, not null.
    EXPECT_EQ(open.expenses().fieldByName("vndr_exp_paid_credit_amt").asCurrency(), Currency());
    EXPECT_FALSE(open.expenses().fieldByName("vndr_exp_paid_credit_amt").isNull());

    // A stored expense keeps its date; its notes and amounts may change.
    open.expenses().edit();
    open.expenses().fieldByName("vndr_exp_date").setAsDateTime(QDate(2024, 4, 3).startOfDay());
    EXPECT_THROW(open.expenses().post(), pd::Abort);
    EXPECT_EQ(answers.texts(),
              QStringList{"Cannot change Date because records have already been written to the "
                          "database based on the previous values."});
    // With the date back at its stored value, the change to the notes posts.
    open.expenses().fieldByName("vndr_exp_date").setAsDateTime(QDate(2024, 4, 2).startOfDay());
    open.expenses().fieldByName("vndr_exp_blob").setAsString("Paid at the door");
    open.expenses().post();
    EXPECT_EQ(open.expenses().state(), pd::DataSetState::dsBrowse);
}

TEST_F(ExpenseRules, TheWorkingSumFollowsTheLineBeingTyped) {
    OpenExpenses open(5);
    newExpense(open, "SS-101", Spring, QDate(2024, 4, 2));
    open.addLine("Frames", 1, 12.50);
    open.addLine("Pins", 1, 7.25);
    TDataModule_VENDOREXPENSEDETAIL& lines = *DataModule_VENDOREXPENSEDETAIL;
    // The two posted lines: 12.50 + 7.25 = 19.75.
    EXPECT_EQ(lines.GetWorkingAmountSum(), money("19.75"));
    open.lines().append();
    open.lines().fieldByName("proxy_item_description").setAsString("Tape");
    open.lines().fieldByName("proxy_item_count").setAsFloat(1);
    open.lines().fieldByName("proxy_item_price").setAsFloat(0.25);
    // The unposted Tape line already counts: 19.75 + 0.25 = 20.00.
    EXPECT_EQ(lines.GetWorkingAmountSum(), money("20.00"));
    EXPECT_EQ(lines.GetWorkingAmountSumAsStr(),
              QStringLiteral("20") + QLocale().decimalPoint() + QStringLiteral("00"));
    open.lines().cancel();
    EXPECT_EQ(lines.GetWorkingAmountSum(), money("19.75"));
    ASSERT_TRUE(open.lines().locate("proxy_item_description", "Pins"));
    open.lines().edit();
    // While Pins is being edited, its new price counts: 12.50 + 8.25 = 20.75.
    open.lines().fieldByName("proxy_item_price").setAsFloat(8.25);
    EXPECT_EQ(lines.GetWorkingAmountSum(), money("20.75"));
    open.lines().cancel();
    EXPECT_EQ(lines.GetWorkingAmountSum(), money("19.75"));
    // Pins is still current after the cancel, so deleting it leaves Frames alone at 12.50.
    open.lines().deleteRecord();
    EXPECT_EQ(lines.GetAmountSum(), money("12.50"));
}

TEST_F(ExpenseRules, ADeleteAsksWithTheKeyFieldsAndTakesTheLinesAndUserFields) {
    {
        OpenExpenses open(6);
        ScriptedAnswers answers;
        ASSERT_TRUE(open.expenses().locate("vndr_exp_key", "CK-0412"));
        // Ok confirms the delete question; the question names the session, the short date and the
        // key.
        answers.answer(Button::Ok);
        open.expenses().deleteRecord();
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().first(),
                  QStringLiteral("Delete Reference \"%1\" \"%2\" \"CK-0412\"?")
                      .arg(Spring, pavilo::dates::shortDateText(QDate(2024, 4, 14))));
        // Vendor 6 had three expenses; two remain.
        EXPECT_EQ(open.expenses().recordCount(), 2);
        // The lines and sums follow the expense that is current now.
        EXPECT_EQ(DataModule_VENDOREXPENSEDETAIL->GetWorkingAmountSum(),
                  DataModule_VENDOREXPENSEDETAIL->GetAmountSum());
        // The proxy is filled again from the stored lines of the expense that is now current.
        EXPECT_EQ(open.lines().recordCount(), open.storedLines().recordCount());
    }
    store.restart();
    // After a restart none of the three tables holds a row for the deleted key.
    for (const char* table : {"VENDOR_EXPENSE", "VENDOR_EXPENSE_DETAIL", "VENDOR_EXPENSE_USER"})
        EXPECT_TRUE(store.storedRows(table, "vndr_exp_key", "CK-0412").isEmpty()) << table;
    // The cascade reaches only the deleted key; the lines of another expense of the same vendor
    // stay.
    EXPECT_FALSE(store.storedRows("VENDOR_EXPENSE_DETAIL", "vndr_exp_key", "CK-0720").isEmpty());
}

TEST_F(ExpenseRules, ReportingCopiesHoldTheCurrentExpenseOrEveryExpenseAndLine) {
    {
        OpenExpenses open(6);
        ASSERT_TRUE(open.expenses().locate("vndr_exp_key", "CK-0412"));
        // With the tables open, 0 gives a copy of the current expense alone, one row.
        DataModule_VENDOREXPENSE->PopulateReportingProxy(0, QString());
        // Ordered by detail key, so the first of the two lines has key 0.
        DataModule_VENDOREXPENSEDETAIL->PopulateReportingProxy("vndr_exp_det_key");
        EXPECT_EQ(DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt.recordCount(), 1);
        pd::MemTable& lines = DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt;
        ASSERT_EQ(lines.recordCount(), 2);
        lines.first();
        EXPECT_EQ(lines.fieldByName("vndr_exp_det_key").asInteger(), 0);
        // Emptying the expense copy also leaves the line copy without fields.
        DataModule_VENDOREXPENSE->EmptyReportingProxy();
        EXPECT_EQ(DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt.fieldCount(), 0);
        EXPECT_EQ(lines.fieldCount(), 0);
    }
    // With the tables closed (the expense list): every expense by vendor, every line.
    DataModule_VENDOREXPENSE->PopulateReportingProxy(1, "vndr_key");
    DataModule_VENDOREXPENSEDETAIL->PopulateReportingProxy(QString());
    pd::MemTable& expenses = DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt;
    EXPECT_EQ(expenses.recordCount(), 13);
    expenses.first();
    EXPECT_EQ(expenses.fieldByName("vndr_key").asInteger(), 1);
    EXPECT_EQ(DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt.recordCount(), 22);
    // Drops the expenses of other sessions, 13 down to 3; the same call on the line copy keeps all
    // 22 lines.
    DataModule_VENDOREXPENSE->RptRemoveWhenNotSession("Summer Retreat 2024");
    EXPECT_EQ(expenses.recordCount(), 3);
    DataModule_VENDOREXPENSEDETAIL->RptRemoveWhenNotSession("Summer Retreat 2024");
    EXPECT_EQ(DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailRpt.recordCount(), 22);
    // A session that no expense has leaves the copy empty.
    DataModule_VENDOREXPENSE->RptRemoveWhenNotSession("No such session");
    EXPECT_EQ(expenses.recordCount(), 0);
    // The module is a global, so its copy is emptied before the next test.
    DataModule_VENDOREXPENSE->EmptyReportingProxy();
}

// Refused writes on a server: the delete with its cascade, and the post with the rewrite of
// its lines and user fields, each one transaction.
class RefusedExpenseWrites : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        // The store comes first, since the expense modules read from it when they open.
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        open = std::make_unique<OpenExpenses>(6);
        ASSERT_TRUE(open->expenses().locate("vndr_exp_key", "CK-0412"));
    }
    void TearDown() override {
        // The modules are closed before the store they read from goes.
        open.reset();
        store.reset();
    }
    // A picture of all three tables for vendor 6, taken before a write and compared after it to
    // show that nothing was written.
    QMap<QString, QList<QVariantMap>> storedExpenseRows() const {
        QMap<QString, QList<QVariantMap>> rows;
        for (const char* table : {"VENDOR_EXPENSE", "VENDOR_EXPENSE_DETAIL", "VENDOR_EXPENSE_USER"})
            rows.insert(table, store->storedRows(table, "vndr_key", 6));
        return rows;
    }
    std::unique_ptr<MemberStore> store;
    std::unique_ptr<OpenExpenses> open;
};

TEST_P(RefusedExpenseWrites, ARefusedDeleteLeavesTheExpenseItsLinesAndUserFields) {
    // Another desktop changed the expense behind this one.
    store->execute("UPDATE VENDOR_EXPENSE SET vndr_exp_paid_other_amt = 1208 "
                   "WHERE vndr_key = 6 AND vndr_exp_key = 'CK-0412'");
    // Taken after the outside change, so the comparison sees only what the refused delete might
    // have left.
    const auto before = storedExpenseRows();
    ScriptedAnswers answers;
    // Counts the dialogs shown while a transaction is open; each one must come after the rollback.
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(open->expenses().deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // The first text is the delete question, the second the refusal naming the delete.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts().at(1).contains("Update type: Delete"));
    // Neither the expense nor any of its lines or user fields is gone: the cascade was taken back
    // whole.
    EXPECT_EQ(storedExpenseRows(), before);
    // The open copy also keeps all three expenses and the two lines of CK-0412.
    EXPECT_EQ(open->expenses().recordCount(), 3);
    ASSERT_TRUE(open->expenses().locate("vndr_exp_key", "CK-0412"));
    EXPECT_EQ(open->storedLines().recordCount(), 2);
}

TEST_P(RefusedExpenseWrites, ARefusedRewriteLeavesTheStoredLinesAndKeepsWhatWasTyped) {
    // Another desktop changed a line: its delete in the rewrite meets no row.
    store->execute("UPDATE VENDOR_EXPENSE_DETAIL SET vndr_exp_det_item_price = 17 "
                   "WHERE vndr_key = 6 AND vndr_exp_key = 'CK-0412' AND vndr_exp_det_key = 0");
    const auto before = storedExpenseRows();
    ScriptedAnswers answers;
    // Napkins makes the lines differ from the paid total, so the post asks, and Ok continues.
    answers.answer(Button::Ok); // the totals differ: continue
    DialogsOutsideTransactions watch(answers);
    open->addLine("Napkins", 1, 9.99);
    // Adding a line puts the stored expense into edit.
    EXPECT_EQ(open->expenses().state(), pd::DataSetState::dsEdit);
    EXPECT_THROW(open->expenses().post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // The refusal names the detail table, where the rewrite's delete met no row.
    EXPECT_TRUE(answers.texts().last().contains("VENDOR_EXPENSE_DETAIL"))
        << answers.texts().join('|').toStdString();
    // The expense row is unchanged as well, not only the lines.
    EXPECT_EQ(storedExpenseRows(), before);
    // The two stored lines and the typed Napkins stay in the proxy for another try.
    EXPECT_EQ(open->lines().recordCount(), 3);
    EXPECT_TRUE(open->lines().locate("proxy_item_description", "Napkins"));
}

INSTANTIATE_TEST_SUITE_P(Servers, RefusedExpenseWrites,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
