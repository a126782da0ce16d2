// The line module: its definition, the write-back of the editing copy, the sums and the
// reporting fills. The copy's own events are in DataModuleCustomerOrderDetailCopy.cpp.
#include "records/registration/DataModuleCustomerOrderDetail.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "program/ScreenCodes.h"
#include "records/CopyWriteBack.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/money/MoneyTotals.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;
using pavilo::Currency;

// Only the program body sets this; the destructor empties it only while it still points at that
// module, so destroying any other line module leaves it alone.
TDataModule_CUSTOMERORDERDETAIL* DataModule_CUSTOMERORDERDETAIL = nullptr;

namespace {

// Stored field names: member key plus registration key is the link to the registration module, and
// adding the line key gives the primary index.
const QString MemberKeyField = QStringLiteral("cstmr_key");
const QString RegistrationKeyField = QStringLiteral("cstmr_ord_key");
const QString LineKeyField = QStringLiteral("cstmr_ord_det_key");
const QString DescriptionField = QStringLiteral("cstmr_ord_det_description");
const QString PriceField = QStringLiteral("cstmr_ord_det_price");
const QString CountField = QStringLiteral("cstmr_ord_det_count");
// Editing-copy field names, looked up with fieldByName, so they must match the names the copy's
// structure is built with in DataModuleCustomerOrderDetailCopy.cpp, which keeps its own identical
// set.
const QString CopyDescription = QStringLiteral("proxy_description");
const QString CopyPrice = QStringLiteral("proxy_price");
const QString CopyCount = QStringLiteral("proxy_count");
const QString CopyAmount = QStringLiteral("proxy_calc_extended");
const QString ReportIndex = QStringLiteral("RptIndx");

// Drops every index of a reporting copy, then makes one named RptIndx on the semicolon-separated
// fields the active one; WriteLinesOfReportedRegistrations clears the registration copy's index
// again afterwards.
void indexReportCopy(pd::MemTable& copy, const QString& fields) {
    copy.indexDefs().clear();
    copy.indexDefs().add(ReportIndex, fields);
    copy.setIndexName(ReportIndex);
}

} // namespace

// Keyed member;registration;line and linked to the registration module on the first two, so while
// that module is open the table holds only the current registration's lines; the editing copy is
// opened together with the module.
EntityDefinition TDataModule_CUSTOMERORDERDETAIL::LineDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERORDERDETAIL");
    d.tableName = QStringLiteral("CUSTOMER_ORDER_DETAIL");
    d.entityName = QStringLiteral("CustomerOrderDetail");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomerRegistration;
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndex");
    primary.fields =
        MemberKeyField + QLatin1Char(';') + RegistrationKeyField + QLatin1Char(';') + LineKeyField;
    primary.options = pd::IndexOption::Primary;
    d.indexes = {primary};
    d.activeIndex = primary.name;
    d.masterFields = MemberKeyField + QLatin1Char(';') + RegistrationKeyField;
    d.hasEditingCopy = true;
    d.openEditingCopyAtOpen = true;
    d.editingCopyRole = EditingCopyRole::Lines;
    d.reportCopy = ReportCopyKind::MemTable;
    d.screen.grid = QStringLiteral("wwDBGrid_OrderItems");
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_Item")};
    return d;
}

TDataModule_CUSTOMERORDERDETAIL::TDataModule_CUSTOMERORDERDETAIL(QObject* owner)
    : TDataModule_CUSTOMERORDERDETAIL(ProgramRegistrationModule(), owner) {}

