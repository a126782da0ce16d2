// The vendor modules on each store: a vendor posted with its user fields and addresses; the
// one-name rule; the delete rules with their cascade; the reporting copies; and refused
// writes on a server, each taken back whole.
#include "platform/dialogs/MessageDialogs.h"
#include "records/DialogsOutsideTransactions.h"
#include "records/MemberRecordHelpers.h"
#include "records/MemberTestStore.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/vendor/VendorTestModules.h"

#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Runs each test once per store kind in the Stores instantiation below; SetUp passes the kind to
// PAVILO_SKIP_UNLESS_STORE, so a kind the macro skips never reaches a test body or builds a
// MemberStore.
class VendorRecords : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { PAVILO_SKIP_UNLESS_STORE(GetParam()); }
};

// An insert alone fills the user copy with one row per defined user field (2 here) and the address
// copy with three rows keyed 0, 1 and 2, though only key 1 gets a city; the post stores every one
// of them, blanks included, with the vendor's name trimmed.
TEST_P(VendorRecords, AVendorWithOnlyAShippingAddressStoresThreeAddressRows) {
    MemberStore store(GetParam(), MemberStoreContent::Empty);
    // The fields are defined before OpenVendors opens the modules, so the user copy built at the
    // insert already holds both of them.
    defineField("UserVendor", "Phone", 1);
    defineField("UserVendor", "Booth No.", 2);
    {
        OpenVendors open;
        pd::ClientDataSet& vendors = open.vendors();
        vendors.insert();
        EXPECT_EQ(open.users().recordCount(), 2);
        EXPECT_EQ(open.addresses().recordCount(), 3);
        // The post trims the blanks on both ends, as the check after it shows.
        vendors.fieldByName("vndr_business_name").setAsString("  Harbor Fabrics ");
        setCopyValue(open.users(), "fieldid", "Booth No.", "fieldvalue", "A1");
        setCopyValue(open.addresses(), "proxy_id_key", 1, "proxy_address_city", "Grand Haven");
        vendors.post();
        // On an empty store the first vendor takes key 1, which the reopen below locates.
        EXPECT_EQ(vendors.fieldByName("vndr_key").asInteger(), 1);
        EXPECT_EQ(vendors.fieldByName("vndr_business_name").asString(), "Harbor Fabrics");
    }
    // After the restart the checks read the rows as stored, not what the open data sets still
    // held.
    store.restart();

    ASSERT_EQ(store.storedRows("VENDOR").size(), 1);
    // Phone was never typed, yet it is stored with an empty value beside the typed one.
    EXPECT_EQ(valuesOf(store.storedRows("VENDOR_USER"), "vndr_user_id_key", "vndr_user_value_key"),
              (QMap<QString, QString>{{"Booth No.", "A1"}, {"Phone", ""}}));
    // Keys 0 and 2 are stored with empty cities, giving three rows for one typed address.
    EXPECT_EQ(
        valuesOf(store.storedRows("VENDOR_ADDRESS"), "vndr_address_id_key", "vndr_address_city"),
        (QMap<QString, QString>{{"0", ""}, {"1", "Grand Haven"}, {"2", ""}}));

    // A fresh open must rebuild both copies from the stored rows, the city and the user value
    // included.
    OpenVendors open;
    ASSERT_TRUE(open.vendors().locate("vndr_key", 1));
    ASSERT_TRUE(open.addresses().locate("proxy_id_key", 1));
    EXPECT_EQ(open.addresses().fieldByName("proxy_address_city").asString(), "Grand Haven");
    ASSERT_TRUE(open.users().locate("fieldid", "Booth No."));
    EXPECT_EQ(open.users().fieldByName("fieldvalue").asString(), "A1");
}

