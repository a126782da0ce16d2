/*
 * Builds the BUSINESS_USER detail module: a UserFieldDataModule linked to the business module by
 * business_key, with an editing copy opened when the table opens and a memory-table reporting
 * copy. The one-argument constructor takes the business module from the global DataModule_BUSINESS
 * and throws DataSetError when that is null, so the business module must be created first.
 * EvaluateProxyState settles a pending insert or edit in the editing copy. PopulateReportingProxy
 * fills the reporting copy inside an open and close of the table.
 */
#include "records/business/DataModuleBusinessUser.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/business/DataModuleBusiness.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

TDataModule_BUSINESSUSER* DataModule_BUSINESSUSER = nullptr;

namespace {

const QString KeyField = QStringLiteral("business_key");

EntityDefinition definition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_BUSINESSUSER");
    d.tableName = QStringLiteral("BUSINESS_USER");
    d.entityName = QStringLiteral("BusinessUser");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodePreferences;
    d.indexFieldNames = KeyField;
    // Used both as the index and as the master link, so the rows are ordered and limited by the
    // business they belong to.
    d.masterFields = KeyField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    d.reportCopy = ReportCopyKind::MemTable;
    return d;
}

// The editing copy shows each user field as a fieldid and fieldvalue pair, labelled Field and
// Value.
UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserBusiness");
    u.idField = QStringLiteral("business_user_id_key");
    u.valueField = QStringLiteral("business_user_value");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 13}, {QStringLiteral("fieldvalue"), 17}};
    return u;
}

// Throws instead of dereferencing a null global.
TDataModule_BUSINESS& programBusinessModule() {
    if (!DataModule_BUSINESS)
        throw pd::DataSetError(QStringLiteral("The business module does not exist"));
    return *DataModule_BUSINESS;
}

} // namespace

TDataModule_BUSINESSUSER::TDataModule_BUSINESSUSER(QObject* owner)
    : TDataModule_BUSINESSUSER(programBusinessModule(), owner) {}

TDataModule_BUSINESSUSER::TDataModule_BUSINESSUSER(TDataModule_BUSINESS& business, QObject* owner)
    : UserFieldDataModule(definition(), userFields(), business, owner),
      SQLDataSet_BusinessUser(SQLDataSet()), DataSetProvider_BusinessUser(DataSetProvider()),
      ClientDataSet_BusinessUser(ClientDataSet()), DataSource_BusinessUser(DataSource()),
      kbmMemTable_BusinessUserProxy(*EditingCopy()),
      DataSource_BusinessUserProxy(*EditingCopySource()),
      kbmMemTable_BusinessUserRpt(*ReportingMemTable()),
      DataSource_BusinessUserRpt(*ReportingSource()) {
    DataModuleCreate();
}

TDataModule_BUSINESSUSER::~TDataModule_BUSINESSUSER() {
    if (DataModule_BUSINESSUSER == this)
        DataModule_BUSINESSUSER = nullptr;
}

// Example: an inserted row whose value is "  " is trimmed to "" and cancelled, while " Blue " is
// stored as "Blue" and posted. A copy in browse state is left alone.
void TDataModule_BUSINESSUSER::EvaluateProxyState() {
    Trace::Enter(Label(QStringLiteral("EvaluateProxyState")));
    pd::MemTable& copy = kbmMemTable_BusinessUserProxy;
    if (copy.state() == pd::DataSetState::dsInsert) {
        pd::Field& value = copy.fieldByName(QStringLiteral("fieldvalue"));
        // The trimmed text is written back before the emptiness test, so a posted value never
        // keeps its outer blanks.
        value.setAsString(value.asString().trimmed());
        if (value.asString().isEmpty())
            copy.cancel();
        else
            copy.post();
    } else if (copy.state() == pd::DataSetState::dsEdit) {
        copy.post();
    }
    Trace::Leave();
}

// Gives the trace text for an inserted copy row as "id || value".
QString TDataModule_BUSINESSUSER::InsertTraceText(const pd::MemTable& copy) const {
    return copy.fieldByName(QStringLiteral("fieldid")).asString() + QStringLiteral(" || ") +
           copy.fieldByName(QStringLiteral("fieldvalue")).asString();
}

void TDataModule_BUSINESSUSER::PopulateReportingProxy() {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    DataSetOpen();
    try {
        RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(kbmMemTable_BusinessUserRpt,
                                                                     ClientDataSet());
        kbmMemTable_BusinessUserRpt.open();
        // Unlike the business module, this does not call first() on the client data set before
        // writing.
        WriteRptRecords();
        kbmMemTable_BusinessUserRpt.first();
    } catch (...) {
        // The table is closed before the error is rethrown.
        DataSetClose();
        throw;
    }
    DataSetClose();
    Trace::Leave();
}
