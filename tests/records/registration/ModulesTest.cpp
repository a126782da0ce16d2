// The registration modules on every store: the totals exactly on Currency (the worked
// example), the pay question, the stamps, the write-back of the lines in description order
// (only what differs), the delete with its lines and user fields as one write, the largest
// amount, the member delete guard, the session-wise reporting fill, and the mends (a copy
// that cannot be read whole is never written back; a damaged briefcase file leaves every file
// as it was).
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/MemberTestStore.h"
#include "records/OpenScreens.h"
#include "records/StepFailure.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/money/MoneyTotals.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/registration/RegistrationModules.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::Currency;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// The registration rows of the order module, which the tests type into and read back.
pd::ClientDataSet& registrations() {
    return DataModule_CUSTOMERORDER->ClientDataSet_CustomerOrder;
}
// The in-memory copy of the current registration's lines. Tests type lines here; the stored detail
// rows change only when the registration is posted.
pd::MemTable& lineCopy() {
    return DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
}

Currency money(const char* text) {
    return *Currency::fromString(QString::fromLatin1(text));
}

// A stored amount as the store gives it back (a double on SQLite, exact text elsewhere).
Currency stored(const QVariant& value) {
    if (value.canConvert<Currency>() && value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    return Currency::fromString(value.toString()).value_or(Currency::fromRaw(-1));
}

Currency amount(const char* field) {
    return registrations().fieldByName(QString::fromLatin1(field)).asCurrency();
}

// Goes through setAsString, so the field's parsing and bound checks run just as for typed text,
// and their refusals arrive as exceptions.
void setText(pd::DataSet& dataSet, const char* field, const QString& text) {
    dataSet.fieldByName(QString::fromLatin1(field)).setAsString(text);
}

// If the post throws, for example on a duplicate description, the appended row stays pending in
// the copy, and the caller must cancel it.
void addLine(const QString& description, const char* price, int count) {
    lineCopy().append();
    setText(lineCopy(), "proxy_description", description);
    setText(lineCopy(), "proxy_price", QString::fromLatin1(price));
    lineCopy().fieldByName(QStringLiteral("proxy_count")).setAsInteger(count);
    lineCopy().post();
}

// The worked example, typed into a new registration of the member.
void typeWorkedExample() {
    // The session carries leading and trailing spaces so the post's trimming can be checked.
    // Workshop (2 x 12.50 = 25.00) is typed before Banquet (3 x 4.3333 = 13.00), and the sum of
    // 38.00 matches the first totals case of the money rules.
    registrations().append();
    setText(registrations(), "cstmr_ord_session", QStringLiteral("  Spring Quilt Show 2024 "));
    addLine(QStringLiteral("Workshop"), "12.50", 2);
    addLine(QStringLiteral("Banquet"), "4.3333", 3);
    setText(registrations(), "cstmr_ord_discnt_prcnt", QStringLiteral("10"));
    setText(registrations(), "cstmr_ord_sale_tax_prcnt", QStringLiteral("8"));
    setText(registrations(), "cstmr_ord_shipping_amt", QStringLiteral("5.00"));
}

// Sorted by line key because the order in which storedRows returns rows is not relied on.
QList<QVariantMap> storedLines(const MemberStore& store, int registration) {
    QList<QVariantMap> lines =
        store.storedRows(QStringLiteral("CUSTOMER_ORDER_DETAIL"), "cstmr_ord_key", registration);
    std::sort(lines.begin(), lines.end(), [](const QVariantMap& a, const QVariantMap& b) {
        return a.value("cstmr_ord_det_key").toInt() < b.value("cstmr_ord_det_key").toInt();
    });
    return lines;
}

// Every test gets a fresh demonstration store of its parameter kind, or is skipped when that store
// is not available.
class Registrations : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

TEST_P(Registrations, TheWorkedExampleIsComputedExactlyStoredInDescriptionOrderAndReadBackExactly) {
    int key = 0;
    {
        // Opens the screen on the member keyed 2, which the stored row's cstmr_key confirms below.
        RegistrationScreen screen(2);
        ScriptedAnswers answers;
        typeWorkedExample();
        EXPECT_EQ(DataModule_CUSTOMERORDERDETAIL->GetWorkingAmountSumAsStr(), "38.00");
        // The copy refuses a second line with the same description. The refused append stays
        // pending, which is why the copy is cancelled next.
        EXPECT_EQ(failureOf([] { addLine(QStringLiteral("Banquet"), "1.00", 1); }),
                  "Duplicate index value. Operation aborted.");
        lineCopy().cancel();
        // 10% of 38.00 is 3.8000. 8% of the remaining 34.20 is 2.7360. The total is 34.20 + 2.736
        // + 5.00 = 41.936, taken to 41.94.
        EXPECT_EQ(amount("cstmr_ord_discnt_amt"), money("3.8000"));
        EXPECT_EQ(amount("cstmr_ord_sale_tax_amt"), money("2.7360"));
        EXPECT_EQ(amount("cstmr_ord_total_amt"), money("41.94"));
        setText(registrations(), "cstmr_ord_paid_cash_amt", QStringLiteral("40.00"));
        setText(registrations(), "cstmr_ord_paid_credit_amt", QStringLiteral("1.94"));
        // The paid amount is computed as cash plus credit: 40.00 + 1.94 = 41.94. Because it equals
        // the total, the post below asks nothing.
        EXPECT_EQ(amount("cstmr_ord_paid_amt"), money("41.94"));
        registrations().post();
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        key = registrations().fieldByName("cstmr_ord_key").asInteger();
        EXPECT_EQ(registrations().fieldByName("cstmr_ord_session").asString(),
                  "Spring Quilt Show 2024");
        EXPECT_EQ(amount("cstmr_ord_paid_other_amt"), Currency()); // blank payments become 0
    }
    // Restarting the store drops everything the modules held, so what follows is read from the
    // store itself.
    store->restart();

    // Read through a second connection on a server, from the file otherwise.
    const auto rows = store->storedRows(QStringLiteral("CUSTOMER_ORDER"), "cstmr_ord_key", key);
    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& r = rows.front();
    EXPECT_EQ(r.value("cstmr_key").toInt(), 2);
    const std::pair<const char*, const char*> amounts[] = {
        {"cstmr_ord_discnt_prcnt", "10"},     {"cstmr_ord_discnt_amt", "3.8000"},
        {"cstmr_ord_sale_tax_prcnt", "8"},    {"cstmr_ord_sale_tax_amt", "2.7360"},
        {"cstmr_ord_shipping_amt", "5.00"},   {"cstmr_ord_total_amt", "41.94"},
        {"cstmr_ord_paid_cash_amt", "40.00"}, {"cstmr_ord_paid_credit_amt", "1.94"},
        {"cstmr_ord_paid_other_amt", "0"},    {"cstmr_ord_paid_amt", "41.94"}};
    // Compared through stored() because SQLite returns these amounts as doubles.
    for (const auto& [field, expected] : amounts)
        EXPECT_EQ(stored(r.value(field)), money(expected)) << field;
    EXPECT_TRUE(r.value("cstmr_ord_date_entry").toDateTime().isValid());
    EXPECT_TRUE(r.value("cstmr_ord_date_modify").toDateTime().isValid());

    const QList<QVariantMap> lines = storedLines(*store, key);
    ASSERT_EQ(lines.size(), 2);
    // The lines are keyed by description order, not typing order: Banquet gets 0 even though it
    // was typed second.
    EXPECT_EQ(lines[0].value("cstmr_ord_det_key").toInt(), 0);
    EXPECT_EQ(lines[0].value("cstmr_ord_det_description").toString(), "Banquet");
    EXPECT_EQ(stored(lines[0].value("cstmr_ord_det_price")), money("4.3333"));
    EXPECT_EQ(lines[0].value("cstmr_ord_det_count").toInt(), 3);
    EXPECT_EQ(lines[1].value("cstmr_ord_det_key").toInt(), 1);
    EXPECT_EQ(lines[1].value("cstmr_ord_det_description").toString(), "Workshop");
    EXPECT_EQ(stored(lines[1].value("cstmr_ord_det_price")), money("12.50"));
    EXPECT_EQ(lines[0].value("cstmr_key").toInt(), 2);
}

TEST_P(Registrations, ADifferingPayTotalAsksAndCancelKeepsTheEditWithEverythingPending) {
    RegistrationScreen screen(2);
    typeWorkedExample();
    // A payment of 41.93 against a total of 41.94 makes the post ask the pay question.
    setText(registrations(), "cstmr_ord_paid_cash_amt", QStringLiteral("41.93"));
    lineCopy().append(); // a line still being typed stays pending in the copy
    setText(lineCopy(), "proxy_description", QStringLiteral("Raffle"));
    {
        ScriptedAnswers answers;
        answers.answer(Button::Cancel);
        // Cancel on the question abandons the post. Both the registration and the copy stay in
        // insert, and nothing is lost.
        EXPECT_EQ(failureOf([] { registrations().post(); }), "(aborted)");
        EXPECT_EQ(answers.texts(),
                  (QStringList{"The Pay Total and the total for the Registration do not match.  "
                               "Continue anyway?"}));
        EXPECT_EQ(registrations().state(), pd::DataSetState::dsInsert);
        EXPECT_EQ(lineCopy().state(), pd::DataSetState::dsInsert);
    }
    // The pending Raffle line is dropped, so the second post, confirmed with Ok, writes only the
    // two typed lines and keeps the differing 41.93.
    lineCopy().cancel();
    {
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        registrations().post();
        EXPECT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(registrations().state(), pd::DataSetState::dsBrowse);
        EXPECT_EQ(amount("cstmr_ord_paid_amt"), money("41.93"));
    }
}

TEST_P(Registrations, AnEditChangesOnlyTheModifyStamp) {
    // An old stamp is set on both dates so that any change to the modify stamp shows as later than
    // it.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        // Outside the screen no rule runs: the stamps are set back as they stand.
        DataModule_CUSTOMERORDER->DataSetOpen();
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 25));
        registrations().edit();
        registrations().fieldByName("cstmr_ord_date_modify").setAsDateTime(old);
        registrations().fieldByName("cstmr_ord_date_entry").setAsDateTime(old);
        registrations().post();
        DataModule_CUSTOMERORDER->DataSetClose();
    }
    {
        RegistrationScreen screen(2);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 25));
        registrations().edit();
        // Editing a non-money field in the screen is enough to make the post renew the modify
        // stamp. The checks after the restart show that the entry stamp keeps the old value.
        setText(registrations(), "cstmr_ord_blob", QStringLiteral("Paid at the door."));
        registrations().post();
    }
    store->restart();
    const auto rows = store->storedRows(QStringLiteral("CUSTOMER_ORDER"), "cstmr_ord_key", 25);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("cstmr_ord_date_entry").toDateTime(), old);
    EXPECT_GT(rows[0].value("cstmr_ord_date_modify").toDateTime(), old);
}

