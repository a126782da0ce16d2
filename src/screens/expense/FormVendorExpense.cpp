// The expense screen's handlers: what it opens and closes, first activation with the line
// total in the footer, the payments and the receipt.
#include "screens/expense/FormVendorExpense.h"

#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "program/ScreenCodes.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/session/DataModuleSession.h"
#include "screens/expense/ExpenseReceipt.h"

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Every handler reaches the expense module through ProgramExpenseModule.
TDataModule_VENDOREXPENSE& expenses() {
    return ProgramExpenseModule();
}

// Only edit and insert count as editing.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// Describes the sub-screen to TVendorSubScreen: object name, captions, help context 1720, trace
// label, session field, the modules it opens and closes, and the button places.
VendorSubScreenLayout expenseLayout() {
    VendorSubScreenLayout layout;
    layout.objectName = QStringLiteral("Form_VendorExpense");
    layout.caption = QStringLiteral("Expense");
    layout.ordersCaption = QStringLiteral("Reference");
    layout.ordersWidth = 260;
    layout.entryLabelName = QStringLiteral("Label_Entry");
    layout.modifiedLabelName = QStringLiteral("Label_Modified");
    layout.receiptName = QStringLiteral("BitBtn_ExpenseReceipt");
    layout.screenCode = ScreenCodeVendorExpense;
    layout.helpContext = 1720;
    layout.traceClass = QStringLiteral("TForm_VendorExpense.");
    layout.missingModulesText = QStringLiteral("The expense modules do not exist");
    layout.sessionField = QStringLiteral("vndr_exp_session");
    // The module lists are lambdas, so the globals are read when the lists are asked for, not when
    // the layout is built.
    layout.openedModules = [] {
        return QList<EntityDataModule*>{DataModule_VENDOREXPENSE, DataModule_VENDOREXPENSEDETAIL,
                                        DataModule_VENDOREXPENSEUSER, DataModule_SESSION};
    };
    // A pending expense edit is dropped with the table; its lines and user fields with it.
    layout.closedModules = [] {
        return QList<EntityDataModule*>{DataModule_SESSION, DataModule_VENDOREXPENSE,
                                        DataModule_VENDOREXPENSEUSER,
                                        DataModule_VENDOREXPENSEDETAIL};
    };
    layout.transactions = []() -> EntityDataModule& { return expenses(); };
    // Unlike transactions, this may return null when the expense module is missing.
    layout.transactionsIfAny = []() -> EntityDataModule* { return DataModule_VENDOREXPENSE; };
    // The buttons stand beside the line search; their places come with it.
    layout.addPlace = {0, 0, 64, 24};
    layout.deletePlace = {0, 0, 64, 24};
    return layout;
}

} // namespace

TForm_VendorExpense::TForm_VendorExpense(QWidget* parent)
    : TVendorSubScreen(expenseLayout(), parent) {
    // Build runs once the base holds the expense layout.
    Build();
}

void TForm_VendorExpense::ConnectExtras() {
    // Typing in any of the three payment edits calls PayAmountChange.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        connect(pay, &QLineEdit::textEdited, this, &TForm_VendorExpense::PayAmountChange);
}

void TForm_VendorExpense::ActivateTransactions() {
    expenses().SetCommonSettings(&expenses().ClientDataSet_VendorExpense);
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
    // The footer of the extended column shows the line total as text, set only when the line
    // module exists.
    if (DataModule_VENDOREXPENSEDETAIL)
        wwDBGrid_OrderItems->setColumnFooter(
            QStringLiteral("PROXY_CALC_EXTENDED"),
            DataModule_VENDOREXPENSEDETAIL->GetWorkingAmountSumAsStr());
}

void TForm_VendorExpense::BeforeClose() {
    // Every connection from the payment edits to this screen is removed before the close, so no
    // pay total is recomputed while the screen closes.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        disconnect(pay, nullptr, this, nullptr);
}

pd::MemTable& TForm_VendorExpense::ItemCopy() {
    return DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy;
}

void TForm_VendorExpense::PayAmountChange() {
    // Totals are recomputed only while the expense is in edit or insert; typing in any other state
    // changes nothing.
    if (editing(expenses().ClientDataSet_VendorExpense.state()))
        expenses().SetTotalPay();
}

void TForm_VendorExpense::PrintReceipt() {
    PrintExpenseReceipt();
}
