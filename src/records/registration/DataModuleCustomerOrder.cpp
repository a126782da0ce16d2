/*
 * Keeps a member's registrations as a detail of the member module and keeps their amounts
 * consistent while they are edited. A change to any of the nine hooked charge and payment fields
 * calls VisibleFieldOnChange, which reruns SetTotalOrder (through Money::computeTotals, with the
 * lines' working sum from the detail module) and SetTotalPay, guarded by TotalsRecomputing.
 * BindOwnHandlers wraps the family's post, delete and scroll steps with a bound check, a delete
 * question and the session filter. Before a post, CheckRequiredFields refuses bad lines and
 * out-of-bound amounts and asks about a pay mismatch. For reports, one session's rows are copied
 * into the memtable.
 */
#include "records/registration/DataModuleCustomerOrder.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "program/ScreenCodes.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/MemberDetailDefinitions.h"
#include "records/money/MoneyTotals.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/session/DataModuleSession.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;
using pavilo::Currency;

QWidget* Form_CustomerRegistration = nullptr;
TDataModule_CUSTOMERORDER* DataModule_CUSTOMERORDER = nullptr;

namespace {

const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString KeyField = QStringLiteral("cstmr_ord_key");
const QString SessionField = QStringLiteral("cstmr_ord_session");
const QString DiscountPercentField = QStringLiteral("cstmr_ord_discnt_prcnt");
const QString DiscountField = QStringLiteral("cstmr_ord_discnt_amt");
const QString ShippingField = QStringLiteral("cstmr_ord_shipping_amt");
const QString TaxPercentField = QStringLiteral("cstmr_ord_sale_tax_prcnt");
const QString TaxField = QStringLiteral("cstmr_ord_sale_tax_amt");
const QString TotalField = QStringLiteral("cstmr_ord_total_amt");
const QString CashField = QStringLiteral("cstmr_ord_paid_cash_amt");
const QString CreditField = QStringLiteral("cstmr_ord_paid_credit_amt");
const QString OtherField = QStringLiteral("cstmr_ord_paid_other_amt");
const QString PaidField = QStringLiteral("cstmr_ord_paid_amt");
const QString EntryField = QStringLiteral("cstmr_ord_date_entry");
const QString ModifyField = QStringLiteral("cstmr_ord_date_modify");
const QString LinesTable = QStringLiteral("CUSTOMER_ORDER_DETAIL");
const QString UserFieldsTable = QStringLiteral("CUSTOMER_ORDER_USER");

// The stored amounts with the captions the registration screen shows beside them.
const QList<FieldLabel>& moneyFields() {
    // The two percent fields are not in this list, so RefuseAmountsBeyondBound does not check
    // them.
    static const QList<FieldLabel> fields{
        {DiscountField, QStringLiteral("Discount")}, {ShippingField, QStringLiteral("Shipping")},
        {TaxField, QStringLiteral("Sales Tax")},     {TotalField, QStringLiteral("Total")},
        {CashField, QStringLiteral("Pay Cash")},     {CreditField, QStringLiteral("Pay Credit")},
        {OtherField, QStringLiteral("Pay Other")},   {PaidField, QStringLiteral("Pay Total")}};
    return fields;
}

bool blank(const pd::Field& field) {
    // Trimming makes a field that holds only spaces count as blank, the same as an empty one.
    return field.asString().trimmed().isEmpty();
}

// This is local to this file and distinct from Money::percentOf. A blank percent gives none, which
// makes computeTotals keep the typed amount instead of computing one.
std::optional<Currency> percentOf(const pd::Field& field) {
    if (blank(field))
        return std::nullopt;
    return field.asCurrency();
}

// A blank amount becomes 0; the amount as it then stands.
Currency amountOrZero(pd::Field& field) {
    // The zero is written into the field itself, not only returned, so a blank charge or payment
    // shows 0 after the next recompute.
    if (blank(field))
        field.setAsCurrency(Currency());
    return field.asCurrency();
}

void setIfChanged(pd::Field& field, Currency value) {
    // A null field is always written; otherwise only a differing value is, so a recompute that
    // changes nothing leaves the field as it stands.
    if (field.isNull() || field.asCurrency() != value)
        field.setAsCurrency(value);
}

} // namespace

