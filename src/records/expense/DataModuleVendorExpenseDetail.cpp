/*
 * Builds the expense-line module on UserFieldDataModule, which edits a memory copy of an expense's
 * lines instead of the table. The definition ties each line to its expense by the four key fields
 * and orders lines under one primary index. FillCopy loads the copy with populating_ set, so the
 * copy's handlers skip their checks and screen work while rows arrive, and WriteCopyRow turns each
 * copy row back into a table row. Each line's amount is a calculated field from LineAmount, and
 * sums_ keeps the totals that the grid footer shows. The reporting copy is filled, reindexed and
 * trimmed by session against the expense module's reporting copy.
 */
#include "records/expense/DataModuleVendorExpenseDetail.h"

#include "common/LibStrng.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBGrid.h"
#include "program/FieldSizes.h"
#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

#include <cmath>

namespace pd = pavilo::data;
using pavilo::Currency;

// The destructor empties this only while it still names the module being released, so releasing
// another instance leaves it alone.
TDataModule_VENDOREXPENSEDETAIL* DataModule_VENDOREXPENSEDETAIL = nullptr;

namespace {

// Field names of the editing copy, not of the table; FillCopy and WriteCopyRow map them to the
// table's vndr_exp_det_item_* columns.
const QString Description = QStringLiteral("proxy_item_description");
const QString Count = QStringLiteral("proxy_item_count");
const QString Unit = QStringLiteral("proxy_item_unit");
const QString Price = QStringLiteral("proxy_item_price");
// The amount exists only in the copy, as a calculated field; the table stores count and price but
// no amount.
const QString Amount = QStringLiteral("proxy_calc_extended");
// The same amount field in upper case, the form under which UpdateGridFooter addresses the grid
// column.
const QString AmountColumn = QStringLiteral("PROXY_CALC_EXTENDED");

// The expense's four key fields, which every line carries.
const QStringList ExpenseKeys{QStringLiteral("vndr_key"), QStringLiteral("vndr_exp_key"),
                              QStringLiteral("vndr_exp_session"), QStringLiteral("vndr_exp_date")};

// Starts from the party-detail definition and narrows it: no index field names, the master link on
// the four expense keys, and a single primary index that adds the line number and description.
EntityDefinition definition() {
    EntityDefinition d = PartyDetailDefinition(
        QStringLiteral("TDataModule_VENDOREXPENSEDETAIL"), QStringLiteral("VENDOR_EXPENSE_DETAIL"),
        QStringLiteral("VendorExpenseDetail"), ScreenCodeVendorExpense, QString());
    d.handlers |= EntityHandler::OnUpdateData;
    d.indexFieldNames.clear();
    d.masterFields = ExpenseKeys.join(QLatin1Char(';'));
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndex");
    primary.fields = ExpenseKeys.join(QLatin1Char(';')) +
                     QStringLiteral(";vndr_exp_det_key;vndr_exp_det_item_description");
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    // The primary index is the one made active, and it is selected when the module opens.
    d.activeIndex = primary.name;
    d.selectIndexAtOpen = true;
    // The copy opens (and is built anew) before the table.
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::Lines;
    d.reportCopy = ReportCopyKind::MemTable;
    d.updateOnlyFields = {QStringLiteral("vndr_exp_det_item_unit")};
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_Item")};
    return d;
}

// The five copy fields the grid shows, with their headings and widths, in the order that AfterOpen
// also moves them into.
UserFieldDefinition lineFields() {
    UserFieldDefinition u;
    u.copyVisibleFields = {Description, Count, Unit, Price, Amount};
    u.copyLabels = {{Description, QStringLiteral("Description")},
                    {Count, QStringLiteral("Count")},
                    {Unit, QStringLiteral("Unit")},
                    {Price, QStringLiteral("Price")},
                    {Amount, QStringLiteral("Amount")}};
    u.copyWidths = {{Description, 27}, {Count, 9}, {Unit, 8}, {Price, 10}, {Amount, 10}};
    u.traceWriteBack = false;
    return u;
}

// A blank amount yields a default Currency instead of reading a null field, so a line that
// LineAmount left blank adds nothing to a sum.
Currency amountOf(const pd::DataSet& copy) {
    const pd::Field& amount = copy.fieldByName(Amount);
    return amount.isNull() ? Currency() : amount.asCurrency();
}

} // namespace