TEST_P(Registrations, TheQuestionsOfCancelAndCloseAndTheBlankSession) {
    RegistrationScreen screen(2);
    registrations().append();
    {
        ScriptedAnswers answers;
        // A post with a blank session is refused with this text.
        EXPECT_EQ(failureOf([] { registrations().post(); }), "Session cannot be blank.");
    }
    {
        ScriptedAnswers answers;
        // The first Cancel answers the close question, which QueryForActiveRecord then reports as
        // false. The second Cancel answers the cancel's own warning and aborts the cancel, so the
        // row stays in insert.
        answers.answer(Button::Cancel).answer(Button::Cancel);
        EXPECT_FALSE(DataModule_CUSTOMERORDER->QueryForActiveRecord());
        EXPECT_EQ(failureOf([] { registrations().cancel(); }), "(aborted)");
        EXPECT_EQ(answers.texts(), (QStringList{"Close without posting modified data?",
                                                "Changes will be lost without posting."}));
        EXPECT_EQ(registrations().state(), pd::DataSetState::dsInsert);
    }
    // The navigator's own cancel, pressed as it takes the focus, asks nothing.
    DataModule_CUSTOMERORDER->NavigatorEnteredFlag = true;
    ScriptedAnswers answers;
    registrations().cancel();
    // The flag is cleared again so that later cancels ask their questions.
    DataModule_CUSTOMERORDER->NavigatorEnteredFlag = false;
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_P(Registrations, ADeleteAsksOnceAndRemovesTheLinesAndUserFieldsWithIt) {
    // In the demonstration show, registration 1 has two lines and two user-field rows. The delete
    // must remove all of them.
    ASSERT_EQ(storedLines(*store, 1).size(), 2);
    ASSERT_EQ(store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 1).size(), 2);
    {
        RegistrationScreen screen(6);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 1));
        ScriptedAnswers answers;
        // Cancel aborts the first delete, and Ok lets the second go through. The same question is
        // asked both times.
        answers.answer(Button::Cancel);
        EXPECT_EQ(failureOf([] { registrations().deleteRecord(); }), "(aborted)");
        answers.answer(Button::Ok);
        registrations().deleteRecord();
        EXPECT_EQ(answers.texts(), (QStringList{"Delete Order 1?", "Delete Order 1?"}));
    }
    store->restart();
    EXPECT_TRUE(store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1).isEmpty());
    EXPECT_TRUE(storedLines(*store, 1).isEmpty());
    EXPECT_TRUE(store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 1).isEmpty());
    // Registration 2's three lines are left alone, so the cascade is limited to the deleted
    // registration's key.
    EXPECT_EQ(storedLines(*store, 2).size(), 3) << "other registrations keep their lines";
}