// On the demonstration store a vendor with expense or auction rows is refused with a message
// naming its key and asks nothing; a new vendor is asked about, kept on Cancel, and deleted on Ok
// together with its address and user rows.
TEST_P(VendorRecords, DeletesAreRefusedForExpensesAskedAndCascaded) {
    MemberStore store(GetParam(), MemberStoreContent::Demonstration);
    {
        OpenVendors open;
        pd::ClientDataSet& vendors = open.vendors();
        ScriptedAnswers answers;
        // Every demonstration vendor has expenses; 3 has auction transactions as well.
        for (const int key : {3, 4}) {
            // Cleared for each key, so texts() holds only the message of this attempt.
            answers.clear();
            ASSERT_TRUE(vendors.locate("vndr_key", key));
            // The refusal surfaces as pd::Abort and the record stays, which is why the count is
            // still 8 after both keys.
            EXPECT_THROW(vendors.deleteRecord(), pd::Abort);
            EXPECT_EQ(answers.texts(),
                      QStringList{QStringLiteral("Vendor %1 cannot be deleted because "
                                                 "\"Auction\" or \"Expense\" records are based "
                                                 "on it.")
                                      .arg(key)});
        }
        EXPECT_EQ(vendors.recordCount(), 8);

        // A vendor of its own, then deleted with its addresses and user fields.
        vendors.insert();
        vendors.fieldByName("vndr_last_name").setAsString("Ives");
        setCopyValue(open.addresses(), "proxy_id_key", 0, "proxy_address_city", "Holland");
        vendors.post();
        // The new key follows the demonstration counter, 9 here; it is the key later checked as
        // gone from every table.
        const int key = vendors.fieldByName("vndr_key").asInteger();
        EXPECT_EQ(key, 9);
        // The modules' own data sets hold just this vendor's rows: three addresses though only key
        // 0 was typed, and three user rows though none was.
        EXPECT_EQ(DataModule_VENDORADDRESS->ClientDataSet().recordCount(), 3);
        EXPECT_EQ(DataModule_VENDORUSER->ClientDataSet().recordCount(), 3);

        answers.clear();
        // With Cancel the confirmation refuses, the delete aborts and the count stays 9; the Ok
        // that follows lets the same call go through and remove the vendor.
        answers.answer(Button::Cancel);
        EXPECT_THROW(vendors.deleteRecord(), pd::Abort);
        EXPECT_EQ(answers.texts(), QStringList{"Delete Vendor?"});
        EXPECT_EQ(vendors.recordCount(), 9);
        answers.answer(Button::Ok);
        vendors.deleteRecord();
        EXPECT_EQ(vendors.recordCount(), 8);
    }
    store.restart();
    // After a restart no table holds a row for key 9, so the delete removed the addresses and user
    // fields together with the vendor.
    for (const char* table : {"VENDOR", "VENDOR_ADDRESS", "VENDOR_USER"})
        EXPECT_TRUE(store.storedRows(table, "vndr_key", 9).isEmpty()) << table;
    // The cascade stays on key 9: vendor 8 keeps its three stored addresses.
    EXPECT_EQ(store.storedRows("VENDOR_ADDRESS", "vndr_key", 8).size(), 3);
}

// Every store kind, each named by storeKindName so the test names show the kind.
INSTANTIATE_TEST_SUITE_P(Stores, VendorRecords,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::MariaDb,
                                           StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- rules that do not depend on the store ------------------------------------------------

class VendorRules : public ::testing::Test {
protected:
    // Gtest builds a new fixture for each test, so each VendorRules test starts from its own
    // briefcase demonstration store.
    MemberStore store{StoreKind::Briefcase, MemberStoreContent::Demonstration};
};

// A name made only of blanks counts as no name. The post is refused with the message below, and
// the record stays in insert with its names trimmed; one trimmed first name is then enough.
TEST_F(VendorRules, OneNameOfTheThreeIsRequiredAndNoneIsKeptWithBlanks) {
    OpenVendors open;
    pd::ClientDataSet& vendors = open.vendors();
    vendors.insert();
    vendors.fieldByName("vndr_business_name").setAsString("   ");
    vendors.fieldByName("vndr_last_name").setAsString(" ");
    try {
        vendors.post();
        FAIL() << "posted without a name";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(),
                  "Together, Business Name, Last Name and First Name cannot be blank.");
    }
    // The refused post leaves the insert open for correction; the empty business name shows that
    // the trimming happened before the check.
    EXPECT_EQ(vendors.state(), pd::DataSetState::dsInsert);
    EXPECT_EQ(vendors.fieldByName("vndr_business_name").asString(), "");
    vendors.fieldByName("vndr_first_name").setAsString(" Ana ");
    vendors.post();
    EXPECT_EQ(vendors.fieldByName("vndr_first_name").asString(), "Ana");
    // An insert on the demonstration store takes 9 from its counter, and the edit that follows
    // keeps that key.
    EXPECT_EQ(vendors.fieldByName("vndr_key").asInteger(), 9); // the demonstration counter
    // An edit keeps the key.
    vendors.edit();
    vendors.fieldByName("vndr_last_name").setAsString("Ives");
    vendors.post();
    EXPECT_EQ(vendors.fieldByName("vndr_key").asInteger(), 9);
}

