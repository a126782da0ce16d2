/*
 * Builds the registrations' user-field module from a transaction-user definition over
 * CUSTOMER_ORDER_USER, keyed by cstmr_ord_key, and a field set that pairs the id and value columns
 * of the section with the member and registration keys. The constructor binds its named references
 * to the base's data sets, including the editing copy and its source, and then runs
 * DataModuleCreate.
 */
#include "records/registration/DataModuleCustomerOrderUser.h"

#include "program/ScreenCodes.h"
#include "records/registration/DataModuleCustomerOrder.h"

namespace pd = pavilo::data;

TDataModule_CUSTOMERORDERUSER* DataModule_CUSTOMERORDERUSER = nullptr;

namespace {

const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString RegistrationKeyField = QStringLiteral("cstmr_ord_key");

EntityDefinition definition() {
    return TransactionUserDefinition(
        QStringLiteral("TDataModule_CUSTOMERORDERUSER"), QStringLiteral("CUSTOMER_ORDER_USER"),
        QStringLiteral("CustomerOrderUser"), ScreenCodeCustomerRegistration, RegistrationKeyField,
        QStringLiteral("cstmr_ord_user_id_key"));
}

UserFieldDefinition userFields() {
    return TransactionUserFields(
        QStringLiteral("UserCustomerRegister"), QStringLiteral("cstmr_ord_user_id_key"),
        QStringLiteral("cstmr_ord_user_value_key"), {MemberKeyField, RegistrationKeyField});
}

} // namespace

// Delegates with the program's registration module as the parent of these rows.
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
    // Called in the body, so it runs only after the base and every reference member have been
    // initialized.
    DataModuleCreate();
}

TDataModule_CUSTOMERORDERUSER::~TDataModule_CUSTOMERORDERUSER() {
    // Clears the global only when it refers to this instance, so destroying any other instance
    // leaves a live module's pointer in place.
    if (DataModule_CUSTOMERORDERUSER == this)
        DataModule_CUSTOMERORDERUSER = nullptr;
}