// On a server the lines, the user fields and the registration go in one transaction: a
// refused delete of the registration (its row was changed behind the module) takes the
// cascade back too.
TEST_P(Registrations, ARefusedDeleteOnAServerKeepsTheLinesAndUserFields) {
    if (!store->serverWork())
        GTEST_SKIP() << "the briefcase files have no second writer";
    {
        RegistrationScreen screen(6);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 1));
        // The row is changed on another connection after the module has read it. The server then
        // refuses the module's delete of its stale row, and the whole transaction rolls back.
        store->execute(QStringLiteral(
            "update CUSTOMER_ORDER set cstmr_ord_terms = 'Net 30' where cstmr_ord_key = 1"));
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        EXPECT_EQ(failureOf([] { registrations().deleteRecord(); }), "(aborted)");
        // Besides the question, at least one more text is shown. Only the question is checked.
        ASSERT_GE(answers.texts().size(), 2);
        EXPECT_EQ(answers.texts().front(), "Delete Order 1?");
        // The tables are read again: the registration and its lines are shown as stored.
        EXPECT_TRUE(registrations().locate("cstmr_ord_key", 1));
        EXPECT_EQ(registrations().fieldByName("cstmr_ord_terms").asString(), "Net 30");
        // After the refusal, the line copy has been read again and holds both stored lines.
        EXPECT_EQ(lineCopy().recordCount(), 2);
    }
    EXPECT_EQ(store->storedRows("CUSTOMER_ORDER", "cstmr_ord_key", 1).size(), 1);
    EXPECT_EQ(storedLines(*store, 1).size(), 2);
    EXPECT_EQ(store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 1).size(), 2);
}

