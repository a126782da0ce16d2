// The values stored under a user-defined field follow it on every store: deleting the field
// asks how many values go and takes them in the same write, renaming it files them under the
// new name (in the member name section with the new sequence too), a rename onto a name that
// records hold already is refused, and a delete that the store does not take whole keeps the
// field and every value.
#include "datastore/BriefcaseTableModules.h"
#include "datastore/DataModuleDatabase.h"
#include "maintenance/ScopedFileSizeLimit.h"
#include "platform/dataset/JournalDisk.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/MemberTestStore.h"
#include "records/StepFailure.h"
#include "records/applicationfields/DataModuleApplicationFields.h"

#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

using namespace pavilo::test;
namespace pd = pavilo::data;
using pavilo::dialogs::Button;
using pavilo::dialogs::ScriptedAnswers;

namespace {

// Each section's user table: the field name and the owner's key of its rows.
struct UserTable {
    const char* section;
    const char* table;
    const char* idField;
    QStringList ownerFields;
};

const QList<UserTable>& userTables() {
    static const QList<UserTable> tables{
        {"UserBusiness", "BUSINESS_USER", "business_user_id_key", {"business_key"}},
        {"UserCustomer", "CUSTOMER_USER", "cstmr_user_id_key", {"cstmr_key"}},
        {"UserCustomerName", "CUSTOMER_USER_NAME", "cstmr_user_id_key", {"cstmr_key"}},
        {"UserCustomerRegister", "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", {"cstmr_ord_key"}},
        {"UserCustomerBid", "CUSTOMER_AUCTION_USER", "cstmr_actn_user_id_key", {"cstmr_actn_key"}},
        {"UserVendor", "VENDOR_USER", "vndr_user_id_key", {"vndr_key"}},
        {"UserVendorExpense",
         "VENDOR_EXPENSE_USER",
         "vndr_exp_user_id_key",
         {"vndr_key", "vndr_exp_key", "vndr_exp_session", "vndr_exp_date"}},
        {"UserVendorItem", "VENDOR_AUCTION_USER", "vndr_actn_user_id_key", {"vndr_actn_session"}},
    };
    return tables;
}

// No stored value lies under a name its section does not define, and no record holds one
// field twice (names compared as the editing copies compare them).
void expectValuesUnderDefinedFieldsOnce(const MemberStore& store) {
    QHash<QString, QSet<QString>> defined;
    for (const QVariantMap& row : store.storedRows("APPLICATION_FIELDS"))
        defined[row.value("application_section_key").toString()].insert(
            row.value("application_field_key").toString().toCaseFolded());
    for (const UserTable& user : userTables()) {
        QSet<QString> held;
        for (const QVariantMap& row : store.storedRows(user.table)) {
            const QString name = row.value(user.idField).toString().toCaseFolded();
            EXPECT_TRUE(defined.value(user.section).contains(name))
                << user.table << ": " << name.toStdString();
            QStringList owner;
            for (const QString& field : user.ownerFields)
                owner << row.value(field).toString();
            const QString key = owner.join('|') + '|' + name;
            EXPECT_FALSE(held.contains(key)) << user.table << ": " << key.toStdString();
            held.insert(key);
        }
    }
}

// The stored rows of a table under a field name, with their non-blank values.
QList<QVariantMap> rowsNamed(const MemberStore& store, const char* table, const char* idField,
                             const QString& name) {
    return store.storedRows(table, idField, name);
}

int valuesIn(const QList<QVariantMap>& rows, const QStringList& valueFields) {
    int count = 0;
    for (const QVariantMap& row : rows) {
        for (const QString& field : valueFields) {
            if (!row.value(field).toString().trimmed().isEmpty()) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class FieldValues : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
        Form_Preferences = &preferences;
    }
    void TearDown() override {
        if (DataModule_APPLICATIONFIELDS)
            DataModule_APPLICATIONFIELDS->DataSetClose();
        Form_Preferences = nullptr;
    }
    // The field's definition, current in its section's open definitions.
    static pd::ClientDataSet& definition(const QString& section, const QString& field) {
        TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
        fields.DataSetClose();
        EXPECT_TRUE(fields.DataSetOpen(section));
        pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
        EXPECT_TRUE(rows.locate("application_field_key", field)) << field.toStdString();
        return rows;
    }
    QList<QList<QVariantMap>> storedTables() const {
        QList<QList<QVariantMap>> tables{store->storedRows("APPLICATION_FIELDS")};
        for (const UserTable& user : userTables())
            tables << store->storedRows(user.table);
        return tables;
    }

    QWidget preferences;
    std::unique_ptr<MemberStore> store;
};

struct DeleteCase {
    const char* section;
    const char* table;
    const char* idField;
    const char* field;
    QStringList valueFields;
};

TEST_P(FieldValues, DeletingAFieldAsksHowManyValuesGoAndTakesThemWithIt) {
    const DeleteCase cases[] = {
        {"UserCustomerBid",
         "CUSTOMER_AUCTION_USER",
         "cstmr_actn_user_id_key",
         "Paddle No.",
         {"cstmr_actn_user_value_key"}},
        {"UserCustomerRegister",
         "CUSTOMER_ORDER_USER",
         "cstmr_ord_user_id_key",
         "Dietary Needs",
         {"cstmr_ord_user_value_key"}},
        {"UserCustomerName",
         "CUSTOMER_USER_NAME",
         "cstmr_user_id_key",
         "Spouse",
         {"cstmr_user_value_name_last", "cstmr_user_value_name_first"}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.field);
        const int values = valuesIn(rowsNamed(*store, c.table, c.idField, c.field), c.valueFields);
        ASSERT_GT(values, 1);
        const QString question = QStringLiteral("Delete Field \"%1\" and the %2 values stored "
                                                "under it?")
                                     .arg(c.field)
                                     .arg(values);
        {
            // Cancel keeps the field and its values.
            const auto before = storedTables();
            pd::ClientDataSet& rows = definition(c.section, c.field);
            ScriptedAnswers answers;
            answers.answer(Button::Cancel);
            EXPECT_EQ(failureOf([&] { rows.deleteRecord(); }), "(aborted)");
            EXPECT_EQ(answers.texts(), QStringList{question});
            DataModule_APPLICATIONFIELDS->DataSetClose();
            EXPECT_EQ(storedTables(), before);
        }
        pd::ClientDataSet& rows = definition(c.section, c.field);
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        EXPECT_EQ(failureOf([&] { rows.deleteRecord(); }), "(done)");
        EXPECT_EQ(answers.texts(), QStringList{question});
        DataModule_APPLICATIONFIELDS->DataSetClose();
        EXPECT_TRUE(rowsNamed(*store, c.table, c.idField, c.field).isEmpty());
        expectValuesUnderDefinedFieldsOnce(*store);
    }
    // After a new run as well (the briefcase journals are applied by then).
    store->restart();
    expectValuesUnderDefinedFieldsOnce(*store);
}

// A field no record holds a value of (a new one) goes without a further question.
TEST_P(FieldValues, AFieldWithoutValuesIsDeletedWithoutAQuestion) {
    const auto before = storedTables();
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen("UserVendor"));
    pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
    rows.insert();
    rows.fieldByName("application_field_key").setAsString("Table No.");
    EXPECT_EQ(failureOf([&] { rows.post(); }), "(done)");
    ASSERT_TRUE(rows.locate("application_field_key", "Table No."));
    ScriptedAnswers none;
    EXPECT_EQ(failureOf([&] { rows.deleteRecord(); }), "(done)");
    EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('|').toStdString();
    fields.DataSetClose();
    EXPECT_EQ(storedTables(), before);
}

TEST_P(FieldValues, RenamingAFieldFilesItsValuesUnderTheNewName) {
    const QList<QVariantMap> dietary =
        rowsNamed(*store, "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", "Dietary Needs");
    ASSERT_FALSE(dietary.isEmpty());
    {
        pd::ClientDataSet& rows = definition("UserCustomerRegister", "Dietary Needs");
        rows.edit();
        rows.fieldByName("application_field_key").setAsString("Diet X");
        ScriptedAnswers none;
        EXPECT_EQ(failureOf([&] { rows.post(); }), "(done)");
        EXPECT_TRUE(none.texts().isEmpty()) << none.texts().join('|').toStdString();
    }
    {
        // The member name rows carry the sequence as well: renamed and moved to 5.
        pd::ClientDataSet& rows = definition("UserCustomerName", "Spouse");
        rows.edit();
        rows.fieldByName("application_field_key").setAsString("Partner");
        rows.fieldByName("application_field_sequence_key").setAsInteger(5);
        EXPECT_EQ(failureOf([&] { rows.post(); }), "(done)");
    }
    DataModule_APPLICATIONFIELDS->DataSetClose();

    EXPECT_TRUE(rowsNamed(*store, "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", "Dietary Needs")
                    .isEmpty());
    QList<QVariantMap> renamed =
        rowsNamed(*store, "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", "Diet X");
    ASSERT_EQ(renamed.size(), dietary.size());
    for (QVariantMap& row : renamed)
        row.insert("cstmr_ord_user_id_key", "Dietary Needs");
    for (const QVariantMap& row : dietary)
        EXPECT_TRUE(renamed.contains(row)) << row.value("cstmr_ord_key").toInt();
    // Registration 14 shows its value under the new name, once.
    const auto fourteen = store->storedRows("CUSTOMER_ORDER_USER", "cstmr_ord_key", 14);
    QStringList names;
    for (const QVariantMap& row : fourteen) {
        names << row.value("cstmr_ord_user_id_key").toString();
        if (names.last() == "Diet X")
            EXPECT_EQ(row.value("cstmr_ord_user_value_key").toString(), "Vegetarian");
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Diet X", "Referred By"}));

    const auto partners = rowsNamed(*store, "CUSTOMER_USER_NAME", "cstmr_user_id_key", "Partner");
    ASSERT_FALSE(partners.isEmpty());
    for (const QVariantMap& row : partners)
        EXPECT_EQ(row.value("cstmr_user_sort_key").toInt(), 5);
    EXPECT_TRUE(rowsNamed(*store, "CUSTOMER_USER_NAME", "cstmr_user_id_key", "Spouse").isEmpty());
    expectValuesUnderDefinedFieldsOnce(*store);
}

TEST_P(FieldValues, ARenameOntoANameRecordsHoldIsRefusedAndChangesNothing) {
    const int holders =
        rowsNamed(*store, "CUSTOMER_ORDER_USER", "cstmr_ord_user_id_key", "Referred By").size();
    ASSERT_GT(holders, 1);
    // Another case of a defined name is that field: the name is taken.
    for (const QString& name : {QStringLiteral("Referred By"), QStringLiteral("referred BY")}) {
        SCOPED_TRACE(name.toStdString());
        pd::ClientDataSet& rows = definition("UserCustomerRegister", "Dietary Needs");
        rows.edit();
        rows.fieldByName("application_field_key").setAsString(name);
        EXPECT_EQ(failureOf([&] { rows.post(); }),
                  "This record is already present.  Enter a different field.");
        rows.cancel();
    }
    // Its definition gone by itself (as a store from before kept its values), the name is
    // still the records' own.
    DataModule_APPLICATIONFIELDS->DataSetClose();
    {
        const std::unique_ptr<BriefcaseTableModule> definitions =
            TableWiseModuleFor("APPLICATION_FIELDS");
        definitions->DataSetOpen();
        pd::ClientDataSet& rows = definitions->ClientDataSet();
        ASSERT_TRUE(rows.locate("application_section_key;application_field_key",
                                QVariantList{"UserCustomerRegister", "Referred By"}));
        rows.deleteRecord();
        DataModule_Database->ApplyUpdateToDataset(rows);
        definitions->DataSetClose();
    }
    const auto before = storedTables();
    pd::ClientDataSet& rows = definition("UserCustomerRegister", "Dietary Needs");
    for (const QString& name : {QStringLiteral("Referred By"), QStringLiteral("referred BY")}) {
        SCOPED_TRACE(name.toStdString());
        rows.edit();
        rows.fieldByName("application_field_key").setAsString(name);
        ScriptedAnswers answers;
        EXPECT_EQ(failureOf([&] { rows.post(); }), "(aborted)");
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("Field \"Dietary Needs\" cannot be renamed to \"%1\" "
                                             "because %2 records already hold a value under "
                                             "that name.")
                                  .arg(name)
                                  .arg(holders)});
        EXPECT_EQ(rows.state(), pd::DataSetState::dsEdit);
        rows.cancel();
    }
    DataModule_APPLICATIONFIELDS->DataSetClose();
    EXPECT_EQ(storedTables(), before);
}

