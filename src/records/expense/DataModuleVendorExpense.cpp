/*
 * Keeps vendor expense records: a definition that sets out VENDOR_EXPENSE as a detail of vendors
 * on vndr_key, with its grid, messages and reporting copy. Handlers of its own are wrapped around
 * the shared ones. Whenever a cash, credit or other amount changes while editing, the paid total
 * is recomputed as their sum. Before a post, blank amounts become zero, the key fields must match
 * those kept at edit, bounds are checked, and the user is asked when the paid total differs from
 * the lines' working sum. The line module is reached through a global that every use tests for
 * null.
 */
#include "records/expense/DataModuleVendorExpense.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/money/MoneyTotals.h"
#include "records/vendor/DataModuleVendor.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;
using pavilo::Currency;

QWidget* Form_VendorExpense = nullptr;
TDataModule_VENDOREXPENSE* DataModule_VENDOREXPENSE = nullptr;

namespace {

const QString KeyField = QStringLiteral("vndr_exp_key");
const QString SessionField = QStringLiteral("vndr_exp_session");
const QString DateField = QStringLiteral("vndr_exp_date");
const QString CashField = QStringLiteral("vndr_exp_paid_cash_amt");
const QString CreditField = QStringLiteral("vndr_exp_paid_credit_amt");
const QString OtherField = QStringLiteral("vndr_exp_paid_other_amt");
const QString PaidField = QStringLiteral("vndr_exp_paid_amt");

// True only in edit or insert, the two states in which a field may be written.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// A null amount counts as a default Currency, so sums and comparisons never read a null field.
Currency amountOf(const pd::Field& field) {
    return field.isNull() ? Currency() : field.asCurrency();
}

// May return null when the line module has not been created. Every caller in this file tests for
// that.
TDataModule_VENDOREXPENSEDETAIL* lineModule() {
    return DataModule_VENDOREXPENSEDETAIL;
}

} // namespace

EntityDefinition TDataModule_VENDOREXPENSE::ExpenseDefinition() {
    EntityDefinition d;
    d.entryStampField = QStringLiteral("vndr_exp_date_entry");
    d.modifyStampField = QStringLiteral("vndr_exp_date_modify");
    d.className = QStringLiteral("TDataModule_VENDOREXPENSE");
    d.tableName = QStringLiteral("VENDOR_EXPENSE");
    d.entityName = QStringLiteral("VendorExpense");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    // All master handlers except AfterEdit, BeforeScroll and OnUpdateData.
    d.handlers =
        MasterHandlers & ~EntityHandlers(EntityHandler::AfterEdit | EntityHandler::BeforeScroll |
                                         EntityHandler::OnUpdateData);

    d.screenCode = ScreenCodeVendorExpense;
    d.gridFields = {KeyField, SessionField, DateField};
    d.labels = {{KeyField, QStringLiteral("Ref. Id")},
                {SessionField, QStringLiteral("Session")},
                {DateField, QStringLiteral("Date")},
                {QStringLiteral("vndr_exp_date_entry"), QStringLiteral("Entry Date")},
                {QStringLiteral("vndr_exp_date_modify"), QStringLiteral("Modify Date")}};
    d.widths = {{KeyField, 12}, {SessionField, 16}, {DateField, 10}};
    // Each of the four amounts shows two decimals.
    for (const QString& field : {CashField, CreditField, OtherField, PaidField})
        d.decimals << FieldDecimals{field, 2, 0};

    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    // Rows are ordered descending by vendor, session, date and key.
    primary.fields = QStringLiteral("vndr_key;vndr_exp_session;vndr_exp_date;vndr_exp_key");
    primary.options = pd::IndexOptions(pd::IndexOption::Primary) | pd::IndexOption::Descending;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = QStringLiteral("vndr_key");

    d.reportCopy = ReportCopyKind::MemTable;

    d.trimFields = {KeyField, SessionField};
    // The order matters: RefuseChangedKey reads these labels by position, with key 0, session 1
    // and date 2.
    d.requiredFields = {{KeyField, QStringLiteral("Ref. Id")},
                        {SessionField, QStringLiteral("Session")},
                        {DateField, QStringLiteral("Date")}};

    d.editingCopyDetails = {QStringLiteral("VENDOR_EXPENSE_DETAIL"),
                            QStringLiteral("VENDOR_EXPENSE_USER")};
    d.cascadeDetails = d.editingCopyDetails;
    d.dependantKeyField = QStringLiteral("vndr_key");

    // DeleteQuestionText fills the three placeholders with session, date and key, in that order.
    d.deleteQuestion = QStringLiteral("Delete Reference \"%1\" \"%2\" \"%3\"?");
    d.navigateAwayQuestion = QStringLiteral("Changes will be lost without posting.");
    d.duplicateKeyText = QStringLiteral("A %1 of %2 already exists");
    d.foreignKeyDeleteWarning = QStringLiteral(
        "Cannot Delete this session because there is \"foreign key data\" associated with it");

    d.screen.grid = QStringLiteral("wwDBGrid_Order");
    d.screen.statusBar = QStringLiteral("fcStatusBar1");
    d.screen.detailButtons = {QStringLiteral("BitBtn_ExpenseReceipt")};
    d.insertFocusField = SessionField;
    return d;
}

