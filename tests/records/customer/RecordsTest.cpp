// The member modules on each store: a member posted with its user fields, further names and
// three addresses; the one-name rule; the delete rules with their cascade; and how the
// editing copies follow the member.
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberRecordHelpers.h"
#include "records/MemberTestStore.h"
#include "records/OpenScreens.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Each test makes its own store of the parameter's kind with the content it needs.
class MemberRecords : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { PAVILO_SKIP_UNLESS_STORE(GetParam()); }
};

TEST_P(MemberRecords, AMemberIsStoredWithUserFieldsNamesAndThreeAddresses) {
    MemberStore store(GetParam(), MemberStoreContent::Empty);
    // The third argument orders the fields: Spouse, given 1, comes first in the names copy (569).
    defineField("UserCustomer", "Phone", 1);
    defineField("UserCustomer", "E-mail", 2);
    defineField("UserCustomerName", "Spouse", 1);
    defineField("UserCustomerName", "Guest", 2);
    {
        OpenMembers open;
        pd::ClientDataSet& members = open.members();
        members.insert();
        // The copies list every defined field, and three empty addresses, for the new member.
        EXPECT_EQ(open.users().recordCount(), 2);
        EXPECT_EQ(open.names().recordCount(), 2);
        EXPECT_EQ(open.addresses().recordCount(), 3);
        // The names are stored trimmed (546, 552).
        members.fieldByName("cstmr_business_name").setAsString("  Ives & Sons ");
        members.fieldByName("cstmr_last_name").setAsString(" Ives");
        setCopyValue(open.users(), "fieldid", "Phone", "fieldvalue", "555-0101");
        setCopyValue(open.names(), "fieldid", "Spouse", "fieldvalueln", "Ives");
        setCopyValue(open.names(), "fieldid", "Spouse", "fieldvaluefn", "Ann");
        setCopyValue(open.addresses(), "proxy_id_key", 1, "proxy_address_city", "Holland");
        members.post();
        // The first member in an empty store gets key 1.
        EXPECT_EQ(members.fieldByName("cstmr_key").asInteger(), 1);
        EXPECT_EQ(members.fieldByName("cstmr_business_name").asString(), "Ives & Sons");
    }
    store.restart();

    const QList<QVariantMap> member = store.storedRows("CUSTOMER");
    ASSERT_EQ(member.size(), 1);
    EXPECT_EQ(member.first().value("cstmr_last_name").toString(), "Ives");
    // Every defined field is stored, and those left unfilled are stored as empty strings.
    // Addresses are keyed by id, read back here as the strings "0" to "2".
    EXPECT_EQ(
        valuesOf(store.storedRows("CUSTOMER_USER"), "cstmr_user_id_key", "cstmr_user_value_key"),
        (QMap<QString, QString>{{"E-mail", ""}, {"Phone", "555-0101"}}));
    EXPECT_EQ(valuesOf(store.storedRows("CUSTOMER_USER_NAME"), "cstmr_user_id_key",
                       "cstmr_user_value_name_first"),
              (QMap<QString, QString>{{"Guest", ""}, {"Spouse", "Ann"}}));
    EXPECT_EQ(valuesOf(store.storedRows("CUSTOMER_ADDRESS"), "cstmr_address_id_key",
                       "cstmr_address_city"),
              (QMap<QString, QString>{{"0", ""}, {"1", "Holland"}, {"2", ""}}));

    // The next run shows them again in the copies.
    OpenMembers open;
    ASSERT_TRUE(open.members().locate("cstmr_key", 1));
    ASSERT_TRUE(open.users().locate("fieldid", "Phone"));
    EXPECT_EQ(open.users().fieldByName("fieldvalue").asString(), "555-0101");
    open.names().first();
    EXPECT_EQ(open.names().fieldByName("fieldid").asString(), "Spouse"); // sequence order
    EXPECT_EQ(open.names().fieldByName("fieldvalueln").asString(), "Ives");
    ASSERT_TRUE(open.addresses().locate("proxy_id_key", 1));
    EXPECT_EQ(open.addresses().fieldByName("proxy_address_city").asString(), "Holland");
}