EntityDefinition TDataModule_CUSTOMERORDER::RegistrationDefinition() {
    EntityDefinition d;
    d.entryStampField = EntryField;
    d.modifyStampField = ModifyField;
    d.className = QStringLiteral("TDataModule_CUSTOMERORDER");
    d.tableName = QStringLiteral("CUSTOMER_ORDER");
    d.entityName = QStringLiteral("CustomerOrder");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    d.handlers = MasterHandlers;

    d.screenCode = ScreenCodeCustomerRegistration;
    d.gridFields = {KeyField, SessionField};
    d.labels = {{KeyField, QStringLiteral("Reg. Id")},
                {SessionField, QStringLiteral("Session")},
                {DiscountPercentField, QStringLiteral("Discount Percent")},
                {DiscountField, QStringLiteral("Discount Amount")},
                {ShippingField, QStringLiteral("Shipping Amount")},
                {TaxPercentField, QStringLiteral("Sales Tax Percent")},
                {TaxField, QStringLiteral("Sales Tax Amount")},
                {TotalField, QStringLiteral("Order Total")},
                {EntryField, QStringLiteral("Entry Date")},
                {QStringLiteral("cstmr_ord_date_ship"), QStringLiteral("Ship Date")},
                {QStringLiteral("cstmr_ord_date_due"), QStringLiteral("Due Date")},
                {QStringLiteral("cstmr_ord_terms"), QStringLiteral("Terms")},
                {QStringLiteral("cstmr_ord_po"), QStringLiteral("P.O.")}};
    d.widths = {{KeyField, 10}, {SessionField, 18}};
    // All money fields and the discount percent get two decimals; only the tax percent gets three.
    for (const QString& field : {DiscountPercentField, DiscountField, ShippingField, TaxField,
                                 TotalField, CashField, CreditField, OtherField, PaidField})
        d.decimals << FieldDecimals{field, 2, 0};
    d.decimals << FieldDecimals{TaxPercentField, 3, 0};

    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    primary.fields = MemberKeyField + QLatin1Char(';') + KeyField;
    // The primary index is ordered on member key, then registration key, which matches
    // masterFields. The unique index keeps each registration key once across all members.
    primary.options = pd::IndexOption::Primary | pd::IndexOption::Descending;
    pd::IndexDef unique;
    unique.name = QStringLiteral("CDSUniqueIndx");
    unique.fields = KeyField;
    unique.options = pd::IndexOption::Unique;
    d.indexes = {primary, unique};
    d.activeIndex = primary.name;
    d.masterFields = MemberKeyField;

    d.reportCopy = ReportCopyKind::MemTable;

    d.trimFields = {SessionField};
    d.requiredFields = {{SessionField, QStringLiteral("Session")}};
    d.newKeyField = KeyField;
    d.keyCounterName = QStringLiteral("CUSTOMER_ORDER");

    // Lines and user fields are both copied for editing and deleted together with the
    // registration.
    d.editingCopyDetails = {LinesTable, UserFieldsTable};
    d.cascadeDetails = {LinesTable, UserFieldsTable};
    d.dependantKeyField = MemberKeyField;
    d.writtenKeyFields = {{KeyField, QStringLiteral("Reg. Id")}};

    d.screen.grid = QStringLiteral("wwDBGrid_Order");
    d.screen.statusBar = QStringLiteral("fcStatusBar1");
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_Order")};
    d.screen.detailButtons = {QStringLiteral("BitBtn_Need_Define_1")};
    return d;
}

// Without an explicit member module, the program's own member module is taken as the master.
TDataModule_CUSTOMERORDER::TDataModule_CUSTOMERORDER(QObject* owner)
    : TDataModule_CUSTOMERORDER(ProgramMemberModule(), owner) {}