// The reference members are bound to the parts the base built from LineDefinition, whose editing
// copy and MemTable reporting copy are dereferenced here. The copy's events are bound before
// DataModuleCreate, so any opening of the copy it brings about already builds the copy's structure
// in BeforeOpen.
TDataModule_CUSTOMERORDERDETAIL::TDataModule_CUSTOMERORDERDETAIL(
    TDataModule_CUSTOMERORDER& registrations, QObject* owner)
    : EntityDataModule(LineDefinition(), owner), SQLDataSet_CustomerOrderDetail(SQLDataSet()),
      DataSetProvider_CustomerOrderDetail(DataSetProvider()),
      ClientDataSet_CustomerOrderDetail(ClientDataSet()),
      DataSource_CustomerOrderDetail(DataSource()),
      kbmMemTable_CustomerOrderDetailProxy(*EditingCopy()),
      DataSource_CustomerOrderDetailProxy(*EditingCopySource()),
      kbmMemTable_CustomerOrderDetailRpt(*ReportingMemTable()),
      DataSource_CustomerOrderDetailRpt(*ReportingSource()) {
    LinkToMaster(registrations);
    BindCopyEvents();
    DataModuleCreate();
}

TDataModule_CUSTOMERORDERDETAIL::~TDataModule_CUSTOMERORDERDETAIL() {
    if (DataModule_CUSTOMERORDERDETAIL == this)
        DataModule_CUSTOMERORDERDETAIL = nullptr;
}

// Master() is the module given to LinkToMaster in the constructor, always a
// TDataModule_CUSTOMERORDER, which is what makes the static_cast hold.
TDataModule_CUSTOMERORDER& TDataModule_CUSTOMERORDERDETAIL::Registrations() const {
    return static_cast<TDataModule_CUSTOMERORDER&>(*Master());
}

// ---- editing copy -------------------------------------------------------------------------

void TDataModule_CUSTOMERORDERDETAIL::PopulateProxy() {
    // Autocalc is off during the fill, and FProxyPopulating is raised so the copy's handlers skip
    // the registration edit, the blank and bound checks and the footer work for every appended
    // row. copyComplete_ stays false unless the whole loop finishes.
    Trace::Enter(Label(QStringLiteral("PopulateProxy")));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    if (!copy.active())
        copy.open();
    FProxyPopulating = true;
    copy.autoCalcFields = false;
    copyComplete_ = false;
    QString failure;
    {
        ControlsDisabled quiet(copy);
        try {
            copy.emptyTable();
            // With the registrations closed the table shows every registration's lines,
            // which are no one registration's copy.
            pd::ClientDataSet& lines = ClientDataSet();
            // With both modules open the table holds just this registration's lines, so each one
            // is appended to the copy in turn.
            if (Registrations().ClientDataSet().active() && lines.active()) {
                for (lines.first(); !lines.eof(); lines.next())
                    InsertCODProxy();
            }
            // An empty copy, with no registration or no lines open, also counts as complete.
            copyComplete_ = true;
        } catch (const pavilo::Exception& e) {
            // A throw from InsertCODProxy can leave the copy in insert state, and it is cancelled
            // before being moved to its first row.
            if (copy.state() != pd::DataSetState::dsBrowse)
                copy.cancel();
            failure = e.message();
        }
        copy.first();
    }
    // Enables Delete by whether the copy has rows and settles the posted sum from the rows just
    // filled.
    DeleteButtonEnabler();
    copy.autoCalcFields = true;
    FProxyPopulating = false;
    // The sum is settled only now: the footer shows the lines just filled in (the stored
    // total stays as it is).
    ShowFooterSum();
    // The key shown is empty when the registration module is closed.
    if (!copyComplete_) {
        // Shown, never written back: the stored lines stay as they are until the
        // registration is deleted or the store is mended.
        const QString key =
            Registrations().ClientDataSet().active()
                ? Registrations().ClientDataSet().fieldByName(RegistrationKeyField).asString()
                : QString();
        Trace::Write(QStringLiteral("       Lines of registration ") + key +
                     QStringLiteral(" not read whole: ") + failure);
        pavilo::dialogs::error(QStringLiteral("The lines of registration %1 cannot all be shown "
                                              "(%2). They cannot be changed until the stored "
                                              "lines are mended.")
                                   .arg(key, failure));
    }
    Trace::Leave();
}

