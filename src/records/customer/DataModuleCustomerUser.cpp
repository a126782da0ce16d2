/*
 * Builds the CUSTOMER_USER module: the shared member-detail definition with the user-fields copy
 * role and a memory-table reporting copy, plus the user-field layout of section UserCustomer. The
 * one-argument constructor takes the member module from ProgramMemberModule(). The constructor
 * binds named references to the editing copy, the reporting copy and the base's data set objects,
 * then runs DataModuleCreate.
 */
#include "records/customer/DataModuleCustomerUser.h"

#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"

TDataModule_CUSTOMERUSER* DataModule_CUSTOMERUSER = nullptr;

namespace {

EntityDefinition definition() {
    EntityDefinition d =
        MemberDetailDefinition(QStringLiteral("TDataModule_CUSTOMERUSER"),
                               QStringLiteral("CUSTOMER_USER"), QStringLiteral("CustomerUser"));
    d.editingCopyRole = EditingCopyRole::UserFields;
    // Must stay MemTable, since kbmMemTable_CustomerUserRpt is bound by dereferencing
    // ReportingMemTable().
    d.reportCopy = ReportCopyKind::MemTable;
    return d;
}

UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserCustomer");
    u.idField = QStringLiteral("cstmr_user_id_key");
    // The value column keeps its table name cstmr_user_value_key, whatever the suffix suggests.
    u.valueField = QStringLiteral("cstmr_user_value_key");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 18}, {QStringLiteral("fieldvalue"), 24}};
    return u;
}

} // namespace

TDataModule_CUSTOMERUSER::TDataModule_CUSTOMERUSER(QObject* owner)
    : TDataModule_CUSTOMERUSER(ProgramMemberModule(), owner) {}

TDataModule_CUSTOMERUSER::TDataModule_CUSTOMERUSER(TDataModule_CUSTOMER& members, QObject* owner)
    : UserFieldDataModule(definition(), userFields(), members, owner),
      SQLDataSet_CustomerUser(SQLDataSet()), DataSetProvider_CustomerUser(DataSetProvider()),
      ClientDataSet_CustomerUser(ClientDataSet()), DataSource_CustomerUser(DataSource()),
      kbmMemTable_CustomerUserProxy(*EditingCopy()),
      DataSource_CustomerUserProxy(*EditingCopySource()),
      kbmMemTable_CustomerUserRpt(*ReportingMemTable()),
      DataSource_CustomerUserRpt(*ReportingSource()) {
    DataModuleCreate();
}

// Resets the global only when it refers to this instance.
TDataModule_CUSTOMERUSER::~TDataModule_CUSTOMERUSER() {
    if (DataModule_CUSTOMERUSER == this)
        DataModule_CUSTOMERUSER = nullptr;
}