// Delegates with ProgramExpenseModule(), so DataModule_VENDOREXPENSE must already exist when this
// form is used.
TDataModule_VENDOREXPENSEDETAIL::TDataModule_VENDOREXPENSEDETAIL(QObject* owner)
    : TDataModule_VENDOREXPENSEDETAIL(ProgramExpenseModule(), owner) {}

TDataModule_VENDOREXPENSEDETAIL::TDataModule_VENDOREXPENSEDETAIL(
    TDataModule_VENDOREXPENSE& expenses, QObject* owner)
    : UserFieldDataModule(definition(), lineFields(), expenses, owner),
      SQLDataSet_VendorExpenseDetail(SQLDataSet()),
      DataSetProvider_VendorExpenseDetail(DataSetProvider()),
      ClientDataSet_VendorExpenseDetail(ClientDataSet()),
      DataSource_VendorExpenseDetail(DataSource()),
      kbmMemTable_VendorExpenseDetailProxy(*EditingCopy()),
      DataSource_VendorExpenseDetailProxy(*EditingCopySource()),
      kbmMemTable_VendorExpenseDetailRpt(*ReportingMemTable()),
      DataSource_VendorExpenseDetailRpt(*ReportingSource()) {
    DataModuleCreate();
    // Both the table and the reporting copy drop any filter through the database module before
    // they open.
    ClientDataSet().BeforeOpen = [](pd::DataSet& dataSet) {
        RequireDataModuleDatabase().ReleaseFilterBeforeOpen(dataSet);
    };
    kbmMemTable_VendorExpenseDetailRpt.BeforeOpen = [](pd::DataSet& dataSet) {
        RequireDataModuleDatabase().ReleaseFilterBeforeOpen(dataSet);
    };
    // The amount is recomputed at every field change only once the copy has been filled.
    kbmMemTable_VendorExpenseDetailProxy.autoCalcFields = false;
    // The copy's handlers are bound last, once the reference members above are set to the copy.
    BindCopySteps();
}

TDataModule_VENDOREXPENSEDETAIL::~TDataModule_VENDOREXPENSEDETAIL() {
    // Clears the copy handlers listed here, each of which captures this, so none of them can run
    // into a released module.
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    for (pd::DataSet::Event* event :
         {&copy.BeforeEdit, &copy.AfterInsert, &copy.BeforePost, &copy.AfterPost, &copy.AfterCancel,
          &copy.AfterDelete, &copy.BeforeScroll, &copy.AfterScroll, &copy.OnCalcFields})
        *event = nullptr;
    if (DataModule_VENDOREXPENSEDETAIL == this)
        DataModule_VENDOREXPENSEDETAIL = nullptr;
}

std::optional<Currency> TDataModule_VENDOREXPENSEDETAIL::LineAmount(double count, double price) {
    // The count counts as a whole number: 2.5 counts 2, 3.5 counts 4.
    const double whole = std::nearbyint(count);
    // Example: count 2.5 and price 10 give Money::lineAmount(10 as Currency, 2).
    const Currency unitPrice = Currency::fromDouble(price);
    // Gives none for a count that is NaN or infinite, a count larger than 10^15 in size, or a
    // price outside Money's bound, so such a line ends with a blank amount instead of an
    // out-of-range product.
    if (!std::isfinite(whole) || std::fabs(whole) > 1e15 || !Money::WithinBound(unitPrice))
        return std::nullopt;
    return Money::lineAmount(unitPrice, static_cast<long long>(whole));
}

// ---- the copy -------------------------------------------------------------------------------