// The registration's post and the rewrite of its lines are one write: when the server
// refuses the registration (changed behind the module), no stored line is lost and the copy
// keeps what was typed.
TEST_P(Registrations, ARefusedPostOnAServerKeepsTheStoredLinesAndTheTypedCopy) {
    if (!store->serverWork())
        GTEST_SKIP() << "the briefcase files have no second writer";
    const QList<QVariantMap> linesBefore = storedLines(*store, 1);
    {
        RegistrationScreen screen(6);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 1));
        store->execute(QStringLiteral(
            "update CUSTOMER_ORDER set cstmr_ord_terms = 'Net 30' where cstmr_ord_key = 1"));
        // A line is added so that the refused post has a changed set of lines to rewrite.
        addLine(QStringLiteral("Raffle Tickets"), "1.00", 5);
        ScriptedAnswers answers;
        answers.answer(Button::Ok); // the pay total now differs from the total
        EXPECT_EQ(failureOf([] { registrations().post(); }), "(aborted)");
        // The failed write leaves the copy untouched: the two stored lines plus the one typed
        // line.
        EXPECT_EQ(lineCopy().recordCount(), 3) << "the copy keeps what was typed";
    }
    const QList<QVariantMap> linesAfter = storedLines(*store, 1);
    // Compared by description in key order, so the check fails if a stored line was replaced or
    // lost.
    ASSERT_EQ(linesAfter.size(), linesBefore.size());
    for (int i = 0; i < linesAfter.size(); ++i)
        EXPECT_EQ(linesAfter[i].value("cstmr_ord_det_description"),
                  linesBefore[i].value("cstmr_ord_det_description"));
}

// Counts the rows a table writes (each delete and each post applied at once), its own steps
// still run.
class WriteCount {
public:
    // The handlers already installed are kept and called after the count, so the module's own
    // after-post and after-delete steps still run. The destructor puts them back.
    explicit WriteCount(pd::DataSet& table)
        : table_(table), afterPost_(table.AfterPost), afterDelete_(table.AfterDelete) {
        table.AfterPost = [this](pd::DataSet& ds) {
            ++writes;
            if (afterPost_)
                afterPost_(ds);
        };
        table.AfterDelete = [this](pd::DataSet& ds) {
            ++writes;
            if (afterDelete_)
                afterDelete_(ds);
        };
    }
    ~WriteCount() {
        table_.AfterPost = afterPost_;
        table_.AfterDelete = afterDelete_;
    }
    // Copying is deleted because the installed handlers capture this object's address. A copy
    // would leave them counting into the original.
    WriteCount(const WriteCount&) = delete;
    WriteCount& operator=(const WriteCount&) = delete;

    int writes = 0;

private:
    pd::DataSet& table_;
    pd::DataSet::Event afterPost_;
    pd::DataSet::Event afterDelete_;
};

// The current registration's stored lines as "key description=count", in key order.
QStringList linesHeld() {
    // Reads the stored detail data set, not the copy, and moves its cursor from first to end.
    pd::ClientDataSet& lines = DataModule_CUSTOMERORDERDETAIL->ClientDataSet_CustomerOrderDetail;
    QStringList held;
    for (lines.first(); !lines.eof(); lines.next())
        held << lines.fieldByName("cstmr_ord_det_key").asString() + ' ' +
                    lines.fieldByName("cstmr_ord_det_description").asString() + '=' +
                    lines.fieldByName("cstmr_ord_det_count").asString();
    return held;
}

