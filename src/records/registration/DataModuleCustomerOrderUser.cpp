#include "records/registration/DataModuleCustomerOrderUser.h"

#include "records/registration/DataModuleCustomerOrder.h"
#include "shell/ApplicationGlobal.h"

namespace pd = pavilo::data;

TDataModule_CUSTOMERORDERUSER* DataModule_CUSTOMERORDERUSER = nullptr;

namespace {

const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString RegistrationKeyField = QStringLiteral("cstmr_ord_key");

EntityDefinition definition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERORDERUSER");
    d.tableName = QStringLiteral("CUSTOMER_ORDER_USER");
    d.entityName = QStringLiteral("CustomerOrderUser");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomerRegistration;
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPUPrimaryIndex");
    primary.fields = RegistrationKeyField + QStringLiteral(";cstmr_ord_user_id_key");
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = RegistrationKeyField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    return d;
}

UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserCustomerRegister");
    u.idField = QStringLiteral("cstmr_ord_user_id_key");
    u.valueField = QStringLiteral("cstmr_ord_user_value_key");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 24}, {QStringLiteral("fieldvalue"), 28}};
    u.traceWriteBack = false;
    u.ownerKeyFields = {MemberKeyField, RegistrationKeyField};
    return u;
}

} // namespace

TDataModule_CUSTOMERORDERUSER::TDataModule_CUSTOMERORDERUSER(QObject* owner)
    : TDataModule_CUSTOMERORDERUSER(ProgramRegistrationModule(), owner) {}

TDataModule_CUSTOMERORDERUSER::TDataModule_CUSTOMERORDERUSER(
    TDataModule_CUSTOMERORDER& registrations, QObject* owner)
    : UserFieldDataModule(definition(), userFields(), registrations, owner),
      SQLDataSet_CustomerOrderUser(SQLDataSet()),
      DataSetProvider_CustomerOrderUser(DataSetProvider()),
      ClientDataSet_CustomerOrderUser(ClientDataSet()), DataSource_CustomerOrderUser(DataSource()),
      kbmMemTable_CustomerOrderUserProxy(*EditingCopy()),
      DataSource_CustomerOrderUserProxy(*EditingCopySource()) {
    DataModuleCreate();
}

TDataModule_CUSTOMERORDERUSER::~TDataModule_CUSTOMERORDERUSER() {
    if (DataModule_CUSTOMERORDERUSER == this)
        DataModule_CUSTOMERORDERUSER = nullptr;
}