void TDataModule_VENDOREXPENSEDETAIL::CreateCopyStructure(pd::MemTable& copy) {
    // Builds the copy afresh: four stored fields, with the strings sized from the table's storage
    // sizes, then the table itself, and only after createTable the amount as a calculated Currency
    // field.
    Trace::Enter(Label(QStringLiteral("CreateProxyStructure")));
    copy.fieldDefs().clear();
    copy.fieldDefs().add(Description, pd::FieldType::String,
                         TextLengthOfStorageSize(dbpwItemDescription));
    copy.fieldDefs().add(Count, pd::FieldType::Float);
    copy.fieldDefs().add(Unit, pd::FieldType::String, TextLengthOfStorageSize(dbpwItemUnit));
    copy.fieldDefs().add(Price, pd::FieldType::Float);
    copy.indexDefs().clear();
    copy.createTable();
    Trace::Enter(Label(QStringLiteral("CreateProxyCalcField")));
    copy.addCalculatedField(Amount, pd::FieldType::Currency);
    Trace::Leave();
    // Each of the five fields gets an ascending index X1<NAME> and a descending one X-1<NAME>, for
    // example X1PROXY_ITEM_COUNT and X-1PROXY_ITEM_COUNT. Only the description's pair is unique,
    // and that is what allows one line per description.
    for (const QString& field : {Description, Count, Unit, Price, Amount}) {
        const pd::IndexOptions unique =
            field == Description ? pd::IndexOptions(pd::IndexOption::Unique) : pd::IndexOptions();
        copy.indexDefs().add(QStringLiteral("X1") + field.toUpper(), field, unique);
        copy.indexDefs().add(QStringLiteral("X-1") + field.toUpper(), field,
                             unique | pd::IndexOption::Descending);
    }
    // The copy opens in ascending description order, the order WriteCopyRow numbers lines by when
    // this index is still active.
    copy.setIndexName(QStringLiteral("X1PROXY_ITEM_DESCRIPTION"));
    Trace::Leave();
}

void TDataModule_VENDOREXPENSEDETAIL::BindCopySteps() {
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    const QString label =
        Definition().className + QStringLiteral(".kbmMemTable_VendorExpenseDetailProxy");
    // Keeps the AfterOpen handler already set on the copy and runs it first. The decimals, bounds,
    // field order and field handlers below are then applied on top of it.
    const pd::DataSet::Event layout = copy.AfterOpen;
    copy.AfterOpen = [this, layout](pd::DataSet& ds) {
        layout(ds);
        TDataModule_Database& db = RequireDataModuleDatabase();
        // Price and amount both show two decimals.
        for (const QString& field : {Price, Amount})
            db.FieldDisplayDecimalPlaces(ds, field, 2, 2);
        Money::BoundTypedAmount(ds.fieldByName(Price), 2);
        // The amount counts the count as a whole number (2.5 counts 2): the count is typed
        // whole and shown as the amount counts it, so the line reads count x price = amount.
        db.FieldDisplayDecimalPlaces(ds, Count, 0, 0);
        Money::BoundTypedAmount(ds.fieldByName(Count), 0);
        // Moves the five fields to positions 0 to 4 in grid order.
        int position = 0;
        for (const QString& field : {Description, Count, Unit, Price, Amount})
            ds.moveField(ds.fieldByName(field), position++);
        for (const QString& field : {Count, Price}) {
            pd::Field& typed = ds.fieldByName(field);
            // A count or price that would carry the line, or the lines' sum, beyond the bound
            // is refused as it reaches the line, before the footer counts it.
            typed.OnValidate = [this](pd::Field&) {
                if (!populating_)
                    RefuseLineOutOfRange();
            };
            // Each count or price change moves the working sum. While the copy is being filled,
            // AmountChanged still follows the sum but skips the grid and the footer.
            typed.OnChange = [this](pd::Field&) { AmountChanged(); };
        }
        Trace::Write(QStringLiteral(" prxyip DisplayFormat = ") +
                     ds.fieldByName(Price).displayFormat.get());
    };
    // Gives sums_ the line's amount as it stood before the edit, before any field of the line
    // changes.
    copy.BeforeEdit = [this, label](pd::DataSet& ds) {
        Trace::Enter(label + QStringLiteral("BeforeEdit"));
        sums_.BeginEdit(amountOf(ds));
        Trace::Leave();
    };
    // Only a line the user inserts makes the expense dirty and starts the working sum; rows
    // appended by FillCopy skip both.
    copy.AfterInsert = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("AfterInsert"));
        if (!populating_) {
            EvaluateMasterState();
            AmountChanged();
        }
        Trace::Leave();
    };
    // The blank tests come before the range test, so a line missing its count or price is refused
    // for that blank. The unit may stay blank.
    copy.BeforePost = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("BeforePost"));
        if (!populating_) {
            EmptyFieldTest(Description, QStringLiteral("Description"));
            EmptyFieldTest(Count, QStringLiteral("Count"));
            EmptyFieldTest(Price, QStringLiteral("Price"));
            RefuseLineOutOfRange();
        }
        Trace::Leave();
    };
    // Drops the record of the edit, then DeleteButtonEnabler recounts both sums from the posted
    // lines.
    copy.AfterPost = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("AfterPost"));
        if (!populating_) {
            sums_.ForgetEdit();
            DeleteButtonEnabler();
        }
        Trace::Leave();
    };
    // The edit record is dropped even while filling. The button and the footer are left alone
    // while the copy is filling or the module is closing.
    copy.AfterCancel = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("AfterCancel"));
        sums_.ForgetEdit();
        if (!populating_ && !ClosingFlag) {
            DeleteButtonEnabler();
            // The footer goes back with the line.
            if (ScreenOpen())
                UpdateGridFooter();
        }
        Trace::Leave();
    };
    // Unlike AfterInsert, this makes the expense dirty even while the copy is being filled.
    copy.AfterDelete = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("AfterDelete"));
        EvaluateMasterState();
        if (!populating_)
            DeleteButtonEnabler();
        Trace::Leave();
    };
    // The search is cleared only when the screen is open.
    copy.BeforeScroll = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("BeforeScroll"));
        if (ScreenOpen())
            SearchClearoutEvaluation();
        Trace::Leave();
    };
    copy.AfterScroll = [this, label](pd::DataSet&) {
        Trace::Enter(label + QStringLiteral("AfterScroll"));
        if (!ClosingFlag && ScreenOpen())
            UpdateGridFooter();
        Trace::Leave();
    };
    // Every amount comes from CalculateAmount, which runs only while autoCalcFields is on.
    copy.OnCalcFields = [this](pd::DataSet& ds) { CalculateAmount(ds); };
}