TDataModule_CUSTOMERORDER::TDataModule_CUSTOMERORDER(TDataModule_CUSTOMER& members, QObject* owner)
    : EntityDataModule(RegistrationDefinition(), owner), SQLDataSet_CustomerOrder(SQLDataSet()),
      DataSetProvider_CustomerOrder(DataSetProvider()),
      ClientDataSet_CustomerOrder(ClientDataSet()), DataSource_CustomerOrder(DataSource()),
      kbmMemTable_CustomerOrderRpt(*ReportingMemTable()),
      DataSource_CustomerOrderRpt(*ReportingSource()) {
    // Linking and binding run before DataModuleCreate. BindOwnHandlers captures whatever handlers
    // the dataset holds when it runs, so a later assignment to the same event would replace the
    // wrapper rather than run inside it.
    LinkToMaster(members);
    BindOwnHandlers();
    DataModuleCreate();
}

TDataModule_CUSTOMERORDER& ProgramRegistrationModule() {
    // Throws instead of returning null when the global holds no registration module.
    if (!DataModule_CUSTOMERORDER)
        throw pd::DataSetError(QStringLiteral("The registration module does not exist"));
    return *DataModule_CUSTOMERORDER;
}

TDataModule_CUSTOMERORDER::~TDataModule_CUSTOMERORDER() {
    // The global is cleared only when it still points to this module, so destroying another
    // instance leaves it alone.
    if (DataModule_CUSTOMERORDER == this)
        DataModule_CUSTOMERORDER = nullptr;
}

// The family's steps, with the registration's own around them.
void TDataModule_CUSTOMERORDER::BindOwnHandlers() {
    pd::ClientDataSet& cds = ClientDataSet();
    // AfterInsert, BeforeCancel and OnPostError are replaced outright. BeforePost, BeforeDelete
    // and AfterScroll keep the family's step and add the registration's own, before or after it.
    cds.AfterInsert = [this](pd::DataSet&) { AfterInsertHandler(); };
    cds.BeforeCancel = [this](pd::DataSet& ds) { BeforeCancelHandler(ds); };
    const pd::DataSet::Event familyPost = cds.BeforePost;
    cds.BeforePost = [this, familyPost](pd::DataSet& ds) {
        familyPost(ds);
        // The bound check runs after the family's step, on the row as that step leaves it.
        RefuseAmountsBeyondBound(ds);
    };
    const pd::DataSet::Event familyDelete = cds.BeforeDelete;
    cds.BeforeDelete = [this, familyDelete](pd::DataSet& ds) {
        BeforeDeleteQuestion(ds);
        familyDelete(ds);
    };
    const pd::DataSet::Event familyScroll = cds.AfterScroll;
    cds.AfterScroll = [this, familyScroll](pd::DataSet& ds) {
        familyScroll(ds);
        AfterScrollSession(ds);
    };
    // The DataAction argument is not touched; only key violations are turned into a message.
    cds.OnPostError = [this](pd::DataSet& ds, const pavilo::Exception& error, pd::DataAction&) {
        PostErrorHandler(ds, error);
    };
}

QWidget* TDataModule_CUSTOMERORDER::Screen() const {
    return Form_CustomerRegistration;
}

