/*
 * Handles CUSTOMER_USER_NAME, where each user field holds a last and first name pair instead of
 * one value, so it builds, fills and writes back its own editing copy. The copy has fieldsort,
 * fieldid, fieldvalueln and fieldvaluefn, indexed by sort then id. FillCopy first loads the stored
 * rows that have at least one non-blank name. It then adds an empty row for each field definition
 * of section UserCustomerName whose sort and id are not already present. WriteCopyRow maps one
 * copy row back onto the table columns. No reporting copy is bound.
 */
#include "records/customer/DataModuleCustomerUserName.h"

#include "datastore/DataModuleDatabase.h"
#include "program/FieldSizes.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

TDataModule_CUSTOMERUSERNAME* DataModule_CUSTOMERUSERNAME = nullptr;

namespace {

// Table columns, which WriteCopyRow fills from the copy columns below.
const QString SortField = QStringLiteral("cstmr_user_sort_key");
const QString IdField = QStringLiteral("cstmr_user_id_key");
const QString LastField = QStringLiteral("cstmr_user_value_name_last");
const QString FirstField = QStringLiteral("cstmr_user_value_name_first");

const QString CopySort = QStringLiteral("fieldsort");
const QString CopyId = QStringLiteral("fieldid");
const QString CopyLast = QStringLiteral("fieldvalueln");
const QString CopyFirst = QStringLiteral("fieldvaluefn");

EntityDefinition definition() {
    EntityDefinition d = MemberDetailDefinition(QStringLiteral("TDataModule_CUSTOMERUSERNAME"),
                                                QStringLiteral("CUSTOMER_USER_NAME"),
                                                QStringLiteral("CustomerUserName"));
    d.editingCopyRole = EditingCopyRole::UserFields;
    return d;
}

// No valueField is set, because the value is split over two name columns.
UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserCustomerName");
    u.idField = IdField;
    u.copyVisibleFields = {CopyId, CopyLast, CopyFirst};
    u.copyLabels = {{CopyId, QStringLiteral("Field")},
                    {CopyLast, QStringLiteral("Last Name")},
                    {CopyFirst, QStringLiteral("First Name")}};
    u.copyWidths = {{CopyId, 18}, {CopyLast, 12}, {CopyFirst, 11}};
    return u;
}

} // namespace

TDataModule_CUSTOMERUSERNAME::TDataModule_CUSTOMERUSERNAME(QObject* owner)
    : TDataModule_CUSTOMERUSERNAME(ProgramMemberModule(), owner) {}

TDataModule_CUSTOMERUSERNAME::TDataModule_CUSTOMERUSERNAME(TDataModule_CUSTOMER& members,
                                                           QObject* owner)
    : UserFieldDataModule(definition(), userFields(), members, owner),
      SQLDataSet_CustomerUserName(SQLDataSet()),
      DataSetProvider_CustomerUserName(DataSetProvider()),
      ClientDataSet_CustomerUserName(ClientDataSet()), DataSource_CustomerUserName(DataSource()),
      kbmMemTable_CustomerUserNameProxy(*EditingCopy()),
      DataSource_CustomerUserNameProxy(*EditingCopySource()) {
    DataModuleCreate();
}

TDataModule_CUSTOMERUSERNAME::~TDataModule_CUSTOMERUSERNAME() {
    if (DataModule_CUSTOMERUSERNAME == this)
        DataModule_CUSTOMERUSERNAME = nullptr;
}