void TDataModule_VENDOREXPENSEDETAIL::CalculateAmount(pd::DataSet& copy) {
    if (!ClosingFlag) {
        const std::optional<Currency> amount =
            LineAmount(copy.fieldByName(Count).asFloat(), copy.fieldByName(Price).asFloat());
        pd::Field& field = copy.fieldByName(Amount);
        if (!amount)
            field.clear();
        else if (field.isNull() || field.asCurrency() != *amount)
            field.setAsCurrency(*amount);
    }
    Trace::Write(copy.fieldByName(Price).asString());
}

// A line whose amount, or the lines' sum with it, the stores could not keep exactly is not
// taken: the same bound and words as a registration's lines.
void TDataModule_VENDOREXPENSEDETAIL::RefuseLineOutOfRange() const {
    // Only a line being edited or inserted is tested; a browsing copy passes.
    const pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    if (copy.state() != pd::DataSetState::dsEdit && copy.state() != pd::DataSetState::dsInsert)
        return;
    // The sum of the other lines is taken for the current state, so an edited line's old amount is
    // not counted twice against its new one.
    const Currency others = sums_.OtherLines(copy.state());
    // The line's amount goes in as LineAmount gives it, which is none when the count or price is
    // out of range.
    Money::RefuseLineBeyondBound(
        LineAmount(copy.fieldByName(Count).asFloat(), copy.fieldByName(Price).asFloat()), others);
}

// A count or price typed: the working sum and the footer follow the line at once.
void TDataModule_VENDOREXPENSEDETAIL::AmountChanged() {
    // The working sum follows even while filling; the grid repaint and the footer wait for an open
    // screen.
    SetWorkingAmountSum();
    if (!populating_ && ScreenOpen()) {
        UpdateItemGrid();
        UpdateGridFooter();
    }
}