// An ASSERT that fails here leaves only this helper, not the test that called it.
void editCopyRow(pd::MemTable& copy, const char* keyField, const char* key, const char* field,
                 const QVariant& value) {
    ASSERT_TRUE(copy.locate(QString::fromLatin1(keyField), QString::fromLatin1(key)));
    copy.edit();
    copy.fieldByName(QString::fromLatin1(field)).setValue(value);
    copy.post();
}

// On the briefcase files a post writes back only the lines and user fields that differ from
// those stored (none when the registration alone changed); on a server, whose rows another
// desktop may have changed, every row is deleted and inserted again. What is stored is the
// copies' rows either way: the lines keyed 0, 1, 2 ... in description order, one user row per
// defined field.
TEST_P(Registrations, APostWritesBackOnlyTheLinesAndUserFieldsThatDiffer) {
    pd::MemTable& userCopy = DataModule_CUSTOMERORDERUSER->kbmMemTable_CustomerOrderUserProxy;
    // On the briefcase files only the differing rows are written. On the servers every stored row
    // is deleted and every copy row is inserted.
    const bool ownFiles = GetParam() == StoreKind::Briefcase;
    const struct {
        const char* name;
        std::function<void()> type;
        // These counts are for the briefcase files. Changing one line's count deletes and inserts
        // that one row, which is 2 writes. A line sorting first shifts every key, so 2 old rows
        // are deleted and 3 are inserted. Removing it again deletes 3 and inserts 2.
        int lineWrites; // rows deleted and inserted on the briefcase files
        int userWrites;
        QStringList lines;
    } cases[] = {
        {"the registration alone",
         [] { setText(registrations(), "cstmr_ord_blob", QStringLiteral("Paid at the door.")); },
         0,
         0,
         {"0 Awards Luncheon=2", "1 Show Admission - 3 Day=1"}},
        {"one line's count",
         [] {
             // The cases run in order on the same registration, so each case starts from what the
             // one before it left. That is why the count of 4 carries into the later cases.
             editCopyRow(lineCopy(), "proxy_description", "Show Admission - 3 Day", "proxy_count",
                         4);
         },
         2,
         0,
         {"0 Awards Luncheon=2", "1 Show Admission - 3 Day=4"}},
        {"one user field",
         [&userCopy] {
             editCopyRow(userCopy, "fieldid", "Referred By", "fieldvalue",
                         QStringLiteral("A friend"));
         },
         0,
         2,
         {"0 Awards Luncheon=2", "1 Show Admission - 3 Day=4"}},
        {"a line sorting first, which moves the others",
         [] { addLine(QStringLiteral("Admission Pin"), "3.00", 1); },
         2 + 3,
         0,
         {"0 Admission Pin=1", "1 Awards Luncheon=2", "2 Show Admission - 3 Day=4"}},
        {"that line removed",
         [] {
             ASSERT_TRUE(lineCopy().locate("proxy_description", "Admission Pin"));
             lineCopy().deleteRecord();
         },
         3 + 2,
         0,
         {"0 Awards Luncheon=2", "1 Show Admission - 3 Day=4"}},
    };
    {
        RegistrationScreen screen(2);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 25));
        WriteCount lineWrites(DataModule_CUSTOMERORDERDETAIL->ClientDataSet_CustomerOrderDetail);
        WriteCount userWrites(DataModule_CUSTOMERORDERUSER->ClientDataSet_CustomerOrderUser);
        // Holds how many lines the previous case left stored. On a server every one of them is
        // deleted before the new lines are inserted.
        int linesStored = 2;
        const int userFieldsStored = 2;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The counters are reset for each case, so every case is checked on its own writes
            // alone.
            lineWrites.writes = userWrites.writes = 0;
            registrations().edit();
            c.type();
            ScriptedAnswers answers;
            answers.answer(Button::Ok); // the pay total may now differ from the total
            registrations().post();
            ASSERT_EQ(registrations().state(), pd::DataSetState::dsBrowse);
            const int lines = static_cast<int>(c.lines.size());
            EXPECT_EQ(lineWrites.writes, ownFiles ? c.lineWrites : linesStored + lines);
            // On a server, both stored user rows are deleted and both are inserted again: 2 x 2 =
            // 4 writes.
            EXPECT_EQ(userWrites.writes, ownFiles ? c.userWrites : 2 * userFieldsStored);
            EXPECT_EQ(linesHeld(), c.lines);
            linesStored = lines;
        }
    }
    // After the restart, the store must hold the last case's two lines with the count of 4, the
    // unchanged Dietary Needs value and the changed Referred By value.
    store->restart();
    const QList<QVariantMap> lines = storedLines(*store, 25);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value("cstmr_ord_det_description").toString(), "Show Admission - 3 Day");
    EXPECT_EQ(lines[1].value("cstmr_ord_det_count").toInt(), 4);
    EXPECT_EQ(lines[1].value("cstmr_key").toInt(), 2);
    QMap<QString, QString> userFields;
    for (const QVariantMap& row : store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 25))
        userFields[row.value("cstmr_ord_user_id_key").toString()] =
            row.value("cstmr_ord_user_value_key").toString();
    EXPECT_EQ(userFields, (QMap<QString, QString>{{"Dietary Needs", "Vegetarian"},
                                                  {"Referred By", "A friend"}}));
}

