// The user-field definitions: one section at a time, chosen by value on every store; the
// rules of a new definition; and how an editing copy is filled from stored values and
// definitions.
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/MemTable.h"
#include "records/MemberTestStore.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/applicationfields/DataModuleApplicationFields.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace pavilo::test;
namespace pd = pavilo::data;

namespace {

// Walks the open definitions from first to eof, so the names come back in the dataset's current
// order. The cursor is left at eof.
QStringList fieldNames(TDataModule_APPLICATIONFIELDS& fields) {
    QStringList names;
    pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
    for (rows.first(); !rows.eof(); rows.next())
        names << rows.fieldByName("application_field_key").asString();
    return names;
}

// Each test of the suite opens a freshly built demonstration store of the parameter's kind.
class Definitions : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        PAVILO_SKIP_UNLESS_STORE(GetParam());
        store = std::make_unique<MemberStore>(GetParam(), MemberStoreContent::Demonstration);
    }
    std::unique_ptr<MemberStore> store;
};

// Opening with a section key keeps only that section's definitions. UserCustomer gives four names
// and UserCustomerName two, in sequence order, and each open is closed before the next section is
// opened.
TEST_P(Definitions, ASectionShowsOnlyItsFieldsInSequenceOrder) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen("UserCustomer"));
    EXPECT_EQ(fieldNames(fields), (QStringList{"Home Phone", "E-mail", "Chapter", "Member Since"}));
    fields.DataSetClose();
    ASSERT_TRUE(fields.DataSetOpen("UserCustomerName"));
    EXPECT_EQ(fieldNames(fields), (QStringList{"Spouse", "Guest"}));
    fields.DataSetClose();
}

// Each key must reach the filter as a plain value. The two quoted keys would widen a filter pasted
// into SQL text, and the lowercase key shows that the match is exact. All three give an empty
// dataset.
TEST_P(Definitions, ASectionKeyIsAValueNeverText) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    for (const QString& key :
         {QStringLiteral("UserCustomer' OR '1'='1"),
          QStringLiteral("x' OR application_section_key <> '"), QStringLiteral("usercustomer")}) {
        ASSERT_TRUE(fields.DataSetOpen(key)) << key.toStdString();
        EXPECT_TRUE(fields.ClientDataSet_ApplicationFields.isEmpty()) << key.toStdString();
        fields.DataSetClose();
    }
    // The trace is checked only on stores where serverWork() is true.
    if (store->serverWork()) {
        // The trace tells what runs: the whole table, then the section's rows by value.
        const QStringList lines = store->traceLines();
        const QStringList commands = lines.filter("CommandText = ");
        ASSERT_FALSE(commands.isEmpty());
        // The last command sent is the unfiltered select of the whole table, so the section is
        // chosen by comparing row values afterwards, not inside the SQL.
        EXPECT_TRUE(commands.last().endsWith(
            "SQLDataSet_ApplicationFields.CommandText = select * from application_fields"))
            << commands.last().toStdString();
        EXPECT_FALSE(
            lines.filter("rows kept: application_section_key equal to the section key").isEmpty());
        // No part of the quoted key text may appear anywhere in the trace.
        EXPECT_FALSE(lines.join('\n').contains("OR '1'='1"));
    }
}

// The preferences screen's definition grid shows the field name first; in the name section
// the sequence follows it as the second column. Another opener sees the table's own order.
TEST_P(Definitions, TheNameSectionShowsTheSequenceAfterTheFieldName) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
    // Lists the lowercased names of the fields whose visible flag is set, in field order.
    auto visibleFields = [&rows] {
        QStringList names;
        for (const pd::Field* field : rows.fields())
            if (field->visible)
                names << field->fieldName().toLower();
        return names;
    };
    QWidget preferences;
    // With Form_Preferences pointing at a widget, the open behaves as the preferences screen's. In
    // the name section the grid then shows the field name followed by the sequence; other sections
    // show the name alone.
    Form_Preferences = &preferences;
    const struct {
        const char* section;
        QStringList columns;
    } cases[] = {
        {"UserCustomerName", {"application_field_key", "application_field_sequence_key"}},
        {"UserCustomer", {"application_field_key"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(fields.DataSetOpen(c.section));
        EXPECT_EQ(visibleFields(), c.columns) << c.section;
        fields.DataSetClose();
    }
    Form_Preferences = nullptr;
    // With Form_Preferences null again, the open keeps the table's own column order, in which the
    // sequence is the second field.
    ASSERT_TRUE(fields.DataSetOpen("UserCustomerName"));
    EXPECT_EQ(rows.fields().at(1)->fieldName().toLower(), "application_field_sequence_key");
    fields.DataSetClose();
}

// An empty key returns all 20 demonstration definitions on a server store and none on any other
// store.
TEST_P(Definitions, AnEmptyKeyOpensEverySectionOnlyOnAServer) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    ASSERT_TRUE(fields.DataSetOpen(QString()));
    EXPECT_EQ(fields.ClientDataSet_ApplicationFields.recordCount(), store->serverWork() ? 20 : 0);
    fields.DataSetClose();
}