// The tag guard builds the structure only once: tag 0 builds it and sets 1, and later calls leave
// the table and its rows untouched.
void TDataModule_CUSTOMERUSERNAME::CreateCopyStructure(pd::MemTable& copy) {
    Trace::Enter(QStringLiteral("TDataModule_CUSTOMERUSERNAME..CreateProxyStructure"));
    if (copy.tag == 0) {
        copy.tag = 1;
        copy.fieldDefs().clear();
        copy.fieldDefs().add(CopySort, pd::FieldType::Integer, 0, true);
        // Text lengths come from the storage sizes of a user field's id and value, so the copy
        // accepts what the table can hold.
        const int idLength = TextLengthOfStorageSize(dbpwUserFieldId);
        const int valueLength = TextLengthOfStorageSize(dbpwUserFieldValue);
        copy.fieldDefs().add(CopyId, pd::FieldType::String, idLength, true);
        copy.fieldDefs().add(CopyLast, pd::FieldType::String, valueLength);
        copy.fieldDefs().add(CopyFirst, pd::FieldType::String, valueLength);
        // The table is created before its index is defined.
        copy.createTable();
        copy.indexDefs().clear();
        // The index key matches the two fields PopulateProxyPropertiesByKey locates by, so the
        // copy is ordered the same way.
        copy.indexDefs().add(QStringLiteral("IndexField"), CopySort + QLatin1Char(';') + CopyId);
        copy.setIndexName(QStringLiteral("IndexField"));
    }
    Trace::Leave();
}

// Inserts only when no row has the same sort and id; an existing row keeps its names. Example: a
// stored row (3, Spouse, Lee, Ann) is loaded first, so the later definition (3, Spouse) is found
// and skipped.
void TDataModule_CUSTOMERUSERNAME::PopulateProxyPropertiesByKey(pd::MemTable& copy, int sort,
                                                                const QString& id,
                                                                const QString& lastName,
                                                                const QString& firstName) {
    Trace::Enter(QStringLiteral("TDataModule_CUSTOMERUSERNAME.PopulateProxyPropertiesByKey"));
    if (!copy.locate(CopySort + QLatin1Char(';') + CopyId, QVariantList{sort, id})) {
        copy.insert();
        copy.fieldByName(CopySort).setAsInteger(sort);
        copy.fieldByName(CopyId).setAsString(id);
        copy.fieldByName(CopyLast).setAsString(lastName);
        copy.fieldByName(CopyFirst).setAsString(firstName);
        copy.post();
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERUSERNAME::FillCopy(pd::MemTable& copy) {
    Trace::Enter(Label(QStringLiteral("CommonPopulateProxy")));
    {
        // ControlsDisabled scopes keep bound controls from following each change; they end when
        // each block closes.
        ControlsDisabled quiet(copy);
        // Emptied first, so a refill never keeps rows from the previous member.
        copy.emptyTable();
        pd::ClientDataSet& names = ClientDataSet();
        {
            ControlsDisabled quietNames(names);
            // Leaves the names data set positioned past its last row.
            for (names.first(); !names.eof(); names.next()) {
                const QString last = names.fieldByName(LastField).asString();
                const QString first = names.fieldByName(FirstField).asString();
                // A stored row whose names are both blank is skipped; the definition pass then
                // gives that field an empty row.
                if (last.trimmed().isEmpty() && first.trimmed().isEmpty())
                    continue;
                PopulateProxyPropertiesByKey(copy, names.fieldByName(SortField).asInteger(),
                                             names.fieldByName(IdField).asString(), last, first);
            }
        }
        // The definition's sequence key becomes the sort value, so defined fields take the same
        // order as stored ones.
        ForEachFieldDefinition(UserFields().section, [&](const pd::DataSet& definitions) {
            PopulateProxyPropertiesByKey(
                copy,
                definitions.fieldByName(QStringLiteral("application_field_sequence_key"))
                    .asInteger(),
                definitions.fieldByName(QStringLiteral("application_field_key")).asString(),
                QString(), QString());
        });
        // The copy is left on its first row in index order.
        copy.first();
    }
    Trace::Leave();
}

// Copies all four values into the table's current record. Positioning the record and posting it
// are left to the caller.
void TDataModule_CUSTOMERUSERNAME::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    table.fieldByName(IdField).setAsString(copy.fieldByName(CopyId).asString());
    table.fieldByName(LastField).setAsString(copy.fieldByName(CopyLast).asString());
    table.fieldByName(FirstField).setAsString(copy.fieldByName(CopyFirst).asString());
    table.fieldByName(SortField).setAsInteger(copy.fieldByName(CopySort).asInteger());
}