TDataModule_VENDOREXPENSE::TDataModule_VENDOREXPENSE(QObject* owner)
    : TDataModule_VENDOREXPENSE(ProgramVendorModule(), owner) {}

TDataModule_VENDOREXPENSE::TDataModule_VENDOREXPENSE(TDataModule_VENDOR& vendors, QObject* owner)
    : EntityDataModule(ExpenseDefinition(), owner), SQLDataSet_VendorExpense(SQLDataSet()),
      DataSetProvider_VendorExpense(DataSetProvider()),
      ClientDataSet_VendorExpense(ClientDataSet()), DataSource_VendorExpense(DataSource()),
      kbmMemTable_VendorExpenseRpt(*ReportingMemTable()),
      DataSource_VendorExpenseRpt(*ReportingSource()) {
    // BindOwnSteps runs last, so the insert and delete handlers it captures are the ones set up
    // before it, and it wraps them.
    LinkToMaster(vendors);
    DataModuleCreate();
    BindOwnSteps();
}

TDataModule_VENDOREXPENSE::~TDataModule_VENDOREXPENSE() {
    // The BeforeEdit handler captures this, so it is cleared before the module goes.
    ClientDataSet().BeforeEdit = nullptr;
    if (DataModule_VENDOREXPENSE == this)
        DataModule_VENDOREXPENSE = nullptr;
}

// The steps around the family's: the stored key values kept at edit, and the lines' working
// total cleared for a new expense and after a delete.
void TDataModule_VENDOREXPENSE::BindOwnSteps() {
    pd::ClientDataSet& cds = ClientDataSet();
    // Stores the key values as they were before editing, for RefuseChangedKey to compare at post.
    cds.BeforeEdit = [this](pd::DataSet& dataSet) {
        Trace::Enter(Label(QStringLiteral("ClientDataSet_VendorExpenseBeforeEdit")));
        keptKey_ = dataSet.fieldByName(KeyField).asString();
        keptSession_ = dataSet.fieldByName(SessionField).asString();
        keptDate_ = dataSet.fieldByName(DateField).asString();
        Trace::Leave();
    };
    const pd::DataSet::Event familyInsert = cds.AfterInsert;
    // On insert the working sum is cleared before the family's step. On delete it is cleared
    // after.
    cds.AfterInsert = [familyInsert](pd::DataSet& dataSet) {
        if (TDataModule_VENDOREXPENSEDETAIL* lines = lineModule())
            lines->ClearWorkingAmountSum();
        familyInsert(dataSet);
    };
    const pd::DataSet::Event familyDelete = cds.AfterDelete;
    cds.AfterDelete = [familyDelete](pd::DataSet& dataSet) {
        familyDelete(dataSet);
        if (TDataModule_VENDOREXPENSEDETAIL* lines = lineModule())
            lines->ClearWorkingAmountSum();
    };
}

