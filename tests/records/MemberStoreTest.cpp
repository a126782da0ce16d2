// The member module on each store: posts and deletes reach the store at once (the briefcase
// file when the dataset closes), keys come from the counter in sequence, and a member's
// dependent rows go before it.
#include "platform/dialogs/MessageDialogs.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberTestModules.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Reads the whole file. A file that cannot be opened gives an empty array, so a before-and-after
// comparison still works when the briefcase file does not exist yet.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects each row's integer value under the given field (the member key by default) and sorts
// the list, so comparisons do not depend on the order the store returns rows in. A row without the
// field adds 0, since an invalid QVariant converts to 0.
QList<int> keysOf(const QList<QVariantMap>& rows, const char* field = "cstmr_key") {
    QList<int> keys;
    for (const QVariantMap& row : rows)
        keys << row.value(QString::fromLatin1(field)).toInt();
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Each test runs once for every store kind listed in the instantiation at the end of the file.
// SetUp builds fresh modules for each test, so no state carries over between tests.
class MemberOnStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        m = std::make_unique<MemberModules>(GetParam());
    }
    // Separates kinds whose posts show up at once in the stored rows from briefcase work, where
    // rows reach the file only on close. The tests branch on this.
    bool server() const { return m->store.serverWork(); }
    // What the store itself holds in CUSTOMER, as opposed to the rows in the open dataset.
    QList<QVariantMap> members() const { return m->store.storedRows(QStringLiteral("CUSTOMER")); }
    std::unique_ptr<MemberModules> m;
};

// Two inserts take keys 1 and 2 from the counter, and the counter then holds 3. The stored names
// lose their outer spaces ("  Ives & Sons " is stored as "Ives & Sons"). An edit after the inserts
// is also stored.
TEST_P(MemberOnStore, PostsAreStoredAtOnceWithKeysInSequence) {
    m->openScreen();
    // Snapshot taken after the open and before any post, so the briefcase branch can show that
    // posting leaves the file as it was.
    const QByteArray fileBefore = fileBytes(m->store.briefcaseFile(QStringLiteral("CUSTOMER")));
    pd::ClientDataSet& data = m->customer->ClientDataSet_Customer;

    m->postMember(QStringLiteral("  Ives & Sons "), QStringLiteral(" Ives"), QString());
    // A change count of 0 means the post was applied at once instead of being held in the change
    // log.
    EXPECT_EQ(data.fieldByName(QStringLiteral("cstmr_key")).asInteger(), 1);
    EXPECT_EQ(data.changeCount(), 0);
    // A member with an empty business name and last name is still accepted and takes the next key.
    m->postMember(QString(), QString(), QStringLiteral("Ana"));
    EXPECT_EQ(data.fieldByName(QStringLiteral("cstmr_key")).asInteger(), 2);
    // first() lands on the row with key 1, as the check of that row's first name below shows.
    data.first();
    data.edit();
    data.fieldByName(QStringLiteral("cstmr_first_name")).setAsString(QStringLiteral("Paul"));
    data.post();

    if (server()) {
        const QList<QVariantMap> rows = members();
        ASSERT_EQ(keysOf(rows), (QList<int>{1, 2}));
        // Does not assume the stored order of the rows; it picks whichever of the two rows has key
        // 1.
        const QVariantMap first = rows.at(rows.at(0).value("cstmr_key").toInt() == 1 ? 0 : 1);
        EXPECT_EQ(first.value("cstmr_business_name").toString(), QStringLiteral("Ives & Sons"));
        EXPECT_EQ(first.value("cstmr_last_name").toString(), QStringLiteral("Ives"));
        EXPECT_EQ(first.value("cstmr_first_name").toString(), QStringLiteral("Paul"));
    } else {
        // Briefcase work changes the file only when the dataset closes.
        EXPECT_EQ(fileBytes(m->store.briefcaseFile(QStringLiteral("CUSTOMER"))), fileBefore);
    }
    // Closing writes the briefcase file, so from here on every store kind must hold both keys.
    m->closeScreen();
    EXPECT_EQ(keysOf(members()), (QList<int>{1, 2}));
    // A single counter row, whose value 3 is the next key after 1 and 2 were handed out.
    const QList<QVariantMap> counters = m->store.storedRows(QStringLiteral("AUTO_INCREMENT"));
    ASSERT_EQ(counters.size(), 1);
    EXPECT_EQ(counters.first().value("autoincrement_value").toInt(), 3);
}