TEST_P(Registrations, AmountsBeyondTheLargestTheStoresKeepAreRefusedNamingTheField) {
    RegistrationScreen screen(2);
    registrations().append();
    setText(registrations(), "cstmr_ord_session", QStringLiteral("Spring Quilt Show 2024"));
    lineCopy().append();
    setText(lineCopy(), "proxy_description", QStringLiteral("Everything"));
    setText(lineCopy(), "proxy_price", QStringLiteral("9999999.99"));
    // A count that carries the line beyond the bound is refused as it reaches the line, which
    // keeps the count it had: no total ever counts a line it cannot keep.
    EXPECT_TRUE(failureOf([] {
                    // 9,999,999.99 x 999,999,999 overflows, so the count is refused as it is set,
                    // and the field keeps its earlier null.
                    lineCopy().fieldByName("proxy_count").setAsInteger(999999999);
                }).startsWith("Amount must lie between"));
    EXPECT_TRUE(lineCopy().fieldByName("proxy_count").isNull());
    lineCopy().fieldByName("proxy_count").setAsInteger(10000); // 99,999,999,900.00
    lineCopy().post();
    lineCopy().append();
    setText(lineCopy(), "proxy_description", QStringLiteral("More"));
    setText(lineCopy(), "proxy_price", QStringLiteral("100.00"));
    // 99,999,999,900.00 already stored, plus 100.00, makes 100,000,000,000.00, which is one cent
    // past the largest amount. The refusal comes at the count, before the line is posted.
    EXPECT_TRUE(failureOf([] {
                    lineCopy().fieldByName("proxy_count").setAsInteger(1);
                }).startsWith("Amount must lie between"))
        << "the lines' sum stays within the bound too";
    lineCopy().cancel();

    setText(registrations(), "cstmr_ord_shipping_amt", QStringLiteral("500.00"));
    // With no percents, the total is 99,999,999,900.00 + 500.00 = 100,000,000,400.00. It is
    // computed and held even though it lies past the bound.
    EXPECT_EQ(amount("cstmr_ord_total_amt"), money("100000000400.00"));
    // A payment beyond the bound is refused where it is typed, the field keeping its value ...
    EXPECT_TRUE(failureOf([] {
                    setText(registrations(), "cstmr_ord_paid_cash_amt",
                            QStringLiteral("100000000400.00"));
                }).startsWith("'100000000400.00' is not a valid value for field"));
    // The refused payment is not applied, so the paid amount stays 0.
    EXPECT_EQ(amount("cstmr_ord_paid_amt"), money("0"));
    // ... and a total beyond it, computed from amounts within it, by the post, before the pay
    // question is asked.
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    // The bound check on the total runs before the pay question, so the scripted Ok is never used,
    // and the row stays in insert for correction.
    EXPECT_EQ(failureOf([] { registrations().post(); }),
              "Total must lie between -99,999,999,999.99 and 99,999,999,999.99.");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(registrations().state(), pd::DataSetState::dsInsert);
    // With the shipping back at 0 and the payment equal to the total, the post passes.
    setText(registrations(), "cstmr_ord_shipping_amt", QStringLiteral("0"));
    setText(registrations(), "cstmr_ord_paid_cash_amt", QStringLiteral("99999999900.00"));
    registrations().post();
    EXPECT_EQ(amount("cstmr_ord_total_amt"), money("99999999900.00"));
}

TEST_P(Registrations, TheMemberDeleteIsRefusedWhileAMemberHasRegistrations) {
    // Member 6 has registrations and 999 has none. The check leaves the registration data set
    // closed.
    EXPECT_TRUE(DataModule_CUSTOMERORDER->CheckForDependants(6));
    EXPECT_FALSE(DataModule_CUSTOMERORDER->CheckForDependants(999));
    EXPECT_FALSE(registrations().active());
    DataModule_CUSTOMER->DataSetOpen();
    ASSERT_TRUE(DataModule_CUSTOMER->ClientDataSet().locate("cstmr_key", 6));
    ScriptedAnswers answers;
    // The member module's delete runs this dependant check and aborts with a single message.
    EXPECT_EQ(failureOf([] { DataModule_CUSTOMER->ClientDataSet().deleteRecord(); }), "(aborted)");
    EXPECT_EQ(answers.texts(), (QStringList{"Member 6 cannot be deleted because \"Registration\" "
                                            "or \"Auction\" records are based on it."}));
    DataModule_CUSTOMER->DataSetClose();
}

