/*
 * Builds the user-field module for the expense table VENDOR_EXPENSE_USER. The entity definition
 * and the user-field layout are both made from the same four expense key fields and passed, with
 * the expense module, to UserFieldDataModule; the public reference members then alias the datasets
 * the base created. The destructor clears the global pointer only when it still names this
 * instance.
 */
#include "records/expense/DataModuleVendorExpenseUser.h"

#include "program/ScreenCodes.h"
#include "records/expense/DataModuleVendorExpense.h"

namespace pd = pavilo::data;

TDataModule_VENDOREXPENSEUSER* DataModule_VENDOREXPENSEUSER = nullptr;

namespace {

// The four key fields shared by both definitions: the entity definition receives them joined with
// semicolons, as "vndr_key;vndr_exp_key;vndr_exp_session;vndr_exp_date", and the user-field layout
// receives the list itself.
const QStringList ExpenseKeys{QStringLiteral("vndr_key"), QStringLiteral("vndr_exp_key"),
                              QStringLiteral("vndr_exp_session"), QStringLiteral("vndr_exp_date")};

EntityDefinition definition() {
    return TransactionUserDefinition(
        QStringLiteral("TDataModule_VENDOREXPENSEUSER"), QStringLiteral("VENDOR_EXPENSE_USER"),
        QStringLiteral("VendorExpenseUser"), ScreenCodeVendorExpense,
        ExpenseKeys.join(QLatin1Char(';')), QStringLiteral("vndr_exp_user_id_key"));
}

UserFieldDefinition userFields() {
    return TransactionUserFields(QStringLiteral("UserVendorExpense"),
                                 QStringLiteral("vndr_exp_user_id_key"),
                                 QStringLiteral("vndr_exp_user_value_key"), ExpenseKeys);
}

} // namespace

// Delegates to the two-argument constructor with ProgramExpenseModule() as the expense module.
TDataModule_VENDOREXPENSEUSER::TDataModule_VENDOREXPENSEUSER(QObject* owner)
    : TDataModule_VENDOREXPENSEUSER(ProgramExpenseModule(), owner) {}

// The reference members are bound after the base constructor has run, so they alias the base's own
// dataset, provider, client dataset and source. EditingCopy() and EditingCopySource() are
// dereferenced, so the base must have created them by this point.
TDataModule_VENDOREXPENSEUSER::TDataModule_VENDOREXPENSEUSER(TDataModule_VENDOREXPENSE& expenses,
                                                             QObject* owner)
    : UserFieldDataModule(definition(), userFields(), expenses, owner),
      SQLDataSet_VendorExpenseUser(SQLDataSet()),
      DataSetProvider_VendorExpenseUser(DataSetProvider()),
      ClientDataSet_VendorExpenseUser(ClientDataSet()), DataSource_VendorExpenseUser(DataSource()),
      kbmMemTable_VendorExpenseUserProxy(*EditingCopy()),
      DataSource_VendorExpenseUserProxy(*EditingCopySource()) {
    // Runs last, once every reference member is bound.
    DataModuleCreate();
}

TDataModule_VENDOREXPENSEUSER::~TDataModule_VENDOREXPENSEUSER() {
    // Destroying any other instance leaves the registered module in place.
    if (DataModule_VENDOREXPENSEUSER == this)
        DataModule_VENDOREXPENSEUSER = nullptr;
}