// Opened for the vendor screen, the table shows four labelled fields in this order. Opened under
// any other screen code, it hides every field and leaves each label as the field name.
TEST_F(VendorRules, TheScreenSeesFourLabelledColumnsAndEveryOtherOpenerNone) {
    {
        OpenVendors open;
        QStringList shown;
        for (const pd::Field* field : open.vendors().fields())
            if (field->visible)
                shown << field->displayLabel();
        EXPECT_EQ(shown, (QStringList{"Vendor Id", "Business Name", "Last Name", "First Name"}));
        EXPECT_EQ(open.vendors().fieldByName("vndr_business_name").displayWidth(), 24);
        EXPECT_EQ(open.vendors().indexName(), "X1VNDR_KEY");
    }
    // The customer screen's code is set before DataSetOpen and put back to 0 afterwards, so the
    // opens in later tests see no screen code.
    ActiveScreenCode = ScreenCodeCustomer;
    ASSERT_TRUE(DataModule_VENDOR->DataSetOpen());
    for (const pd::Field* field : DataModule_VENDOR->ClientDataSet_Vendor.fields()) {
        EXPECT_FALSE(field->visible) << field->fieldName().toStdString();
        EXPECT_EQ(field->displayLabel(), field->fieldName());
    }
    DataModule_VENDOR->DataSetClose();
    ActiveScreenCode = 0;
}

// Typing into an address copy puts the vendor into edit. A cancel taken as a navigator action
// refills the copy from the stored row. A plain cancel asks whether to leave without posting, and
// a Cancel answer keeps the edit.
TEST_F(VendorRules, TypingInAnAddressEditsTheVendorAndACancelRefillsTheCopies) {
    OpenVendors open;
    ASSERT_TRUE(open.vendors().locate("vndr_key", 2));
    setCopyValue(open.addresses(), "proxy_id_key", 0, "proxy_address_city", "Elsewhere");
    EXPECT_EQ(open.vendors().state(), pd::DataSetState::dsEdit);
    // The flag is set only around this cancel, which asks nothing; it is cleared so the second
    // cancel takes the asking path.
    DataModule_VENDOR->NavigatorActionFlag = true;
    open.vendors().cancel();
    DataModule_VENDOR->NavigatorActionFlag = false;
    ASSERT_TRUE(open.addresses().locate("proxy_id_key", 0));
    EXPECT_EQ(open.addresses().fieldByName("proxy_address_city").asString(), "Grand Haven");

    ScriptedAnswers answers;
    open.vendors().edit();
    answers.answer(Button::Cancel);
    // With the flag cleared, cancel shows the navigate question; the scripted Cancel turns it into
    // pd::Abort and the vendor stays in edit.
    EXPECT_THROW(open.vendors().cancel(), pd::Abort);
    EXPECT_EQ(answers.texts(),
              QStringList{"Do you want to navigate to another vendor without posting?"});
    EXPECT_EQ(open.vendors().state(), pd::DataSetState::dsEdit);
}