TEST_P(Registrations, TheSessionWiseFillCopiesOneSessionsRegistrationsAndTheirLines) {
    const QString session = QStringLiteral("Spring Quilt Show 2024");
    int expected = 0;
    // Counts the registrations whose session equals the name exactly. The upper-case name below
    // fills nothing, so the match is case-sensitive.
    for (const QVariantMap& r : store->storedRows("CUSTOMER_ORDER"))
        expected += r.value("cstmr_ord_session").toString() == session;
    DataModule_CUSTOMERORDER->PopulateReportingProxySpecial(session);
    EXPECT_EQ(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt.recordCount(), expected);
    DataModule_CUSTOMERORDER->EmptyReportingProxy();
    DataModule_CUSTOMERORDER->PopulateReportingProxySpecial(session.toUpper());
    EXPECT_EQ(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt.recordCount(), 0);
    DataModule_CUSTOMERORDER->EmptyReportingProxy();

    // Mode 0: the current registration; mode 1: from the current one to the end.
    const int all = store->storedRows("CUSTOMER_ORDER").size();
    // Mode 1 gives every stored registration, which shows the cursor stands on the first
    // registration when the fill begins.
    DataModule_CUSTOMERORDER->PopulateReportingProxy(0);
    EXPECT_EQ(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt.recordCount(), 1);
    DataModule_CUSTOMERORDER->EmptyReportingProxy();
    DataModule_CUSTOMERORDER->PopulateReportingProxy(1);
    EXPECT_EQ(DataModule_CUSTOMERORDER->kbmMemTable_CustomerOrderRpt.recordCount(), all);
    DataModule_CUSTOMERORDER->EmptyReportingProxy();

    DataModule_CUSTOMERORDER->PopulateReportingProxySpecial(session);
    // An empty filter after the session-wise fill copies the lines of the registrations just
    // filled. The expected count is computed from the stored session keys.
    DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxySpecial(QString());
    int lines = 0;
    QSet<int> keys;
    for (const QVariantMap& r : store->storedRows("CUSTOMER_ORDER")) {
        if (r.value("cstmr_ord_session").toString() == session)
            keys << r.value("cstmr_ord_key").toInt();
    }
    for (const QVariantMap& l : store->storedRows("CUSTOMER_ORDER_DETAIL"))
        lines += keys.contains(l.value("cstmr_ord_key").toInt());
    EXPECT_EQ(DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt.recordCount(),
              lines);
    // The count report's weights: a weight of 3 triples the count, unselected lines go.
    DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy();
    // The hook returns a weight for the descriptions to keep and nullopt for those to drop, so
    // only weighted lines remain, each with its count multiplied.
    DataModule_CUSTOMERORDERDETAIL->CountSelection =
        [](const QString& description) -> std::optional<QVariant> {
        if (description == QLatin1String("Show Admission - 3 Day"))
            return QVariant(3);
        return std::nullopt;
    };
    DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxySpecialTable(QString());
    pd::MemTable& weighed = DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailRpt;
    ASSERT_GT(weighed.recordCount(), 0);
    for (weighed.first(); !weighed.eof(); weighed.next()) {
        EXPECT_EQ(weighed.fieldByName("cstmr_ord_det_description").asString(),
                  "Show Admission - 3 Day");
        EXPECT_EQ(weighed.fieldByName("cstmr_ord_det_count").asInteger() % 3, 0);
    }
    // The hook and both fills are cleared so that later tests start from empty reports.
    DataModule_CUSTOMERORDERDETAIL->CountSelection = nullptr;
    DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy();
    DataModule_CUSTOMERORDER->EmptyReportingProxy();
    // Filling and emptying the reports leaves the registration data set closed.
    EXPECT_FALSE(registrations().active());
}