QWidget* TDataModule_VENDOREXPENSE::Screen() const {
    return Form_VendorExpense;
}

void TDataModule_VENDOREXPENSE::LayoutFields(pd::DataSet& dataSet) {
    EntityDataModule::LayoutFields(dataSet);
    // The grid shows "Session", "Date", "Ref. Id".
    dataSet.moveField(dataSet.fieldByName(SessionField), 0);
    dataSet.moveField(dataSet.fieldByName(DateField), 1);
    dataSet.moveField(dataSet.fieldByName(KeyField), 2);
    // PaidField is included too. SetTotalPay writes it, which fires this handler again, and
    // totalRunning_ stops that second run.
    for (const QString& name : {CashField, CreditField, OtherField, PaidField})
        dataSet.fieldByName(name).OnChange = [this](pd::Field&) { VisibleFieldOnChange(); };
}

void TDataModule_VENDOREXPENSE::CheckRequiredFields(pd::DataSet& dataSet) {
    EntityDataModule::CheckRequiredFields(dataSet);
    // Only an edit is checked, because the kept values are taken in BeforeEdit and an insert has
    // none.
    if (dataSet.state() == pd::DataSetState::dsEdit)
        RefuseChangedKey(dataSet);
    for (const QString& name : {CashField, CreditField, OtherField}) {
        pd::Field& amount = dataSet.fieldByName(name);
        // A blank amount is written as a default Currency before the paid total is checked.
        if (amount.asString().trimmed().isEmpty())
            amount.setAsCurrency(Currency());
    }
    // What the post would refuse is refused before the totals question is asked.
    Money::RefuseBeyondBound(amountOf(dataSet.fieldByName(PaidField)),
                             QStringLiteral("Paid Total"));
    if (TDataModule_VENDOREXPENSEDETAIL* lines = lineModule())
        lines->RefuseLineOutOfRange();
    // Asked last, so the user is only questioned once every refusal above has passed.
    AskWhenTotalsDiffer(dataSet);
}

void TDataModule_VENDOREXPENSE::RefuseChangedKey(pd::DataSet& dataSet) {
    const std::pair<QString, const QString*> kept[] = {
        {KeyField, &keptKey_}, {SessionField, &keptSession_}, {DateField, &keptDate_}};
    for (const auto& [field, stored] : kept) {
        // Values are compared as strings, as they were stored in BeforeEdit.
        if (dataSet.fieldByName(field).asString() == *stored)
            continue;
        FocusFieldControl(field);
        // The field maps to its position in requiredFields: key 0, session 1, date 2.
        const QString label =
            Definition()
                .requiredFields.at(field == KeyField       ? 0
                                   : field == SessionField ? 1
                                                           : 2)
                .label;
        pavilo::dialogs::warning(WrittenKeyChangeText(label));
        pd::abortOperation();
    }
}

void TDataModule_VENDOREXPENSE::AskWhenTotalsDiffer(pd::DataSet& dataSet) {
    TDataModule_VENDOREXPENSEDETAIL* lines = lineModule();
    const Currency working = lines ? lines->GetWorkingAmountSum() : Currency();
    // With no line module, the working sum is a default Currency.
    if (amountOf(dataSet.fieldByName(PaidField)) == working)
        return;
    if (!pavilo::dialogs::askOkCancel(QStringLiteral("The Paid Total and the total for the "
                                                     "accumulated items do not match.  Continue "
                                                     "anyway?"))) {
        // On Cancel the post is aborted with the paid total focused; on OK the post goes on.
        FocusFieldControl(PaidField);
        pd::abortOperation();
    }
}