// With the table open, argument 0 copies only the current vendor, and the address and user modules
// copy its three rows each. With the table closed, argument 1 copies all eight vendors with all
// their fields and leaves the table closed.
TEST_F(VendorRules, ReportingCopiesHoldTheCurrentVendorOrEveryVendorWithEveryField) {
    {
        OpenVendors open;
        ASSERT_TRUE(open.vendors().locate("vndr_key", 5));
        DataModule_VENDOR->PopulateReportingProxy(0);
        pd::ClientDataSet& copy = DataModule_VENDOR->ClientDataSet_VendorRpt;
        ASSERT_EQ(copy.recordCount(), 1);
        EXPECT_EQ(copy.fieldByName("vndr_business_name").asString(), "Sawdust & Stitches");
        DataModule_VENDORADDRESS->PopulateReportingProxy();
        EXPECT_EQ(DataModule_VENDORADDRESS->kbmMemTable_VendorAddressRpt.recordCount(), 3);
        DataModule_VENDORUSER->PopulateReportingProxy();
        EXPECT_EQ(DataModule_VENDORUSER->kbmMemTable_VendorUserRpt.recordCount(), 3);
        DataModule_VENDOR->EmptyReportingProxy();
        DataModule_VENDORADDRESS->EmptyReportingProxy();
        DataModule_VENDORUSER->EmptyReportingProxy();
        // Emptied means either inactive or without rows; both pass.
        EXPECT_FALSE(copy.active() && !copy.isEmpty());
    }
    // With the table closed (a list report): every vendor, every field, though the open hid
    // them all.
    ASSERT_FALSE(DataModule_VENDOR->ClientDataSet_Vendor.active());
    DataModule_VENDOR->PopulateReportingProxy(1);
    // The copy is filled without reopening the vendor table itself.
    EXPECT_FALSE(DataModule_VENDOR->ClientDataSet_Vendor.active());
    pd::ClientDataSet& copy = DataModule_VENDOR->ClientDataSet_VendorRpt;
    EXPECT_EQ(copy.recordCount(), 8);
    // Eight fields, the blob among them, though the vendor screen's open had hidden some.
    EXPECT_EQ(copy.fields().size(), 8);
    ASSERT_TRUE(copy.locate("vndr_key", 6));
    EXPECT_EQ(copy.fieldByName("vndr_blob").asString().isEmpty(), false);
    EXPECT_EQ(copy.fieldByName("vndr_last_name").asString(), "Hollis");
    DataModule_VENDOR->EmptyReportingProxy();
    // Emptying leaves the copy with no rows.
    EXPECT_EQ(copy.recordCount(), 0);
}

// Refused writes on a server: the delete with its cascade, and the post with the rewrite of
// its addresses and user fields, are each one transaction, taken back at the first refusal.
class RefusedVendorWrites : public ::testing::TestWithParam<StoreKind> {
protected:
    // Each test starts from an empty store holding vendor 1 with one user value and three
    // addresses, City 0 to City 2; the before-counts of the delete test rely on exactly these
    // rows.
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Empty);
        defineField("UserVendor", "Phone", 1);
        open = std::make_unique<OpenVendors>();
        pd::ClientDataSet& vendors = open->vendors();
        vendors.insert();
        vendors.fieldByName("vndr_business_name").setAsString("Harbor Fabrics");
        setCopyValue(open->users(), "fieldid", "Phone", "fieldvalue", "555-0135");
        for (int kind : {0, 1, 2})
            setCopyValue(open->addresses(), "proxy_id_key", kind, "proxy_address_city",
                         QStringLiteral("City %1").arg(kind));
        vendors.post();
    }
    // The open modules go before the store, so OpenVendors' destructor closes them while the store
    // still exists.
    void TearDown() override {
        open.reset();
        store.reset();
    }

    // A snapshot of the stored rows of all three tables; two equal snapshots show that a refused
    // write was taken back whole.
    QMap<QString, QList<QVariantMap>> storedVendorRows() const {
        QMap<QString, QList<QVariantMap>> rows;
        for (const char* table : {"VENDOR", "VENDOR_ADDRESS", "VENDOR_USER"})
            rows.insert(table, store->storedRows(table));
        return rows;
    }

    std::unique_ptr<MemberStore> store;
    std::unique_ptr<OpenVendors> open;
};