TEST_P(MemberRecords, DeletesAreRefusedForRegistrationsAskedAndCascaded) {
    MemberStore store(GetParam(), MemberStoreContent::Demonstration);
    {
        OpenMembers open;
        pd::ClientDataSet& members = open.members();
        const int count = members.recordCount();
        ScriptedAnswers answers;

        ASSERT_TRUE(members.locate("cstmr_key", 17));
        // Member 17 is refused before any question, so the single text is the refusal.
        EXPECT_THROW(members.deleteRecord(), pd::Abort);
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_EQ(answers.texts().first(),
                  "Member 17 cannot be deleted because \"Registration\" or \"Auction\" records are "
                  "based on it.");

        answers.clear();
        ASSERT_TRUE(members.locate("cstmr_key", 11));
        // Cancel to the question aborts and the count stays; Ok at 597 deletes.
        answers.answer(Button::Cancel);
        EXPECT_THROW(members.deleteRecord(), pd::Abort);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Member?"});
        EXPECT_EQ(members.recordCount(), count);

        answers.answer(Button::Ok);
        members.deleteRecord();
        EXPECT_EQ(members.recordCount(), count - 1);
    }
    store.restart();
    EXPECT_TRUE(store.storedRows("CUSTOMER", "cstmr_key", 11).isEmpty());
    for (const char* table : {"CUSTOMER_ADDRESS", "CUSTOMER_USER", "CUSTOMER_USER_NAME"})
        EXPECT_TRUE(store.storedRows(table, "cstmr_key", 11).isEmpty()) << table;
    // The cascade takes only member 11's rows; member 12's addresses remain.
    EXPECT_FALSE(store.storedRows("CUSTOMER_ADDRESS", "cstmr_key", 12).isEmpty());
}