// restart drops the modules and the store and makes them again over the same data. The counter
// survives, so the third member gets key 3 and not 1 again.
TEST_P(MemberOnStore, KeysContinueAfterARestart) {
    m->openScreen();
    m->postMember(QStringLiteral("One"), QString(), QString());
    m->postMember(QStringLiteral("Two"), QString(), QString());
    // restart closes the screen itself before releasing, so briefcase rows are written first and
    // the count of 2 after reopening holds for every kind.
    m->restart();
    m->openScreen();
    EXPECT_EQ(m->customer->ClientDataSet_Customer.recordCount(), 2);
    m->postMember(QStringLiteral("Three"), QString(), QString());
    EXPECT_EQ(
        m->customer->ClientDataSet_Customer.fieldByName(QStringLiteral("cstmr_key")).asInteger(),
        3);
    m->closeScreen();
    EXPECT_EQ(keysOf(members()), (QList<int>{1, 2, 3}));
}

// Member 1 gets one address, and member 2 gets three addresses of kinds 0, 1 and 2. The delete
// acts on the current member, key 2, and must leave only member 1 and its single address.
TEST_P(MemberOnStore, DeleteRemovesTheMemberAndItsAddresses) {
    m->openScreen();
    m->postMember(QStringLiteral("Keep"), QString(), QString());
    m->postAddress(0, QStringLiteral("Graz"));
    m->postMember(QStringLiteral("Go"), QString(), QString());
    m->postAddress(0, QStringLiteral("Lyon"));
    m->postAddress(1, QStringLiteral("Nantes"));
    m->postAddress(2, QStringLiteral("Oslo"));
    // Cleared so the count of handler lines covers only the delete.
    m->store.clearTrace();

    // The scripted OK answers the delete question, and texts() records the question that was
    // asked.
    ScriptedAnswers answers;
    answers.answer(Button::Ok);
    m->customer->ClientDataSet_Customer.deleteRecord();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Delete Member?")});

    // Row by row first, each delete applied by the address module, except where the
    // InterBase connection's database cascades by itself.
    const int addressDeletes = m->store.traceLines().count(QStringLiteral(
        "BEG    TDataModule_CUSTOMERADDRESS.ClientDataSet_CustomerAddressAfterDelete"));
    // Three addresses give three address-module deletes. InterBase kinds show none, because their
    // database removes the dependent rows itself.
    EXPECT_EQ(addressDeletes, isInterBaseStore(GetParam()) ? 0 : 3);
    if (server()) {
        EXPECT_EQ(keysOf(members()), QList<int>{1});
        // keysOf reads cstmr_key by default, so {1} means the one remaining address belongs to
        // member 1.
        EXPECT_EQ(keysOf(m->store.storedRows(QStringLiteral("CUSTOMER_ADDRESS"))), QList<int>{1});
    }
    // After closing, briefcase work holds the same result as the server kinds.
    m->closeScreen();
    EXPECT_EQ(keysOf(members()), QList<int>{1});
    EXPECT_EQ(keysOf(m->store.storedRows(QStringLiteral("CUSTOMER_ADDRESS"))), QList<int>{1});
}

// Cancel on the question makes deleteRecord throw Abort. The member and its address then stay in
// both the datasets and the store.
TEST_P(MemberOnStore, DeclinedDeleteKeepsEverything) {
    m->openScreen();
    m->postMember(QStringLiteral("Stay"), QString(), QString());
    m->postAddress(0, QStringLiteral("Graz"));
    ScriptedAnswers answers;
    answers.answer(Button::Cancel);
    EXPECT_THROW(m->customer->ClientDataSet_Customer.deleteRecord(), pd::Abort);
    EXPECT_EQ(m->customer->ClientDataSet_Customer.recordCount(), 1);
    EXPECT_EQ(m->addresses->ClientDataSet().recordCount(), 1);
    m->closeScreen();
    EXPECT_EQ(keysOf(members()), QList<int>{1});
    EXPECT_EQ(keysOf(m->store.storedRows(QStringLiteral("CUSTOMER_ADDRESS"))), QList<int>{1});
}