// populating_ and autoCalcFields hold back the copy's handlers and its amount calculation while
// rows arrive. Both are restored on success, and also on any exception before it is rethrown, so a
// failed fill does not leave the copy silent.
void TDataModule_VENDOREXPENSEDETAIL::FillCopy(pd::MemTable& copy) {
    populating_ = true;
    copy.autoCalcFields = false;
    try {
        {
            // Screen controls stay quiet only for the filling loop; the scope closes before
            // DeleteButtonEnabler runs.
            ControlsDisabled quiet(copy);
            copy.emptyTable();
            pd::ClientDataSet& lines = ClientDataSet();
            // Each table line becomes one appended and posted copy row, with description, count,
            // unit and price copied as their raw values.
            for (lines.first(); !lines.eof(); lines.next()) {
                Trace::Enter(Label(QStringLiteral("InsertVAIProxy")));
                copy.append();
                copy.fieldByName(Description)
                    .setValue(
                        lines.fieldByName(QStringLiteral("vndr_exp_det_item_description")).value());
                copy.fieldByName(Count).setValue(
                    lines.fieldByName(QStringLiteral("vndr_exp_det_item_count")).value());
                copy.fieldByName(Unit).setValue(
                    lines.fieldByName(QStringLiteral("vndr_exp_det_item_unit")).value());
                copy.fieldByName(Price).setValue(
                    lines.fieldByName(QStringLiteral("vndr_exp_det_item_price")).value());
                copy.post();
                Trace::Leave();
            }
            // The copy is left on its first row in the active order.
            copy.first();
        }
        // Runs while populating_ is still set, so the button state and the recount happen once for
        // the whole fill.
        DeleteButtonEnabler();
    } catch (...) {
        copy.autoCalcFields = true;
        populating_ = false;
        throw;
    }
    copy.autoCalcFields = true;
    populating_ = false;
    // The sum is settled only now: the footer shows the lines just filled in.
    if (ScreenOpen() && !ClosingFlag)
        UpdateGridFooter();
}

void TDataModule_VENDOREXPENSEDETAIL::WriteCopyRow(const pd::MemTable& copy, pd::DataSet& table) {
    // The line carries its expense's four key fields and its place in description order.
    const pd::DataSet& expense = Master()->ClientDataSet();
    for (const QString& key : ExpenseKeys)
        table.fieldByName(key).setValue(expense.fieldByName(key).value());
    // recNo is 1-based, so the first row in the copy's active order gets key 0, the second 1, and
    // so on.
    table.fieldByName(QStringLiteral("vndr_exp_det_key")).setAsInteger(copy.recNo() - 1);
    table.fieldByName(QStringLiteral("vndr_exp_det_item_description"))
        .setAsString(copy.fieldByName(Description).asString());
    // Count and price are both passed through the 0.00 mask before they are stored, so the table
    // keeps them at two decimals as RoundThroughFormat rounds them.
    const QString mask = QStringLiteral("0.00");
    table.fieldByName(QStringLiteral("vndr_exp_det_item_count"))
        .setAsFloat(RoundThroughFormat(mask, copy.fieldByName(Count).asFloat()));
    table.fieldByName(QStringLiteral("vndr_exp_det_item_price"))
        .setAsFloat(RoundThroughFormat(mask, copy.fieldByName(Price).asFloat()));
    table.fieldByName(QStringLiteral("vndr_exp_det_item_unit"))
        .setAsString(copy.fieldByName(Unit).asString());
}

// ---- sums and the screen ---------------------------------------------------------------------

void TDataModule_VENDOREXPENSEDETAIL::SetAmountSum() {
    // Walks every copy row with controls quiet and adds up the amounts. It returns to the saved
    // row only if that row still exists, and otherwise leaves the copy where the walk ended.
    Trace::Enter(Label(QStringLiteral("SetAmountSum")));
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    Currency sum;
    {
        ControlsDisabled quiet(copy);
        const pd::Bookmark place = copy.bookmark();
        for (copy.first(); !copy.eof(); copy.next())
            sum += amountOf(copy);
        if (copy.bookmarkValid(place))
            copy.gotoBookmark(place);
    }
    // The counted total becomes the posted sum, and the working sum follows it.
    sums_.Settle(sum);
    Trace::Write(QStringLiteral("       FWorkingAmountSum=") + sums_.Working().toString());
    Trace::Leave();
}

void TDataModule_VENDOREXPENSEDETAIL::SetWorkingAmountSum() {
    const pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    // Hands sums_ the current row's state and amount, so an inserted or edited line adjusts the
    // working sum without a full recount.
    sums_.Follow(copy.rowState(), amountOf(copy));
}