TEST_P(Definitions, NewDefinitionsAreCompletedAndDuplicatesRefused) {
    TDataModule_APPLICATIONFIELDS& fields = *DataModule_APPLICATIONFIELDS;
    QWidget preferences;
    Form_Preferences = &preferences;
    pd::ClientDataSet& rows = fields.ClientDataSet_ApplicationFields;
    ASSERT_TRUE(fields.DataSetOpen("UserVendor"));

    // A name of only spaces is refused with "Field cannot be blank.", and the dataset stays in
    // insert so the entry can be corrected.
    rows.insert();
    rows.fieldByName("application_field_key").setAsString("   ");
    try {
        rows.post();
        ADD_FAILURE() << "a blank field name was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), "Field cannot be blank.");
    }
    EXPECT_EQ(rows.state(), pd::DataSetState::dsInsert);

    // The name is trimmed on post, so " Booth Size " is stored as "Booth Size". The section comes
    // from the open key, and sequence 0, required 0 and data type STRING are filled in.
    rows.fieldByName("application_field_key").setAsString(" Booth Size ");
    rows.post();
    EXPECT_EQ(rows.fieldByName("application_section_key").asString(), "UserVendor");
    EXPECT_EQ(rows.fieldByName("application_field_key").asString(), "Booth Size");
    EXPECT_EQ(rows.fieldByName("application_field_sequence_key").asInteger(), 0);
    EXPECT_EQ(rows.fieldByName("application_field_required").asInteger(), 0);
    EXPECT_EQ(rows.fieldByName("application_field_data_type").asString(), "STRING");

    // The same name again in the same section is refused as a duplicate. The cancel drops the
    // refused insert.
    rows.insert();
    rows.fieldByName("application_field_key").setAsString("Booth Size");
    try {
        rows.post();
        ADD_FAILURE() << "a duplicate field name was posted";
    } catch (const pavilo::Exception& error) {
        EXPECT_EQ(error.message(), "This record is already present.  Enter a different field.");
    }
    rows.cancel();
    fields.DataSetClose();
    Form_Preferences = nullptr;

    // After a restart exactly one stored row is named Booth Size, so the refused duplicate never
    // reached the store.
    store->restart();
    int stored = 0;
    for (const QVariantMap& row : store->storedRows("APPLICATION_FIELDS"))
        stored += row.value("application_field_key").toString() == "Booth Size" ? 1 : 0;
    EXPECT_EQ(stored, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, Definitions,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Firebird,
                                           StoreKind::Briefcase, StoreKind::FirebirdServer),
                         [](const auto& info) { return storeKindName(info.param); });

// ---- filling an editing copy --------------------------------------------------------------

struct StoredValue {
    const char* id;
    const char* value;
};

struct FillCase {
    const char* name;
    std::vector<StoredValue> stored;
    QStringList expectedIds; // in the copy's order
    QStringList expectedValues;
};

class CopyFilling : public ::testing::TestWithParam<FillCase> {};

TEST_P(CopyFilling, StoredValuesThenDefinitions) {
    // The section "UserCustomer" defines Home Phone, E-mail, Chapter and Member Since.
    MemberStore store(StoreKind::Briefcase, MemberStoreContent::Demonstration);
    // The stored values to fill from are kept in a plain table of id and value strings, one row
    // per StoredValue of the case.
    pd::MemTable users("users");
    users.fieldDefs().add("id", pd::FieldType::String, 40);
    users.fieldDefs().add("value", pd::FieldType::String, 128);
    users.createTable();
    users.open();
    for (const StoredValue& row : GetParam().stored) {
        users.append();
        users.fieldByName("id").setAsString(row.id);
        users.fieldByName("value").setAsString(row.value);
        users.post();
    }
    pd::MemTable copy("copy");
    // The copy takes the proxy structure the database module builds; its fieldid and fieldvalue
    // columns are read below.
    DataModule_Database->CreateProxyStructure(copy);
    copy.open();

    CommonPopulateProxy(copy, users, "id", "value", "UserCustomer");
    QStringList ids, values;
    // After filling, the cursor stands on the copy's first record.
    EXPECT_EQ(copy.recNo(), 1);
    for (copy.first(); !copy.eof(); copy.next()) {
        ids << copy.fieldByName("fieldid").asString();
        values << copy.fieldByName("fieldvalue").asString();
    }
    EXPECT_EQ(ids, GetParam().expectedIds);
    EXPECT_EQ(values, GetParam().expectedValues);
}

// The ids come out in alphabetical order. Values stored under a defined name are carried and
// blank-only values are not. A non-blank value whose definition is gone is kept after the
// definitions, while "Old Field", which held only a space, is dropped. Names that differ only in
// case give one row that keeps the first stored spelling and value: "CHAPTER" with "North".
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFilling,
    ::testing::Values(FillCase{"NothingStored",
                               {},
                               {"Chapter", "E-mail", "Home Phone", "Member Since"},
                               {"", "", "", ""}},
                      FillCase{"StoredValuesKept",
                               {{"E-mail", "a@b.org"}},
                               {"Chapter", "E-mail", "Home Phone", "Member Since"},
                               {"", "a@b.org", "", ""}},
                      FillCase{"BlanksOnlyAreNotCarried",
                               {{"Chapter", "  "}},
                               {"Chapter", "E-mail", "Home Phone", "Member Since"},
                               {"", "", "", ""}},
                      FillCase{"AValueOfADeletedDefinitionStays",
                               {{"Shoe Size", "9"}, {"Old Field", " "}},
                               {"Chapter", "E-mail", "Home Phone", "Member Since", "Shoe Size"},
                               {"", "", "", "", "9"}},
                      FillCase{"TheSameNameInAnotherCaseShowsOnce",
                               {{"CHAPTER", "North"}, {"chapter", "South"}},
                               {"CHAPTER", "E-mail", "Home Phone", "Member Since"},
                               {"North", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