TEST_P(Registrations, ACopyThatCannotBeReadWholeIsReportedAndNeverWrittenBack) {
    {
        // A second stored line of registration 1 with a description it already has.
        pd::ClientDataSet& lines = DataModule_CUSTOMERORDERDETAIL->ClientDataSet();
        DataModule_CUSTOMERORDERDETAIL->DataSetOpen();
        lines.append();
        // Written straight through the detail module, without the screen, so the store takes a
        // duplicate description that the copy's unique index cannot hold.
        lines.fieldByName("cstmr_key").setAsInteger(6);
        lines.fieldByName("cstmr_ord_key").setAsInteger(1);
        lines.fieldByName("cstmr_ord_det_key").setAsInteger(7);
        setText(lines, "cstmr_ord_det_description", QStringLiteral("Awards Luncheon"));
        setText(lines, "cstmr_ord_det_price", QStringLiteral("1"));
        lines.fieldByName("cstmr_ord_det_count").setAsInteger(1);
        lines.post();
        DataModule_CUSTOMERORDERDETAIL->DataSetClose();
    }
    ASSERT_EQ(storedLines(*store, 1).size(), 3);
    {
        ScriptedAnswers answers;
        RegistrationScreen screen(6);
        ASSERT_TRUE(registrations().locate("cstmr_ord_key", 1));
        // Opening the screen on registration 1 reports that its lines cannot all be read, and it
        // can report this more than once. Each text shown must be that report.
        ASSERT_FALSE(answers.texts().isEmpty());
        for (const QString& text : answers.texts())
            EXPECT_TRUE(text.startsWith("The lines of registration 1 cannot all"))
                << text.toStdString();
        // After the failed fill, the copy is left out of its populating state, with calculated
        // fields and controls enabled again.
        EXPECT_FALSE(DataModule_CUSTOMERORDERDETAIL->ProxyPopulating());
        EXPECT_TRUE(lineCopy().autoCalcFields);
        EXPECT_FALSE(lineCopy().controlsDisabled());
        registrations().edit();
        setText(registrations(), "cstmr_ord_blob", QStringLiteral("changed"));
        // The post is refused so the partly read copy never replaces the three stored lines.
        EXPECT_TRUE(failureOf([] {
                        registrations().post();
                    }).startsWith("The lines of this registration could not all be read"));
        registrations().cancel();
    }
    EXPECT_EQ(storedLines(*store, 1).size(), 3) << "the stored lines stay as they were";
}

TEST_P(Registrations, ADamagedBriefcaseFileIsNamedAndLeavesEveryModuleClosedAndEveryFileAsItWas) {
    if (store->serverWork())
        GTEST_SKIP() << "briefcase files only";
    // Keeps the bytes of every briefcase file so that each file can be compared, and the damaged
    // one restored, after each try.
    QMap<QString, QByteArray> before;
    for (const QString& name : QDir(ProgramDataPath).entryList({"cds*.xml"}, QDir::Files)) {
        QFile file(ProgramDataPath + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        before.insert(name, file.readAll());
    }
    for (const char* table : {"CUSTOMER_ORDER", "CUSTOMER_ORDER_DETAIL", "CUSTOMER_ORDER_USER"}) {
        SCOPED_TRACE(table);
        const QString name = QStringLiteral("cds%1.xml").arg(QLatin1String(table));
        // The first half of the file is kept, which leaves it unreadable as a whole.
        const QByteArray damaged = before.value(name).left(before.value(name).size() / 2);
        {
            QFile file(ProgramDataPath + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        // The screen globals are set up by hand so that OpenRegistrationModules is called directly
        // and its failure can be caught.
        ActiveScreenCode = ScreenCodeCustomerRegistration;
        QWidget screen;
        Form_CustomerRegistration = &screen;
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMER->ClientDataSet().locate(QStringLiteral("cstmr_key"), 6);
        const QString failure = failureOf([] { OpenRegistrationModules(); });
        // The failure text names the damaged file.
        EXPECT_TRUE(failure.contains(name)) << failure.toStdString();
        // All three registration modules are left closed, including any that had opened before the
        // damaged file was reached.
        for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
                 DataModule_CUSTOMERORDER, DataModule_CUSTOMERORDERDETAIL,
                 DataModule_CUSTOMERORDERUSER})
            EXPECT_FALSE(module->ClientDataSet().active()) << module->objectName().toStdString();
        DataModule_CUSTOMER->DataSetClose();
        Form_CustomerRegistration = nullptr;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            QFile file(ProgramDataPath + it.key());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // No file is rewritten: the damaged one still holds the half, and every other file
            // holds its original bytes.
            EXPECT_EQ(file.readAll(), it.key() == name ? damaged : it.value())
                << it.key().toStdString();
        }
        // The file is restored before the next table's file is damaged, so each try has exactly
        // one damaged file.
        QFile file(ProgramDataPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before.value(name));
    }
}

// Every registration test runs on each store kind and is named after it; a kind that is not
// available is skipped in SetUp.
INSTANTIATE_TEST_SUITE_P(Stores, Registrations,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird, StoreKind::MariaDb),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