bool TDataModule_CUSTOMERORDER::Editing() const {
    const pd::DataSetState state = ClientDataSet_CustomerOrder.state();
    // Totals are recomputed only in these two states, so a browsed row is never written by
    // SetTotalOrder or SetTotalPay.
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// ---- totals -------------------------------------------------------------------------------

void TDataModule_CUSTOMERORDER::AfterLayout() {
    pd::ClientDataSet& cds = ClientDataSet();
    // TotalField is not hooked because only SetTotalOrder writes it. PaidField is hooked, so a Pay
    // Total typed by hand triggers SetTotalPay, which sets it back to cash plus credit plus other
    // when they differ.
    for (const QString& name : {DiscountPercentField, DiscountField, ShippingField, TaxPercentField,
                                TaxField, CashField, CreditField, OtherField, PaidField})
        cds.fieldByName(name).OnChange = [this](pd::Field& field) { VisibleFieldOnChange(field); };
}

void TDataModule_CUSTOMERORDER::VisibleFieldOnChange(pd::Field&) {
    Trace::Enter(Label(QStringLiteral("VisibleFieldOnChange")));
    // The two routines write hooked fields; those changes come back here and stop.
    if (!TotalsRecomputing) {
        // The flag is reset on both the normal and the exception path, so a throw from a recompute
        // does not leave later edits unrecomputed.
        TotalsRecomputing = true;
        try {
            SetTotalOrder();
            SetTotalPay();
        } catch (...) {
            TotalsRecomputing = false;
            throw;
        }
        TotalsRecomputing = false;
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERORDER::SetTotalOrder() {
    Trace::Enter(Label(QStringLiteral("SetTotalOrder")));
    if (Editing()) {
        pd::ClientDataSet& cds = ClientDataSet();
        Money::Charges charges;
        if (DataModule_CUSTOMERORDERDETAIL)
            charges.linesSum = DataModule_CUSTOMERORDERDETAIL->GetWorkingAmountSum();
        charges.discountPercent = percentOf(cds.fieldByName(DiscountPercentField));
        charges.discountAmount = amountOrZero(cds.fieldByName(DiscountField));
        charges.taxPercent = percentOf(cds.fieldByName(TaxPercentField));
        charges.taxAmount = amountOrZero(cds.fieldByName(TaxField));
        charges.shipping = amountOrZero(cds.fieldByName(ShippingField));
        // Lines of 100.00 with a discount percent of 10 and a tax percent of 8 give a discount of
        // 10.0000, a sum of 90.00 and a tax of 7.2000; with 5.00 shipping the total is 102.20.
        const Money::Totals totals = Money::computeTotals(charges);
        // When a percent is set, the computed amount overwrites whatever was typed in the amount
        // field.
        setIfChanged(cds.fieldByName(DiscountField), totals.discountAmount);
        setIfChanged(cds.fieldByName(TaxField), totals.taxAmount);
        setIfChanged(cds.fieldByName(TotalField), totals.total);
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERORDER::SetTotalPay() {
    Trace::Enter(Label(QStringLiteral("SetTotalPay")));
    if (Editing()) {
        pd::ClientDataSet& cds = ClientDataSet();
        const Currency cash = amountOrZero(cds.fieldByName(CashField));
        const Currency credit = amountOrZero(cds.fieldByName(CreditField));
        const Currency other = amountOrZero(cds.fieldByName(OtherField));
        // The sum is not bound-checked here; an out-of-bound Pay Total is refused at the post by
        // RefuseAmountsBeyondBound.
        setIfChanged(cds.fieldByName(PaidField), cash + credit + other);
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERORDER::RefuseAmountsBeyondBound(pd::DataSet& dataSet) {
    // Throws on the first field beyond the bound, named by its caption from moneyFields.
    for (const FieldLabel& amount : moneyFields())
        Money::RefuseBeyondBound(dataSet.fieldByName(amount.field).asCurrency(), amount.label);
}

// ---- posting ------------------------------------------------------------------------------

void TDataModule_CUSTOMERORDER::CheckRequiredFields(pd::DataSet& dataSet) {
    EntityDataModule::CheckRequiredFields(dataSet);
    // What the post would refuse is refused before the pay question is asked: the line being
    // typed, and the amounts as they stand (the total counts that line already).
    if (DataModule_CUSTOMERORDERDETAIL) {
        // The detail module's refusals run first, so a bad pending line is reported before any
        // amount of the registration.
        DataModule_CUSTOMERORDERDETAIL->RefuseIncompleteCopy();
        DataModule_CUSTOMERORDERDETAIL->RefuseLineOutOfRange();
    }
    RefuseAmountsBeyondBound(dataSet);
    // The totals as the screen showed them, before the pending line is posted.
    if (dataSet.fieldByName(PaidField).asCurrency() !=
            dataSet.fieldByName(TotalField).asCurrency() &&
        !pavilo::dialogs::askOkCancel(QStringLiteral(
            "The Pay Total and the total for the Registration do not match.  Continue anyway?"))) {
        // Choosing Cancel puts the focus on Pay Total and aborts the post.
        FocusFieldControl(PaidField);
        pd::abortOperation();
    }
}

void TDataModule_CUSTOMERORDER::ComputeValues(pd::DataSet&) {
    // Unlike VisibleFieldOnChange, this does not set TotalsRecomputing around the two routines.
    SetTotalOrder();
    SetTotalPay();
}

void TDataModule_CUSTOMERORDER::PostErrorHandler(pd::DataSet& dataSet,
                                                 const pavilo::Exception& error) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
    Trace::Write(QStringLiteral("e.message ******************") + error.message());
    // The match is made on the upper-cased message, so any casing is caught. The KeyViolation
    // thrown in its place names the registration key, and the focus goes back to the grid. Any
    // other error is only traced here.
    if (error.message().toUpper().contains(QStringLiteral("KEY VIOLATION"))) {
        GridSetFocus();
        throw pd::KeyViolation(
            QStringLiteral("A %1 of %2 already exists")
                .arg(QStringLiteral("Reg. Id"), dataSet.fieldByName(KeyField).asString()));
    }
    Trace::Leave();
}

// ---- insert, cancel, delete, scroll ---------------------------------------------------------

void TDataModule_CUSTOMERORDER::AfterInsertHandler() {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterInsert")));
    // A refused post taken up again keeps its lines and their total.
    if (DataModule_CUSTOMERORDERDETAIL && !KeepingCopies())
        DataModule_CUSTOMERORDERDETAIL->ClearWorkingAmountSum();
    // The focus moves to the session field only for an insert started from the navigator.
    if (NavigatorEnteredFlag)
        FocusFieldControl(SessionField);
    Trace::Leave();
}

void TDataModule_CUSTOMERORDER::BeforeCancelHandler(pd::DataSet&) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforeCancel")));
    // No question is asked when a cancel is already under way, the row is not being edited, the
    // screen is closed, or the insert came from the navigator. Otherwise, declining aborts the
    // cancel and keeps the changes.
    if (!CancelInProgressFlag && Editing() && ScreenOpen() && !NavigatorEnteredFlag &&
        !pavilo::dialogs::askOkCancel(QStringLiteral("Changes will be lost without posting.")))
        pd::abortOperation();
    Trace::Leave();
}

// The question comes first; the family's step then empties the lines and user fields and
// applies them with the registration's own delete as one write.
void TDataModule_CUSTOMERORDER::BeforeDeleteQuestion(pd::DataSet& dataSet) {
    // Declining aborts before the family's step runs, so no lines or user fields are emptied.
    if (!pavilo::dialogs::askOkCancel(
            QStringLiteral("Delete Order %1?").arg(dataSet.fieldByName(KeyField).asString())))
        pd::abortOperation();
}

void TDataModule_CUSTOMERORDER::AfterScrollSession(pd::DataSet& dataSet) {
    // The package lookup lists the packages of the registration's session.
    if (ScreenOpen() && DataModule_SESSION && DataModule_SESSION->ClientDataSet().active())
        DataModule_SESSION->SessionRegisterFilter(dataSet.fieldByName(SessionField).asString());
}

// ---- reporting ----------------------------------------------------------------------------

void TDataModule_CUSTOMERORDER::PopulateReportingProxySpecial(const QString& sessionName) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxySpecial")));
    // The proxy gets the same structure as the client dataset, so WriteRptRecordsSpecial can copy
    // every field by name; first then rewinds it for the report.
    WithTableOpen([&] {
        RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(kbmMemTable_CustomerOrderRpt,
                                                                     ClientDataSet());
        kbmMemTable_CustomerOrderRpt.open();
        WriteRptRecordsSpecial(sessionName);
        kbmMemTable_CustomerOrderRpt.first();
    });
    Trace::Leave();
}

void TDataModule_CUSTOMERORDER::WriteRptRecordsSpecial(const QString& sessionName) {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordsSpecial")));
    pd::ClientDataSet& cds = ClientDataSet();
    // Walking the client dataset moves its cursor, which ends at eof; the session must match the
    // name string exactly.
    for (cds.first(); !cds.eof(); cds.next()) {
        if (cds.fieldByName(SessionField).asString() != sessionName)
            continue;
        kbmMemTable_CustomerOrderRpt.append();
        for (const pd::Field* field : cds.fields())
            kbmMemTable_CustomerOrderRpt.fieldByName(field->fieldName()).setValue(field->value());
        kbmMemTable_CustomerOrderRpt.post();
    }
    Trace::Leave();
}