INSTANTIATE_TEST_SUITE_P(Stores, FieldValues,
                         ::testing::Values(StoreKind::Briefcase, StoreKind::Sqlite,
                                           StoreKind::Firebird, StoreKind::MariaDb,
                                           StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- a delete the store does not take whole ---------------------------------------------

class FieldValuesNotSaved : public FieldValues {};

// Whichever disk step of the delete fails (the values' journal, the definition's, the commit),
// the field and all its values are still there, in memory and in the files.
TEST_P(FieldValuesNotSaved, ADiskThatRefusesAnyStepOfTheDeleteKeepsTheFieldAndItsValues) {
    const auto before = storedTables();
    bool done = false;
    int refused = 0;
    for (int failingStep = 1; failingStep < 30 && !done; ++failingStep) {
        SCOPED_TRACE(failingStep);
        pd::ClientDataSet& rows = definition("UserCustomerBid", "Paddle No.");
        std::optional<ScopedFileSizeLimit> full;
        int steps = 0;
        pd::journal_disk::setBeforeDiskStep([&] {
            if (++steps == failingStep)
                full.emplace(1);
        });
        ScriptedAnswers answers;
        answers.answer(Button::Ok);
        const QString failure = failureOf([&] { rows.deleteRecord(); });
        pd::journal_disk::setBeforeDiskStep(nullptr);
        full.reset();
        if (failure == "(done)") {
            done = true;
            break;
        }
        ++refused;
        EXPECT_TRUE(failure.startsWith("The delete was not done: ")) << failure.toStdString();
        EXPECT_TRUE(rows.locate("application_field_key", "Paddle No."));
        DataModule_APPLICATIONFIELDS->DataSetClose();
        store->restart();
        EXPECT_EQ(storedTables(), before);
    }
    EXPECT_TRUE(done);
    // The values' journal, the definition's and the commit each failed once.
    EXPECT_GE(refused, 3);
    DataModule_APPLICATIONFIELDS->DataSetClose();
    EXPECT_TRUE(rowsNamed(*store, "CUSTOMER_AUCTION_USER", "cstmr_actn_user_id_key", "Paddle No.")
                    .isEmpty());
    expectValuesUnderDefinedFieldsOnce(*store);
}

INSTANTIATE_TEST_SUITE_P(Files, FieldValuesNotSaved, ::testing::Values(StoreKind::Briefcase),
                         [](const auto& info) { return storeKindName(info.param); });

// A server that goes away while the definition's delete is applied: the values deleted before
// it in the same transaction are there again.
class FieldValuesLostServer : public FieldValues {};

TEST_P(FieldValuesLostServer, ADeleteTheServerDidNotFinishKeepsTheFieldAndItsValues) {
    const auto before = storedTables();
    pd::ClientDataSet& rows = definition("UserCustomerBid", "Paddle No.");
    {
        MemberStore::CutAtApply cut(*store, DataModule_APPLICATIONFIELDS->DataSetProvider());
        ScriptedAnswers answers;
        answers.answer(Button::Ok).answer(Button::Ok);
        EXPECT_NE(failureOf([&] { rows.deleteRecord(); }), "(done)");
        EXPECT_TRUE(cut.cut());
    }
    DataModule_APPLICATIONFIELDS->DataSetClose();
    EXPECT_EQ(storedTables(), before);
}

INSTANTIATE_TEST_SUITE_P(Servers, FieldValuesLostServer,
                         ::testing::Values(StoreKind::MariaDb, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

} // namespace