QString TDataModule_VENDOREXPENSE::DeleteQuestionText(pd::DataSet& dataSet) const {
    // The date as the grid shows it.
    return Definition().deleteQuestion.arg(dataSet.fieldByName(SessionField).asString(),
                                           dataSet.fieldByName(DateField).displayText(),
                                           dataSet.fieldByName(KeyField).asString());
}

QString TDataModule_VENDOREXPENSE::DuplicateKeyText(pd::DataSet& dataSet) const {
    return Definition().duplicateKeyText.arg(QStringLiteral("Session"),
                                             dataSet.fieldByName(SessionField).asString());
}

void TDataModule_VENDOREXPENSE::SetTotalPay() {
    Trace::Enter(Label(QStringLiteral("SetTotalPay")));
    pd::ClientDataSet& cds = ClientDataSet();
    if (editing(cds.state())) {
        // Each null amount counts as a default Currency. For example, cash 10.00, credit 5.50 and
        // a null other give 15.50.
        const Currency total = amountOf(cds.fieldByName(CashField)) +
                               amountOf(cds.fieldByName(CreditField)) +
                               amountOf(cds.fieldByName(OtherField));
        cds.fieldByName(PaidField).setAsCurrency(total);
    } else {
        // Outside edit or insert nothing is written; the state is only traced and displayed.
        Trace::Write(
            QStringLiteral("NOT Calculating Pay Total Amount since not in dsEdit or dsInsert"));
        RequireDataModuleDatabase().DisplayState(cds.state());
    }
    Trace::Leave();
}

void TDataModule_VENDOREXPENSE::VisibleFieldOnChange() {
    // Writing PaidField inside SetTotalPay fires this handler again, and the flag ends that nested
    // call. The flag is reset on an exception so that later changes are not ignored.
    if (totalRunning_)
        return;
    totalRunning_ = true;
    try {
        SetTotalPay();
    } catch (...) {
        totalRunning_ = false;
        throw;
    }
    totalRunning_ = false;
}

// ---- reporting copy ------------------------------------------------------------------------

void TDataModule_VENDOREXPENSE::PopulateReportingProxy(int mode, const QString& indexFields) {
    // Only mode 1 with index fields rebuilds the copy's order, under an index named RptIndx. Other
    // modes keep the ordering from the base copy.
    EntityDataModule::PopulateReportingProxy(mode);
    pd::MemTable& copy = kbmMemTable_VendorExpenseRpt;
    if (mode == 1 && !indexFields.isEmpty()) {
        copy.indexDefs().clear();
        copy.indexDefs().add(QStringLiteral("RptIndx"), indexFields);
        copy.setIndexName(QStringLiteral("RptIndx"));
        copy.first();
    }
}

void TDataModule_VENDOREXPENSE::RptRemoveWhenNotSession(const QString& sessionName) {
    Trace::Enter(Label(QStringLiteral("RptRemoveWhenNotSession")));
    pd::MemTable& copy = kbmMemTable_VendorExpenseRpt;
    // Walks from the last record number down to 1, so a delete never shifts a record that is still
    // to be visited.
    for (int row = copy.recordCount(); row >= 1; --row) {
        copy.setRecNo(row);
        if (copy.fieldByName(SessionField).asString() != sessionName)
            copy.deleteRecord();
    }
    // The copy is left on its first record, whatever was removed.
    copy.first();
    Trace::Leave();
}

void TDataModule_VENDOREXPENSE::EmptyReportingProxy() {
    EntityDataModule::EmptyReportingProxy();
    // The line copy is emptied together with the expense copy.
    if (TDataModule_VENDOREXPENSEDETAIL* lines = lineModule())
        lines->EmptyReportingProxy();
}

TDataModule_VENDOREXPENSE& ProgramExpenseModule() {
    // Throws rather than return a reference to a module that does not exist.
    if (!DataModule_VENDOREXPENSE)
        throw pd::DataSetError(QStringLiteral("The expense module does not exist"));
    return *DataModule_VENDOREXPENSE;
}
