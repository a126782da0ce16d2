// The shared steps of the data-store module on real stores: opening, applying, cascades, the
// blank-field error, the editing and reporting copies and the copy of a briefcase file into
// a server table.
#include "datastore/shared_steps_StoreFixture.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/FieldSizes.h"
#include "program/ProgramFolders.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

// A client dataset wired to its table as an entity module wires it.
struct TableData {
    // The provider is bound to DataModule_Database's application connection and the table, and the
    // named dataset is linked to it. provider is declared first, so it is built before data and
    // outlives it.
    TableData(const QString& name, const QString& table)
        : provider(DataModule_Database->SQLConnection_Application, table), data(name) {
        data.setProvider(&provider);
    }
    pd::DataSetProvider provider;
    pd::ClientDataSet data;
};

// Takes the DataSet base, so it fills both server-backed datasets and a plain file dataset.
void addCustomer(pd::DataSet& data, int key, const QString& lastName) {
    data.append();
    data.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(key);
    data.fieldByName(QStringLiteral("cstmr_last_name")).setAsString(lastName);
    data.post();
}

class SharedStepsOnStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<StoreFixture>(GetParam());
    }
    std::unique_ptr<StoreFixture> store;
};

// Steps 1, 4 and 5 are traced on every store. A briefcase store also traces steps 2 and 3 around
// SetBriefcaseFileName and points the dataset at the table's file, while a server store leaves the
// file name empty.
TEST_P(SharedStepsOnStore, OpenReadsTheServerOrTheBriefcaseFileAndTracesItsSteps) {
    TableData customers(QStringLiteral("ClientDataSet_Customer"), QStringLiteral("CUSTOMER"));
    store->clearTrace();
    EXPECT_TRUE(DataModule_Database->OpenClientDataSet(customers.data, QStringLiteral("CUSTOMER")));
    EXPECT_TRUE(customers.data.active());
    QStringList expected{QStringLiteral("BEG    TDataModule_Database.OpenClientDataSet"),
                         QStringLiteral("------ 1"),
                         QStringLiteral("       DataSet Name=>ClientDataSet_Customer<")};
    if (store->serverWork()) {
        EXPECT_TRUE(customers.data.fileName().isEmpty());
    } else {
        EXPECT_EQ(customers.data.fileName(), store->briefcaseFile(QStringLiteral("CUSTOMER")));
        expected << QStringLiteral("------ 2")
                 << QStringLiteral("BEG    TDataModule_Database.SetBriefcaseFileName")
                 << QStringLiteral("END    TDataModule_Database.SetBriefcaseFileName")
                 << QStringLiteral("------ 3");
    }
    expected << QStringLiteral("------ 4") << QStringLiteral("------ 5")
             << QStringLiteral("END    TDataModule_Database.OpenClientDataSet");
    EXPECT_EQ(store->traceLines(), expected);
}

TEST_P(SharedStepsOnStore, ApplyLeavesNoPendingChangeAndReachesTheStore) {
    TableData customers(QStringLiteral("ClientDataSet_Customer"), QStringLiteral("CUSTOMER"));
    DataModule_Database->OpenClientDataSet(customers.data, QStringLiteral("CUSTOMER"));
    addCustomer(customers.data, 7, QStringLiteral("Moreau"));
    store->clearTrace();
    EXPECT_EQ(DataModule_Database->ApplyUpdateToDataset(customers.data), 0);
    EXPECT_EQ(customers.data.changeCount(), 0);
    const QStringList lines = store->traceLines();
    // The second trace line differs by store: a server reports the apply result, and a briefcase
    // store merges its change log instead.
    EXPECT_EQ(lines.value(1), QStringLiteral("Applying to Dataset= ClientDataSet_Customer"));
    EXPECT_EQ(lines.value(2), store->serverWork()
                                  ? QStringLiteral("Result= 0")
                                  : QStringLiteral("ChangeLog Delta values merged"));
    // On a server, the posted row can be read right after the apply.
    if (store->serverWork()) {
        ASSERT_EQ(store->storedRows(QStringLiteral("CUSTOMER")).size(), 1);
        EXPECT_EQ(store->storedRows(QStringLiteral("CUSTOMER")).first().value("cstmr_last_name"),
                  QStringLiteral("Moreau"));
    } else {
        // The briefcase file is written when the dataset closes, not before.
        EXPECT_TRUE(store->storedRows(QStringLiteral("CUSTOMER")).isEmpty());
        customers.data.close();
        EXPECT_EQ(store->storedRows(QStringLiteral("CUSTOMER")).size(), 1);
    }
}