// A change made on the store behind the open table makes the confirmed delete refused. Nothing of
// the vendor, its addresses or its user value is removed, and the screen reloads the stored rows,
// showing the changed first name.
TEST_P(RefusedVendorWrites, ARefusedDeleteLeavesTheVendorAndItsRowsAsStored) {
    // Another desktop changed the vendor behind this one.
    store->execute("UPDATE VENDOR SET vndr_first_name = 'Lena' WHERE vndr_key = 1");
    const auto before = storedVendorRows();
    ASSERT_EQ(before.value("VENDOR_ADDRESS").size(), 3);
    ASSERT_EQ(before.value("VENDOR_USER").size(), 1);

    ScriptedAnswers answers;
    // watch counts the dialogs shown while a transaction is open; it must stay 0 for both the
    // confirmation and the refusal.
    DialogsOutsideTransactions watch(answers);
    // Ok lets the delete reach the store, so the two texts are the confirmation and then the
    // refusal.
    answers.answer(Button::Ok);
    EXPECT_THROW(open->vendors().deleteRecord(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().first(), "Delete Vendor?");
    EXPECT_TRUE(answers.texts().at(1).contains("Update type: Delete"));

    // Equal snapshots mean the cascade's deletes were undone along with the vendor's.
    EXPECT_EQ(storedVendorRows(), before);
    // The screen shows the stored rows again.
    EXPECT_EQ(open->vendors().recordCount(), 1);
    EXPECT_EQ(open->vendors().fieldByName("vndr_first_name").asString(), "Lena");
    EXPECT_EQ(DataModule_VENDORADDRESS->ClientDataSet().recordCount(), 3);
    ASSERT_TRUE(open->addresses().locate("proxy_id_key", 2));
    EXPECT_EQ(open->addresses().fieldByName("proxy_address_city").asString(), "City 2");
    ASSERT_TRUE(open->users().locate("fieldid", "Phone"));
    EXPECT_EQ(open->users().fieldByName("fieldvalue").asString(), "555-0135");
}

// The post, with its rewrite of the addresses, is refused on the changed address row. The stored
// rows stay as they were, and the screen keeps the typed first name and city in edit.
TEST_P(RefusedVendorWrites, ARefusedRewriteLeavesTheStoredAddressesAndKeepsWhatWasTyped) {
    // Another desktop changed the mailing address: its delete in the rewrite meets no row.
    store->execute("UPDATE VENDOR_ADDRESS SET vndr_address_use = 7 "
                   "WHERE vndr_key = 1 AND vndr_address_id_key = 0");
    const auto before = storedVendorRows();

    pd::ClientDataSet& vendors = open->vendors();
    vendors.edit();
    vendors.fieldByName("vndr_first_name").setAsString("Typed");
    setCopyValue(open->addresses(), "proxy_id_key", 2, "proxy_address_city", "Typed City");
    ScriptedAnswers answers;
    DialogsOutsideTransactions watch(answers);
    // Nothing is scripted and the post asks no question, so the only text is the refusal, which
    // names VENDOR_ADDRESS.
    EXPECT_THROW(vendors.post(), pd::Abort);
    EXPECT_EQ(watch.shownInsideATransaction, 0);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().contains("VENDOR_ADDRESS"));

    EXPECT_EQ(storedVendorRows(), before);
    // The vendor is in edit again with what was typed.
    EXPECT_EQ(vendors.state(), pd::DataSetState::dsEdit);
    EXPECT_EQ(vendors.fieldByName("vndr_first_name").asString(), "Typed");
    // The address copy still holds three rows, with the typed city rather than the stored one.
    EXPECT_EQ(DataModule_VENDORADDRESS->ClientDataSet().recordCount(), 3);
    ASSERT_TRUE(open->addresses().locate("proxy_id_key", 2));
    EXPECT_EQ(open->addresses().fieldByName("proxy_address_city").asString(), "Typed City");
}

// The store kinds of the first suite except Briefcase.
INSTANTIATE_TEST_SUITE_P(Servers, RefusedVendorWrites,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