// Server kinds only. An update still finds its row after another desktop changed the business
// name, but it is refused after a change to the last name.
TEST_P(MemberOnStore, TheBusinessNameDoesNotFindTheRowOfAnUpdate) {
    if (!server())
        GTEST_SKIP() << "a server finds the row of an update";
    m->openScreen();
    m->postMember(QStringLiteral("Old Name"), QStringLiteral("Ives"), QString());
    pd::ClientDataSet& data = m->customer->ClientDataSet_Customer;
    // Another desktop renamed the business: the update still finds the row.
    m->store.execute(QStringLiteral("UPDATE CUSTOMER SET cstmr_business_name = 'Renamed'"));
    data.edit();
    data.fieldByName(QStringLiteral("cstmr_first_name")).setAsString(QStringLiteral("Paul"));
    data.post();
    // The post was applied, and nothing is left pending.
    EXPECT_EQ(data.changeCount(), 0);
    EXPECT_EQ(members().first().value("cstmr_first_name").toString(), QStringLiteral("Paul"));

    // Another desktop changed the last name: that one is refused, the whole write taken back,
    // the table read again and the refusal shown once the transaction is closed.
    m->store.execute(QStringLiteral("UPDATE CUSTOMER SET cstmr_last_name = 'Other'"));
    // ScriptedAnswers collects every message shown, and DialogsOutsideTransactions counts any
    // message shown while a transaction is open.
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    data.edit();
    data.fieldByName(QStringLiteral("cstmr_first_name")).setAsString(QStringLiteral("Lost"));
    // The refused write reaches the caller as Abort.
    EXPECT_THROW(data.post(), pd::Abort);
    ASSERT_EQ(answers.messages().size(), 1u);
    EXPECT_EQ(answers.messages().front().kind, pavilo::dialogs::Kind::Error);
    // The error text names the kind of update that failed.
    EXPECT_TRUE(answers.texts().first().contains(QStringLiteral("Update type: Modify")));
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // The stored first name is still Paul, so the refused write was taken back entirely.
    EXPECT_EQ(members().first().value("cstmr_first_name").toString(), QStringLiteral("Paul"));
    // The dataset was read again and now shows the other desktop's last name.
    EXPECT_EQ(data.fieldByName(QStringLiteral("cstmr_last_name")).asString(),
              QStringLiteral("Other"));
    EXPECT_EQ(data.changeCount(), 0);
}

// A round trip: SaveLocal writes the table to the briefcase file, the server table is emptied, and
// SaveServer copies the file's rows back.
TEST_P(MemberOnStore, SaveLocalAndSaveServerCopyTheWholeTable) {
    if (!server())
        GTEST_SKIP() << "copies between a server and the briefcase file";
    m->openScreen();
    m->postMember(QStringLiteral("One"), QString(), QString());
    m->postMember(QStringLiteral("Two"), QString(), QString());
    m->closeScreen();
    m->customer->DataSetSaveLocal();
    // With the server table empty, only the briefcase copy can bring the rows back.
    m->store.execute(QStringLiteral("DELETE FROM CUSTOMER"));
    ASSERT_TRUE(members().isEmpty());

    m->store.clearTrace();
    m->customer->DataSetSaveServer();
    // The copied keys reach the server unchanged.
    EXPECT_EQ(keysOf(members()), (QList<int>{1, 2}));
    const QStringList lines = m->store.traceLines();
    // The whole trace is bracketed by SaveServer's own begin and end lines, so nothing traced runs
    // before or after it.
    EXPECT_EQ(lines.first(), QStringLiteral("BEG    TDataModule_CUSTOMER.DataSetSaveServer"));
    EXPECT_EQ(lines.last(), QStringLiteral("END    TDataModule_CUSTOMER.DataSetSaveServer"));
    QString fileName;
    // GetXMLTableName fills its out-parameter with the same path the fixture gives for CUSTOMER's
    // briefcase file.
    m->customer->GetXMLTableName(fileName);
    EXPECT_EQ(fileName, m->store.briefcaseFile(QStringLiteral("CUSTOMER")));
}

// The name generator gives each of the four instances a readable store-kind suffix.
INSTANTIATE_TEST_SUITE_P(Stores, MemberOnStore,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