// One copy row from the stored line under the cursor. The copy's unique description index refuses
// a second stored line with the same description, and the throw out of post is what PopulateProxy
// catches.
void TDataModule_CUSTOMERORDERDETAIL::InsertCODProxy() {
    Trace::Enter(Label(QStringLiteral("InsertCODProxy")) + QString(18, QLatin1Char(' ')) +
                 QString(39, QLatin1Char('X')));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    const pd::ClientDataSet& lines = ClientDataSet();
    copy.append();
    copy.fieldByName(CopyDescription).setValue(lines.fieldByName(DescriptionField).value());
    copy.fieldByName(CopyPrice).setValue(lines.fieldByName(PriceField).value());
    copy.fieldByName(CopyCount).setValue(lines.fieldByName(CountField).value());
    copy.post();
    Trace::Leave();
}

// Called before anything is written back, so a copy missing stored lines never replaces them.
void TDataModule_CUSTOMERORDERDETAIL::RefuseIncompleteCopy() const {
    if (!copyComplete_)
        throw pd::DataSetError(QStringLiteral(
            "The lines of this registration could not all be read; it cannot be posted."));
}

// The key is read only when the copy is open; otherwise every written line gets an empty
// registration key. The copy is ordered by description, so a copy holding "Chair" and "Table"
// writes them with line keys 0 and 1.
void TDataModule_CUSTOMERORDERDETAIL::UpdatePhysicalFromProxy() {
    Trace::Enter(Label(QStringLiteral("UpdatePhysicalFromProxy")));
    RefuseIncompleteCopy();
    pd::ClientDataSet& lines = ClientDataSet();
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    // The registration's stored lines become the copy's lines, keyed 0, 1, 2 ... in the copy's
    // order, each change applied at once; on the briefcase files only the lines that differ
    // are written.
    const QVariant registrationKey =
        copy.active() ? Registrations().ClientDataSet().fieldByName(RegistrationKeyField).value()
                      : QVariant();
    CopyWriteBack how;
    how.append = true;
    how.writeRow = [&](int position) {
        lines.fieldByName(RegistrationKeyField).setValue(registrationKey);
        lines.fieldByName(LineKeyField).setAsInteger(position);
        lines.fieldByName(DescriptionField).setValue(copy.fieldByName(CopyDescription).value());
        lines.fieldByName(PriceField).setValue(copy.fieldByName(CopyPrice).value());
        lines.fieldByName(CountField).setValue(copy.fieldByName(CopyCount).value());
    };
    WriteCopyBack(lines, &copy, how);
    Trace::Leave();
}

// A line change puts the registration into edit, so there is a pending registration post, after
// which the lines are written back. Insert and edit states, and a closed registration module, are
// left as they are.
void TDataModule_CUSTOMERORDERDETAIL::EvaluateMasterState() {
    Trace::Enter(Label(QStringLiteral("EvaluateMasterState")));
    pd::ClientDataSet& registrations = Registrations().ClientDataSet();
    if (registrations.active() && registrations.state() == pd::DataSetState::dsBrowse)
        registrations.edit();
    Trace::Leave();
}

// ---- sums ---------------------------------------------------------------------------------

Currency TDataModule_CUSTOMERORDERDETAIL::CurrentAmount() const {
    // findField instead of fieldByName, so a copy without the calculated field yet gives zero
    // rather than a throw.
    const pd::Field* amount = kbmMemTable_CustomerOrderDetailProxy.findField(CopyAmount);
    return amount ? amount->asCurrency() : Currency();
}

// The rows are walked only while the copy is browsing, so the walk never leaves a row being typed.
// Controls stay quiet during the walk and the bookmark puts the cursor back. A closed or editing
// copy settles a sum of zero.
void TDataModule_CUSTOMERORDERDETAIL::SetAmountSum() {
    Trace::Enter(Label(QStringLiteral("SetAmountSum")));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    Currency sum;
    if (copy.active() && copy.state() == pd::DataSetState::dsBrowse) {
        ControlsDisabled quiet(copy);
        pd::Bookmark position = copy.bookmark();
        for (copy.first(); !copy.eof(); copy.next())
            sum += CurrentAmount();
        if (copy.bookmarkValid(position))
            copy.gotoBookmark(position);
    }
    FSums.Settle(sum);
    Trace::Leave();
}