QString TDataModule_VENDOREXPENSEDETAIL::GetWorkingAmountSumAsStr() const {
    const QString text = Money::SumText(sums_.Working());
    Trace::Write(QStringLiteral("       Result=>") + text + QStringLiteral("<"));
    return text;
}

// Does nothing while the copy is closed. The button is set only if the screen has it, but the sums
// are recounted either way.
void TDataModule_VENDOREXPENSEDETAIL::DeleteButtonEnabler() {
    Trace::Enter(Label(QStringLiteral("DeleteButtonEnabler")));
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    if (copy.active()) {
        if (QWidget* button = ScreenControl(QStringLiteral("BitBtn_Delete")))
            button->setEnabled(!copy.isEmpty());
        SetAmountSum();
    }
    Trace::Leave();
}

void TDataModule_VENDOREXPENSEDETAIL::UpdateGridFooter() {
    Trace::Enter(Label(QStringLiteral("UpdateGridFooter")));
    // The footer is written only when the screen has the grid and that grid is a DBGrid.
    if (auto* grid = qobject_cast<pavilo::widgets::DBGrid*>(
            ScreenControl(QStringLiteral("wwDBGrid_OrderItems"))))
        grid->setColumnFooter(AmountColumn, GetWorkingAmountSumAsStr());
    Trace::Leave();
}

void TDataModule_VENDOREXPENSEDETAIL::UpdateItemGrid() {
    if (QWidget* grid = ScreenControl(QStringLiteral("wwDBGrid_OrderItems")))
        grid->update();
}

void TDataModule_VENDOREXPENSEDETAIL::EmptyFieldTest(const QString& fieldName,
                                                     const QString& label) {
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailProxy;
    // A value made only of spaces counts as blank.
    if (!copy.fieldByName(fieldName).asString().trimmed().isEmpty())
        return;
    // Focus goes to the grid before the error is shown, so the user lands back on the line being
    // typed.
    if (QWidget* grid = ScreenControl(QStringLiteral("wwDBGrid_OrderItems"))) {
        if (!grid->hasFocus())
            grid->setFocus(Qt::OtherFocusReason);
    }
    RequireDataModuleDatabase().BeforePostBlankError(Screen(), fieldName, copy, label);
}

// ---- reporting copy ------------------------------------------------------------------------

void TDataModule_VENDOREXPENSEDETAIL::PopulateReportingProxy(const QString& indexFields) {
    // The base class fills the copy first. Only when index fields are given are all its indexes
    // replaced by a single RptIndx on those fields; an empty string keeps the base order.
    UserFieldDataModule::PopulateReportingProxy();
    pd::MemTable& copy = kbmMemTable_VendorExpenseDetailRpt;
    if (!indexFields.isEmpty()) {
        copy.indexDefs().clear();
        copy.indexDefs().add(QStringLiteral("RptIndx"), indexFields);
        copy.setIndexName(QStringLiteral("RptIndx"));
        copy.first();
    }
}

// A line belongs to its expense by vendor, reference id, session and date together: it goes
// only when the expense copy holds that expense under another session.
void TDataModule_VENDOREXPENSEDETAIL::RptRemoveWhenNotSession(const QString& sessionName) {
    Trace::Enter(Label(QStringLiteral("RptRemoveWhenNotSession")));
    // Does nothing while there is no expense module.
    if (DataModule_VENDOREXPENSE) {
        pd::MemTable& expenses = DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt;
        pd::MemTable& lines = kbmMemTable_VendorExpenseDetailRpt;
        // Walks from the last record to the first, so deleting a row never shifts a row that is
        // still to be visited.
        for (int row = lines.recordCount(); row >= 1; --row) {
            lines.setRecNo(row);
            QVariantList key;
            for (const QString& field : ExpenseKeys)
                key << lines.fieldByName(field).value();
            // Looks the line's expense up by all four key fields in the expense reporting copy and
            // reads its session.
            const QVariant session = expenses.lookup(ExpenseKeys.join(QLatin1Char(';')), key,
                                                     QStringLiteral("vndr_exp_session"));
            // Example: with session B named, a line whose expense is found under session A goes; a
            // line whose expense is found under B, or is not found at all, stays.
            if (!session.isNull() && session.toString() != sessionName)
                lines.deleteRecord();
        }
        lines.first();
    }
    Trace::Leave();
}