// Three addresses of customer 1 are stored, and then NonInterbaseVersionCascadeDelete runs. On an
// InterBase-family store it deletes nothing and the rows are left for the database. Elsewhere it
// deletes all three, and the AfterDelete hook applies each delete at once. After the customer is
// deleted, no stored address may remain on any store.
TEST_P(SharedStepsOnStore, CascadeDeletesDependentRowsUnlessTheInterbaseConnectionDoes) {
    TableData customers(QStringLiteral("ClientDataSet_Customer"), QStringLiteral("CUSTOMER"));
    TableData addresses(QStringLiteral("ClientDataSet_CustomerAddress"),
                        QStringLiteral("CUSTOMER_ADDRESS"));
    DataModule_Database->OpenClientDataSet(customers.data, QStringLiteral("CUSTOMER"));
    DataModule_Database->OpenClientDataSet(addresses.data, QStringLiteral("CUSTOMER_ADDRESS"));
    addCustomer(customers.data, 1, QStringLiteral("Ives"));
    DataModule_Database->ApplyUpdateToDataset(customers.data);
    int deletes = 0;
    addresses.data.AfterDelete = [&deletes](pd::DataSet& ds) {
        ++deletes;
        DataModule_Database->ApplyUpdateToDataset(ds);
    };
    // kind gives ids 0, 1 and 2, so the three addresses have distinct keys under the same
    // customer.
    for (int kind = 0; kind < 3; ++kind) {
        addresses.data.append();
        addresses.data.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(1);
        addresses.data.fieldByName(QStringLiteral("cstmr_address_id_key")).setAsInteger(kind);
        addresses.data.post();
    }
    DataModule_Database->ApplyUpdateToDataset(addresses.data);

    DataModule_Database->NonInterbaseVersionCascadeDelete(addresses.data);
    const bool databaseCascades = isInterBaseStore(GetParam());
    EXPECT_EQ(deletes, databaseCascades ? 0 : 3);
    EXPECT_EQ(addresses.data.recordCount(), databaseCascades ? 3 : 0);
    customers.data.deleteRecord();
    DataModule_Database->ApplyUpdateToDataset(customers.data);
    // Closing writes a briefcase file, so the check below sees the final state on every store.
    addresses.data.close();
    EXPECT_TRUE(store->storedRows(QStringLiteral("CUSTOMER_ADDRESS")).isEmpty());
}