// Hands the current row's state and amount to FSums, from which it derives the working sum the
// footer shows.
void TDataModule_CUSTOMERORDERDETAIL::SetWorkingAmountSum() {
    Trace::Enter(Label(QStringLiteral("SetWorkingAmountSum")));
    FSums.Follow(kbmMemTable_CustomerOrderDetailProxy.rowState(), CurrentAmount());
    Trace::Leave();
}

void TDataModule_CUSTOMERORDERDETAIL::ClearWorkingAmountSum() {
    Trace::Enter(Label(QStringLiteral("ClearWorkingAmountSum")));
    FSums.Clear();
    Trace::Leave();
}

// The working sum, formatted by Money::SumText, as the footer text.
QString TDataModule_CUSTOMERORDERDETAIL::GetWorkingAmountSumAsStr() const {
    return Money::SumText(FSums.Working());
}

// ---- screen helpers -----------------------------------------------------------------------

void TDataModule_CUSTOMERORDERDETAIL::DeleteButtonEnabler() {
    // Delete is enabled only while the copy has rows; this also settles the posted sum, and does
    // nothing while the copy is closed.
    Trace::Enter(Label(QStringLiteral("DeleteButtonEnabler")));
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailProxy;
    if (copy.active()) {
        if (QWidget* button = ScreenControl(QStringLiteral("BitBtn_Delete")))
            button->setEnabled(!copy.isEmpty());
        SetAmountSum();
    }
    Trace::Leave();
}

void TDataModule_CUSTOMERORDERDETAIL::UpdateItemGrid() {
    Trace::Enter(Label(QStringLiteral("UpdateItemGrid")));
    if (QWidget* grid = ScreenControl(Definition().screen.grid))
        grid->update();
    Trace::Leave();
}

// The footer first, then the registration's totals, which SetTotalOrder recomputes only while the
// registration is in edit or insert state.
void TDataModule_CUSTOMERORDERDETAIL::UpdateGridFooter() {
    Trace::Enter(Label(QStringLiteral("UpdateGridFooter")));
    if (ScreenOpen()) {
        ShowFooterSum();
        Registrations().SetTotalOrder();
    }
    Trace::Leave();
}

// The footer column is found by the calculated field's name in upper case, and nothing is shown
// while the module is closing or the screen is closed.
void TDataModule_CUSTOMERORDERDETAIL::ShowFooterSum() {
    if (!ScreenOpen() || ClosingFlag)
        return;
    if (auto* grid =
            qobject_cast<pavilo::widgets::DBGrid*>(ScreenControl(Definition().screen.grid)))
        grid->setColumnFooter(CopyAmount.toUpper(), GetWorkingAmountSumAsStr());
}

// ---- reporting ----------------------------------------------------------------------------

void TDataModule_CUSTOMERORDERDETAIL::PopulateReportingProxy(const QString& indexFieldList) {
    // The reporting copy is filled by ReportProxyClone from the table; a blank or whitespace-only
    // list keeps the order the clone gives it.
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    WithTableOpen([&] {
        RequireDataModuleDatabase().ReportProxyClone(ClientDataSet(),
                                                     kbmMemTable_CustomerOrderDetailRpt);
        if (!indexFieldList.trimmed().isEmpty())
            indexReportCopy(kbmMemTable_CustomerOrderDetailRpt, indexFieldList);
    });
    Trace::Leave();
}

// Gives the reporting copy the table's structure, empty, with the optional order, and rewinds the
// table, because `write` walks from the current line to the end.
void TDataModule_CUSTOMERORDERDETAIL::FillSpecial(const QString& indexFieldList,
                                                  const std::function<void()>& write) {
    WithTableOpen([&] {
        pd::MemTable& copy = kbmMemTable_CustomerOrderDetailRpt;
        RequireDataModuleDatabase().CreateIdenticalkbmProxyStructure(copy, ClientDataSet());
        if (!indexFieldList.trimmed().isEmpty())
            indexReportCopy(copy, indexFieldList);
        copy.open();
        ClientDataSet().first();
        write();
    });
}

