#include "records/expense/DataModuleVendorExpenseUser.h"

#include "records/PartyDefinitions.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "shell/ApplicationGlobal.h"

namespace pd = pavilo::data;

TDataModule_VENDOREXPENSEUSER* DataModule_VENDOREXPENSEUSER = nullptr;

namespace {

const QStringList ExpenseKeys{QStringLiteral("vndr_key"), QStringLiteral("vndr_exp_key"),
                              QStringLiteral("vndr_exp_session"), QStringLiteral("vndr_exp_date")};

EntityDefinition definition() {
    EntityDefinition d = PartyDetailDefinition(
        QStringLiteral("TDataModule_VENDOREXPENSEUSER"), QStringLiteral("VENDOR_EXPENSE_USER"),
        QStringLiteral("VendorExpenseUser"), ScreenCodeVendorExpense, QString());
    d.indexFieldNames.clear();
    d.masterFields = ExpenseKeys.join(QLatin1Char(';'));
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPUPrimaryIndex");
    primary.fields = d.masterFields + QStringLiteral(";vndr_exp_user_id_key");
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::UserFields;
    return d;
}

UserFieldDefinition userFields() {
    UserFieldDefinition u;
    u.section = QStringLiteral("UserVendorExpense");
    u.idField = QStringLiteral("vndr_exp_user_id_key");
    u.valueField = QStringLiteral("vndr_exp_user_value_key");
    u.copyLabels = {{QStringLiteral("fieldid"), QStringLiteral("Field")},
                    {QStringLiteral("fieldvalue"), QStringLiteral("Value")}};
    u.copyWidths = {{QStringLiteral("fieldid"), 24}, {QStringLiteral("fieldvalue"), 28}};
    u.traceWriteBack = false;
    return u;
}

} // namespace

TDataModule_VENDOREXPENSEUSER::TDataModule_VENDOREXPENSEUSER(QObject* owner)
    : TDataModule_VENDOREXPENSEUSER(ProgramExpenseModule(), owner) {}

TDataModule_VENDOREXPENSEUSER::TDataModule_VENDOREXPENSEUSER(TDataModule_VENDOREXPENSE& expenses,
                                                             QObject* owner)
    : UserFieldDataModule(definition(), userFields(), expenses, owner),
      SQLDataSet_VendorExpenseUser(SQLDataSet()),
      DataSetProvider_VendorExpenseUser(DataSetProvider()),
      ClientDataSet_VendorExpenseUser(ClientDataSet()), DataSource_VendorExpenseUser(DataSource()),
      kbmMemTable_VendorExpenseUserProxy(*EditingCopy()),
      DataSource_VendorExpenseUserProxy(*EditingCopySource()) {
    DataModuleCreate();
}

TDataModule_VENDOREXPENSEUSER::~TDataModule_VENDOREXPENSEUSER() {
    if (DataModule_VENDOREXPENSEUSER == this)
        DataModule_VENDOREXPENSEUSER = nullptr;
}

// Each row carries the expense's four key fields, from the current expense row.
void TDataModule_VENDOREXPENSEUSER::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    const pd::DataSet& expense = Master()->ClientDataSet();
    for (const QString& key : ExpenseKeys)
        table.fieldByName(key).setValue(expense.fieldByName(key).value());
    UserFieldDataModule::WriteCopyRow(copy, table);
}