// A two-customer briefcase file is copied into the server table through a dataset that applies
// after each post and counts and cancels each reconcile error. The first copy stores both rows.
// The second copy finds them already on the server, so both are refused and the server still holds
// two.
TEST_P(SharedStepsOnStore, ServerCopyPostsEveryBriefcaseRowAndKeepsTheServerRows) {
    if (!store->serverWork())
        GTEST_SKIP() << "copies into a server table";
    // A briefcase file of two members, written as the bulk routines write one.
    {
        pd::ClientDataSet file(QStringLiteral("file"));
        file.fieldDefs().add(QStringLiteral("cstmr_key"), pd::FieldType::Integer);
        file.fieldDefs().add(QStringLiteral("cstmr_business_name"), pd::FieldType::String, 60);
        file.fieldDefs().add(QStringLiteral("cstmr_last_name"), pd::FieldType::String, 40);
        file.fieldDefs().add(QStringLiteral("cstmr_first_name"), pd::FieldType::String, 30);
        file.fieldDefs().add(QStringLiteral("cstmr_date_entry"), pd::FieldType::DateTime);
        file.fieldDefs().add(QStringLiteral("cstmr_date_modify"), pd::FieldType::DateTime);
        file.fieldDefs().add(QStringLiteral("cstmr_blob"), pd::FieldType::Memo);
        file.fieldDefs().add(QStringLiteral("cstmr_balance_outstanding"), pd::FieldType::Bcd, 4);
        file.createDataSet();
        addCustomer(file, 1, QStringLiteral("One"));
        addCustomer(file, 2, QStringLiteral("Two"));
        // Saved at the CUSTOMER briefcase path, where PopulateServerDataFields reads it.
        file.saveToFile(store->briefcaseFile(QStringLiteral("CUSTOMER")));
    }
    TableData customers(QStringLiteral("ClientDataSet_Customer"), QStringLiteral("CUSTOMER"));
    customers.data.AfterPost = [](pd::DataSet& ds) {
        DataModule_Database->ApplyUpdateToDataset(ds);
    };
    int refused = 0;
    customers.data.OnReconcileError = [&refused](pd::ClientDataSet&, pd::ReconcileError&,
                                                 pd::UpdateKind, pd::ReconcileAction& action) {
        ++refused;
        // Cancel drops the refused row so the copy continues with the next one.
        action = pd::ReconcileAction::Cancel;
    };
    DataModule_Database->OpenClientDataSet(customers.data, QStringLiteral("CUSTOMER"));
    store->clearTrace();
    DataModule_Database->PopulateServerDataFields(customers.data, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(store->storedRows(QStringLiteral("CUSTOMER")).size(), 2);
    EXPECT_TRUE(store->traceLines().contains(QStringLiteral("   Processing CUSTOMER")));
    // The per-field trace line is matched regardless of letter case.
    EXPECT_TRUE(store->traceLines().contains(QStringLiteral("cstmr_last_name Value=Two"),
                                             Qt::CaseInsensitive));

    // Again: the dataset is emptied in memory only, so the server keeps its rows and the
    // copied rows are refused as duplicates.
    DataModule_Database->PopulateServerDataFields(customers.data, QStringLiteral("CUSTOMER"));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(store->storedRows(QStringLiteral("CUSTOMER")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, SharedStepsOnStore,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// These tests need no server, so they run only on a briefcase store. The member fixture is rebuilt
// for each test.
class SharedSteps : public ::testing::Test {
protected:
    StoreFixture store{StoreKind::Briefcase};
};

TEST_F(SharedSteps, BriefcaseFileIsNamedAfterTheTableInTheDataFolder) {
    // The name is the program data path followed by cds, the table name and .xml, so CUSTOMER
    // gives cdsCUSTOMER.xml.
    EXPECT_EQ(DataModule_Database->SetBriefcaseFileName(QStringLiteral("CUSTOMER")),
              ProgramDataPath + QStringLiteral("cdsCUSTOMER.xml"));
}

// With a form, the control whose dataField property names the blank field gets focus, and "<label>
// cannot be blank." is thrown, so only the Begin line is traced. With no form nothing is thrown,
// and both Begin and End are traced.
TEST_F(SharedSteps, BlankErrorFocusesTheFieldAndAbortsOnlyWithAForm) {
    pd::ClientDataSet data(QStringLiteral("ClientDataSet_Customer"));
    QWidget form;
    auto* other = new QLineEdit(&form);
    auto* name = new QLineEdit(&form);
    name->setProperty("dataField", QStringLiteral("cstmr_business_name"));
    form.show();
    form.activateWindow();
    // Focus moves only inside an active window, so the test waits up to 2000 ms for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
    // Focus starts on the other edit, so a move to name can be seen.
    other->setFocus();
    store.clearTrace();
    try {
        DataModule_Database->BeforePostBlankError(&form, QStringLiteral("cstmr_business_name"),
                                                  data, QStringLiteral("Business Name"));
        FAIL() << "no error raised";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Business Name cannot be blank."));
    }
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(store.traceLines(),
              QStringList{QStringLiteral("Begin TDataModule_Database.BeforePostBlankError")});

    store.clearTrace();
    EXPECT_NO_THROW(DataModule_Database->BeforePostBlankError(
        nullptr, QStringLiteral("cstmr_business_name"), data, QStringLiteral("Business Name")));
    EXPECT_EQ(store.traceLines(),
              (QStringList{QStringLiteral("Begin TDataModule_Database.BeforePostBlankError"),
                           QStringLiteral("End TDataModule_Database.BeforePostBlankError")}));
}

// Storage sizes 21 and 41 give fields of 20 and 40 characters. Three properties are added, but
// SHOE SIZE matches Shoe size, so two rows remain and the later empty value leaves 44 in place.
// Under IndexField, Club comes first. Building the structure again on the open table keeps both
// rows.
TEST_F(SharedSteps, ProxyStructureIsBuiltOnceAndKeepsItsRows) {
    dbpwUserFieldId = 21; // storage sizes: the characters plus one
    dbpwUserFieldValue = 41;
    pd::MemTable copy(QStringLiteral("kbmMemTable_CustomerUserProxy"));
    DataModule_Database->CreateProxyStructure(copy);
    copy.open();
    DataModule_Database->PopulateProxyPropertiesByKey(
        copy, QStringLiteral("User"), QStringLiteral("Shoe size"), QStringLiteral("44"));
    // The same id in other letters is the same field.
    DataModule_Database->PopulateProxyPropertiesByKey(copy, QStringLiteral("Control"),
                                                      QStringLiteral("SHOE SIZE"), QString());
    DataModule_Database->PopulateProxyPropertiesByKey(copy, QStringLiteral("Control"),
                                                      QStringLiteral("Club"), QString());
    DataModule_Database->CreateProxyStructure(copy);
    EXPECT_TRUE(copy.active());
    EXPECT_EQ(copy.recordCount(), 2);
    EXPECT_EQ(copy.indexName(), QStringLiteral("IndexField"));
    copy.first();
    EXPECT_EQ(copy.fieldByName(QStringLiteral("fieldid")).asString(), QStringLiteral("Club"));
    copy.next();
    EXPECT_EQ(copy.fieldByName(QStringLiteral("fieldvalue")).asString(), QStringLiteral("44"));
    EXPECT_EQ(copy.fieldByName(QStringLiteral("fieldid")).size(), 20);
    EXPECT_TRUE(copy.fieldByName(QStringLiteral("fieldid")).required);
    // The globals are reset so later tests do not inherit these sizes.
    dbpwUserFieldId = dbpwUserFieldValue = 0;
}

// The source holds keys 3, 1 and 2, ordered by key, filtered to drop 2, and left on its last row,
// key 3. The copy must hold only the two shown rows and start on its first row, key 1 (Graz),
// while the source stays on key 3.
TEST_F(SharedSteps, ReportingCopiesHoldTheRowsShownAndKeepThePosition) {
    pd::ClientDataSet data(QStringLiteral("ClientDataSet_CustomerAddress"));
    data.fieldDefs().add(QStringLiteral("cstmr_key"), pd::FieldType::Integer);
    data.fieldDefs().add(QStringLiteral("cstmr_address_city"), pd::FieldType::String, 40, true);
    data.createDataSet();
    for (const auto& [key, city] : {std::pair{3, "Lyon"}, {1, "Graz"}, {2, "Nantes"}}) {
        data.append();
        data.fieldByName(QStringLiteral("cstmr_key")).setAsInteger(key);
        data.fieldByName(QStringLiteral("cstmr_address_city")).setAsString(QString::fromUtf8(city));
        data.post();
    }
    data.setIndexFieldNames(QStringLiteral("cstmr_key"));
    data.setFilter(QStringLiteral("cstmr_key <> 2"));
    data.setFiltered(true);
    data.last();

    pd::MemTable copy(QStringLiteral("kbmMemTable_CustomerAddressRpt"));
    DataModule_Database->ReportProxyClone(data, copy);
    EXPECT_EQ(data.fieldByName(QStringLiteral("cstmr_key")).asInteger(), 3);
    ASSERT_EQ(copy.recordCount(), 2);
    EXPECT_EQ(copy.recNo(), 1);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("cstmr_address_city")).asString(),
              QStringLiteral("Graz"));
    // Same names, types and required flags; a string's storage size is its length plus one.
    EXPECT_EQ(copy.fieldByName(QStringLiteral("cstmr_address_city")).size(), 41);
    EXPECT_TRUE(copy.fieldByName(QStringLiteral("cstmr_address_city")).required);
    EXPECT_EQ(copy.fieldByName(QStringLiteral("cstmr_key")).dataType(), pd::FieldType::Integer);

    // Removing the memory table's structure closes it and drops every field.
    DataModule_Database->RemovekbmProxyStructure(copy);
    EXPECT_FALSE(copy.active());
    EXPECT_EQ(copy.fieldCount(), 0);

    // The client dataset copy gets the source's two fields and is opened. Removing its structure
    // leaves no rows.
    pd::ClientDataSet cdsCopy(QStringLiteral("ClientDataSet_CustomerRpt"));
    DataModule_Database->CreateIdenticalcdsProxyStructure(cdsCopy, data);
    EXPECT_TRUE(cdsCopy.active());
    EXPECT_EQ(cdsCopy.fieldCount(), 2);
    DataModule_Database->RemovecdsProxyStructure(cdsCopy);
    EXPECT_EQ(cdsCopy.recordCount(), 0);
}

// Releasing the filter clears both its text and the filtered flag.
TEST_F(SharedSteps, ReleaseFilterBeforeOpenEmptiesTheFilter) {
    pd::ClientDataSet data(QStringLiteral("ClientDataSet_Customer"));
    data.setFilter(QStringLiteral("cstmr_key = 1"));
    data.setFiltered(true);
    DataModule_Database->ReleaseFilterBeforeOpen(data);
    EXPECT_TRUE(data.filter().isEmpty());
    EXPECT_FALSE(data.filtered());
}

} // namespace