void TDataModule_CUSTOMERORDERDETAIL::PopulateReportingProxySpecial(const QString& indexFieldList) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxySpecial")));
    FillSpecial(indexFieldList, [&] { WriteRptRecordsSpecial(indexFieldList); });
    Trace::Leave();
}

void TDataModule_CUSTOMERORDERDETAIL::PopulateReportingProxySpecialTable(
    const QString& indexFieldList) {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxySpecialTable")));
    FillSpecial(indexFieldList, [&] { WriteRptRecordsSpecialTable(indexFieldList); });
    Trace::Leave();
}

// A weight of 1 for every description copies each line of a reported registration with its count
// unchanged.
void TDataModule_CUSTOMERORDERDETAIL::WriteRptRecordsSpecial(const QString& indexFieldList) {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordsSpecial")));
    WriteLinesOfReportedRegistrations(indexFieldList, [](const QString&) { return 1; });
    Trace::Leave();
}

// Descriptions the count report did not select get weight 0 and are left out.
void TDataModule_CUSTOMERORDERDETAIL::WriteRptRecordsSpecialTable(const QString& indexFieldList) {
    Trace::Enter(Label(QStringLiteral("WriteRptRecordsSpecialTable")));
    WriteLinesOfReportedRegistrations(indexFieldList, [this](const QString& description) {
        return ResolvedRecordCount(description);
    });
    Trace::Leave();
}

// The registration reporting copy is indexed on member;registration only so that locate can find a
// line's registration there, and lines whose registration is missing are skipped. Rows are
// appended when the list is exactly member;description, and inserted otherwise. A count of 3 with
// weight 4 is written as 12. Field names are compared in upper case. The index is dropped on both
// the normal and the failing path.
void TDataModule_CUSTOMERORDERDETAIL::WriteLinesOfReportedRegistrations(
    const QString& indexFieldList, const std::function<int(const QString&)>& weight) {
    pd::MemTable& registrations = Registrations().kbmMemTable_CustomerOrderRpt;
    pd::MemTable& copy = kbmMemTable_CustomerOrderDetailRpt;
    pd::ClientDataSet& lines = ClientDataSet();
    indexReportCopy(registrations, MemberKeyField + QLatin1Char(';') + RegistrationKeyField);
    const bool appending = indexFieldList == MemberKeyField + QLatin1Char(';') + DescriptionField;
    const QString countName = CountField.toUpper();
    try {
        for (; !lines.eof(); lines.next()) {
            const QVariantList key{lines.fieldByName(MemberKeyField).value(),
                                   lines.fieldByName(RegistrationKeyField).value()};
            if (!registrations.locate(MemberKeyField + QLatin1Char(';') + RegistrationKeyField,
                                      key))
                continue;
            const int factor = weight(lines.fieldByName(DescriptionField).asString());
            if (factor <= 0)
                continue;
            if (appending)
                copy.append();
            else
                copy.insert();
            for (const pd::Field* field : lines.fields()) {
                pd::Field& target = copy.fieldByName(field->fieldName());
                if (field->fieldName().toUpper() == countName && factor != 1)
                    target.setAsInteger(field->asInteger() * factor);
                else
                    target.setValue(field->value());
            }
            copy.post();
        }
    } catch (...) {
        registrations.setIndexName(QString());
        registrations.indexDefs().clear();
        throw;
    }
    registrations.setIndexName(QString());
    registrations.indexDefs().clear();
}

// No selection set and an unselected description both give 0. A blank resolve value reads as 0, as
// does text that is not a number, and 0 becomes 1, so "5" gives 5 and "" or "0" gives 1. A
// negative value is returned as it is and is then skipped, because the writer takes only factors
// above 0.
int TDataModule_CUSTOMERORDERDETAIL::ResolvedRecordCount(const QString& description) const {
    if (!CountSelection)
        return 0;
    const std::optional<QVariant> resolve = CountSelection(description);
    if (!resolve)
        return 0;
    const int weight = resolve->toString().trimmed().isEmpty() ? 0 : resolve->toInt();
    return weight == 0 ? 1 : weight;
}