// Each store kind, including the Firebird server, runs these two tests.
INSTANTIATE_TEST_SUITE_P(Stores, MemberRecords,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::MariaDb,
                                           StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- rules that do not depend on the store ------------------------------------------------

class MemberRules : public ::testing::Test {
protected:
    // Every test of these rules shares one demonstration Briefcase store, made fresh for each
    // test.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

TEST_F(MemberRules, OneNameOfTheThreeIsRequired) {
    OpenMembers open;
    pd::ClientDataSet& members = open.members();
    members.insert();
    // Spaces count as blank. The refused row stays in insert, so a name can still be added and the
    // same row posted.
    members.fieldByName("cstmr_business_name").setAsString("   ");
    try {
        members.post();
        FAIL() << "posted without a name";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  "Together, Business Name, Last Name and First Name cannot be blank.");
    }
    EXPECT_EQ(members.state(), pd::DataSetState::dsInsert);
    members.fieldByName("cstmr_first_name").setAsString(" Ana ");
    members.post();
    EXPECT_EQ(members.fieldByName("cstmr_first_name").asString(), "Ana");
    // The new key follows the demonstration content's counter.
    EXPECT_EQ(members.fieldByName("cstmr_key").asInteger(), 41); // the demonstration counter
}

TEST_F(MemberRules, TypingInACopyEditsTheMemberAndACancelDiscardsIt) {
    OpenMembers open;
    ASSERT_TRUE(open.members().locate("cstmr_key", 40));
    ASSERT_TRUE(open.users().locate("fieldid", "Chapter"));
    open.users().edit();
    // Editing a copy puts the member itself into edit, so Cancel and Post act on all the member's
    // copies together.
    EXPECT_EQ(open.members().state(), pd::DataSetState::dsEdit);
    open.users().fieldByName("fieldvalue").setAsString("Changed");
    setCopyValue(open.addresses(), "proxy_id_key", 0, "proxy_address_city", "Elsewhere");

    // The flag is reset after the cancel, so later cancels ask again.
    DataModule_CUSTOMER->NavigatorActionFlag = true; // the navigator's Cancel asks nothing
    open.members().cancel();
    DataModule_CUSTOMER->NavigatorActionFlag = false;
    ASSERT_TRUE(open.users().locate("fieldid", "Chapter"));
    // The cancel brought back both stored values: the user field and the address typed in the
    // copies.
    EXPECT_EQ(open.users().fieldByName("fieldvalue").asString(), "Tulip Time Quilters");
    ASSERT_TRUE(open.addresses().locate("proxy_id_key", 0));
    EXPECT_EQ(open.addresses().fieldByName("proxy_address_city").asString(), "Saugatuck");
}

TEST_F(MemberRules, ACancelOutsideTheNavigatorAsksFirst) {
    OpenMembers open;
    ScriptedAnswers answers;
    open.members().first();
    open.members().edit();
    answers.answer(Button::Cancel);
    // Answering Cancel to the question raises Abort and keeps the edit; Ok then lets the cancel
    // return to browse.
    EXPECT_THROW(open.members().cancel(), pd::Abort);
    EXPECT_EQ(open.members().state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(answers.texts(),
              QStringList{"Do you want to navigate to another customer without posting?"});
    answers.answer(Button::Ok);
    open.members().cancel();
    EXPECT_EQ(open.members().state(), pd::DataSetState::dsBrowse);
}

TEST_F(MemberRules, AMemberWithoutAddressesGetsThreeOnItsNextPost) {
    OpenMembers open;
    pd::ClientDataSet& addressTable = DataModule_CUSTOMERADDRESS->ClientDataSet_CustomerAddress;
    ASSERT_TRUE(open.members().locate("cstmr_key", 38));
    // Removing the addresses directly in the address table, then moving off and back, rebuilds the
    // copy with three empty addresses. The next post writes all three.
    while (!addressTable.isEmpty())
        addressTable.deleteRecord();
    open.members().next();
    open.members().prior();
    EXPECT_EQ(open.addresses().recordCount(), 3);
    open.members().edit();
    open.members().post();
    EXPECT_EQ(addressTable.recordCount(), 3);
}

TEST_F(MemberRules, OpenedOutsideTheScreenTheFieldsKeepTheirStoredNames) {
    // Opened without the member screen, the field labels stay the stored column names and the blob
    // field stays visible.
    ASSERT_TRUE(DataModule_CUSTOMER->DataSetOpen());
    const pd::Field& key = DataModule_CUSTOMER->ClientDataSet_Customer.fieldByName("cstmr_key");
    EXPECT_EQ(key.displayLabel(), "cstmr_key");
    EXPECT_TRUE(DataModule_CUSTOMER->ClientDataSet_Customer.fieldByName("cstmr_blob").visible);
    DataModule_CUSTOMER->DataSetClose();
}

// Refused writes on a server: the whole write (the cascade with the delete, the post with the
// rewrite of its details) is one transaction, taken back at the first refusal.
class RefusedMemberWrites : public ::testing::TestWithParam<StoreKind> {
protected:
    // Before each test, a member with key 1 is stored with one phone, one spouse name and three
    // addresses, and is left open in the screen.
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Empty);
        defineField("UserCustomer", "Phone", 1);
        defineField("UserCustomerName", "Spouse", 1);
        open = std::make_unique<OpenMembers>();
        pd::ClientDataSet& members = open->members();
        members.insert();
        members.fieldByName("cstmr_last_name").setAsString("Ives");
        members.fieldByName("cstmr_first_name").setAsString("Ann");
        setCopyValue(open->users(), "fieldid", "Phone", "fieldvalue", "555-0101");
        setCopyValue(open->names(), "fieldid", "Spouse", "fieldvaluefn", "Paul");
        for (int kind : {0, 1, 2})
            setCopyValue(open->addresses(), "proxy_id_key", kind, "proxy_address_city",
                         QStringLiteral("City %1").arg(kind));
        members.post();
    }
    // The screens go before the store they were opened on.
    void TearDown() override {
        open.reset();
        store.reset();
    }

    // Whole tables are read, since the store holds only this member.
    QMap<QString, QList<QVariantMap>> storedMemberRows() const {
        QMap<QString, QList<QVariantMap>> rows;
        for (const char* table :
             {"CUSTOMER", "CUSTOMER_ADDRESS", "CUSTOMER_USER", "CUSTOMER_USER_NAME"})
            rows.insert(table, store->storedRows(table));
        return rows;
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<OpenMembers> open;
};

TEST_P(RefusedMemberWrites, ARefusedDeleteLeavesTheMemberAndItsRowsAsStored) {
    // Another desktop changed the member behind this one.
    store->execute("UPDATE CUSTOMER SET cstmr_first_name = 'Anna' WHERE cstmr_key = 1");
    const auto before = storedMemberRows();
    ASSERT_EQ(before.value("CUSTOMER_ADDRESS").size(), 3);
    ASSERT_EQ(before.value("CUSTOMER_USER").size(), 1);
    ASSERT_EQ(before.value("CUSTOMER_USER_NAME").size(), 1);

    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    answers.answer(Button::Ok);
    EXPECT_THROW(open->members().deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // Two texts: the delete's question, answered Ok, then the refusal, both shown outside the
    // transaction (745).
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().first(), "Delete Member?");
    EXPECT_TRUE(answers.texts().at(1).contains("Update type: Delete"));

    // The cascade was taken back with the delete: addresses, user fields and names are all as
    // stored.
    EXPECT_EQ(storedMemberRows(), before);
    // The screen shows the stored rows again.
    EXPECT_EQ(open->members().recordCount(), 1);
    // The screen reread the member and shows the other desktop's first name.
    EXPECT_EQ(open->members().fieldByName("cstmr_first_name").asString(), "Anna");
    EXPECT_EQ(DataModule_CUSTOMERADDRESS->ClientDataSet().recordCount(), 3);
    ASSERT_TRUE(open->addresses().locate("proxy_id_key", 2));
    EXPECT_EQ(open->addresses().fieldByName("proxy_address_city").asString(), "City 2");
    ASSERT_TRUE(open->users().locate("fieldid", "Phone"));
    EXPECT_EQ(open->users().fieldByName("fieldvalue").asString(), "555-0101");
}

TEST_P(RefusedMemberWrites, ARefusedWriteBackTakesThePostBackAndKeepsWhatWasTyped) {
    // Another desktop changed the mailing address: its delete in the rewrite meets no row.
    store->execute("UPDATE CUSTOMER_ADDRESS SET cstmr_address_use = 7 "
                   "WHERE cstmr_key = 1 AND cstmr_address_id_key = 0");
    const auto before = storedMemberRows();

    pd::ClientDataSet& members = open->members();
    members.edit();
    members.fieldByName("cstmr_first_name").setAsString("Typed");
    setCopyValue(open->users(), "fieldid", "Phone", "fieldvalue", "555-0199");
    setCopyValue(open->addresses(), "proxy_id_key", 2, "proxy_address_city", "Typed City");
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    EXPECT_THROW(members.post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    // A post asks nothing first, so the only text is the refusal naming CUSTOMER_ADDRESS.
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains("CUSTOMER_ADDRESS"));

    // Nothing of the write reached the server: not the member, not the rewritten details.
    EXPECT_EQ(storedMemberRows(), before);
    // The member is in edit again with what was typed, so that the next Post or Close sees
    // it; the detail tables show the stored rows and the copies keep what was typed.
    EXPECT_EQ(members.state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(members.fieldByName("cstmr_key").asInteger(), 1);
    EXPECT_EQ(members.fieldByName("cstmr_first_name").asString(), "Typed");
    EXPECT_EQ(DataModule_CUSTOMERADDRESS->ClientDataSet().recordCount(), 3);
    // The user table has no pending change: it shows stored rows, while the copy at 791 keeps the
    // typed phone.
    EXPECT_EQ(DataModule_CUSTOMERUSER->ClientDataSet().changeCount(), 0);
    ASSERT_TRUE(open->addresses().locate("proxy_id_key", 2));
    EXPECT_EQ(open->addresses().fieldByName("proxy_address_city").asString(), "Typed City");
    ASSERT_TRUE(open->users().locate("fieldid", "Phone"));
    EXPECT_EQ(open->users().fieldByName("fieldvalue").asString(), "555-0199");
}

// Each server kind runs these tests; Briefcase is left out.
INSTANTIATE_TEST_SUITE_P(Servers, RefusedMemberWrites,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
