/*
 * Holds what the mailing-label and name-tag modules share. The member list is an in-memory dataset
 * built once, with ascending and descending indexes for each column plus a combined list index. A
 * list fill walks the customer records, keeps the members registered for the chosen session and
 * appends one row each. For a print, the grid's selected rows are saved as bookmarks, and a start
 * offset makes the first labels blank. Run then binds the print events so that before, print and
 * after open the run modules, print the heading and sheet, and close them.
 */
#include "reports/labels/LabelModule.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBGrid.h"
#include "program/FieldSizes.h"
#include "records/TableDependants.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/customer/DataModuleCustomer.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

namespace {

const QString KeyField = QStringLiteral("cstmr_key");
const QString BusinessField = QStringLiteral("cstmr_business_name");
const QString LastField = QStringLiteral("cstmr_last_name");
const QString FirstField = QStringLiteral("cstmr_first_name");
// The combined index used while filling and restored whenever the list opens.
const QString ListIndex = QStringLiteral("IndexField");

} // namespace

// E.g. direction 1 and "cstmr_key" give "X1CSTMR_KEY", and -1 gives "X-1CSTMR_KEY"; SetIndx and
// the title images build the same names.
QString SelectionIndexName(int direction, const QString& fieldName) {
    return QStringLiteral("X") + QString::number(direction) + fieldName.toUpper();
}

LabelModule::LabelModule(const QString& className, pr::LabelBrand brand, QObject* owner)
    : QObject(owner), className_(className) {
    // Defaults to filling by column; PopulateSelectedRowColumn sets the real direction before each
    // run.
    LabelShell1.setBrand(brand);
    LabelShell1.FillByRow = false;
    LabelShell1.OnReportBefore = [this](pr::LabelSheet&) { LabelShell1ReportBefore(); };
    LabelShell1.OnLabelPrint = [this](pr::LabelSheet&) { LabelShell1LabelPrint(); };
    LabelShell1.OnLabelAfter = [this](pr::LabelSheet&) { return LabelShell1LabelAfter(); };
    // The object name is the class name without its first character.
    setObjectName(className.mid(1));
    ClientDataSet_ReportSelection.setName(QStringLiteral("ClientDataSet_ReportSelection"));
    ClientDataSet_ReportSelection.logChanges = false;
    DataSource_ReportSelection.setDataSet(&ClientDataSet_ReportSelection);
    // The open hooks are set here, so every later open of the list runs this module's handlers.
    ClientDataSet_ReportSelection.BeforeOpen = [this](pd::DataSet&) {
        ClientDataSet_ReportSelectionBeforeOpen();
    };
    ClientDataSet_ReportSelection.AfterOpen = [this](pd::DataSet&) {
        ClientDataSet_ReportSelectionAfterOpen();
    };
}

LabelModule::~LabelModule() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleDestroy")));
    // The list is closed explicitly before its members are destroyed.
    ClientDataSet_ReportSelection.close();
}

void LabelModule::CreateProxyStructure() {
    Trace::Scope trace(Label(QStringLiteral("CreateProxyStructure")));
    pd::ClientDataSet& list = ClientDataSet_ReportSelection;
    // The tag marks the structure as built, so a second call leaves the fields, indexes and rows
    // alone.
    if (list.tag != 0)
        return;
    list.tag = 1;
    list.fieldDefs().clear();
    list.fieldDefs().add(KeyField, pd::FieldType::Integer, 0, true);
    list.fieldDefs().add(BusinessField, pd::FieldType::String, dbpwNameBusiness);
    list.fieldDefs().add(LastField, pd::FieldType::String, dbpwNameLast);
    list.fieldDefs().add(FirstField, pd::FieldType::String, dbpwNameFirst);
    list.indexDefs().clear();
    // Each column gets two indexes, so the four columns give eight sortable indexes beside the
    // combined one.
    for (const QString& field : {KeyField, BusinessField, LastField, FirstField}) {
        list.indexDefs().add(SelectionIndexName(1, field), field);
        list.indexDefs().add(SelectionIndexName(-1, field), field, pd::IndexOption::Descending);
    }
    list.indexDefs().add(ListIndex,
                         KeyField + ';' + BusinessField + ';' + LastField + ';' + FirstField);
    // Creating the dataset opens it, which runs the after-open handler.
    list.createDataSet();
}

void LabelModule::ClientDataSet_ReportSelectionBeforeOpen() {
    Trace::Scope trace(Label(QStringLiteral("ClientDataSet_ReportSelectionBeforeOpen")));
}

void LabelModule::ClientDataSet_ReportSelectionAfterOpen() {
    Trace::Scope trace(Label(QStringLiteral("ClientDataSet_ReportSelectionAfterOpen")));
    pd::DataSet& list = ClientDataSet_ReportSelection;
    const struct {
        const QString& field;
        QString label;
        int width;
    } columns[] = {
        {KeyField, MemberIdLabel.isEmpty() ? QStringLiteral("Member Id") : MemberIdLabel, 10},
        {BusinessField, QStringLiteral("Business Name"), 24},
        {LastField, QStringLiteral("Last Name"), 18},
        {FirstField, QStringLiteral("First Name"), 11},
    };
    for (const auto& column : columns) {
        // Names and widths go through the database module when it exists; otherwise they are set
        // on the fields found directly.
        if (DataModule_Database) {
            DataModule_Database->SetFieldDisplayName(list, column.field, column.label);
            DataModule_Database->SetFieldDisplayWidth(list, column.field, column.width);
        } else if (pd::Field* field = list.findField(column.field)) {
            field->setDisplayLabel(column.label);
            field->setDisplayWidth(column.width);
        }
    }
    // Each open starts in list order, not in the last sort the user chose.
    list.setIndexName(ListIndex);
}

void LabelModule::OpenListModules() {
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetOpen();
}

void LabelModule::CloseListModules() {
    if (DataModule_CUSTOMER)
        DataModule_CUSTOMER->DataSetClose();
}

void LabelModule::AppendSelectionRow(const QVariant& key, const QVariant& businessName,
                                     const QVariant& lastName, const QVariant& firstName) {
    pd::DataSet& list = ClientDataSet_ReportSelection;
    list.append();
    list.fieldByName(KeyField).setValue(key);
    list.fieldByName(BusinessField).setValue(businessName);
    list.fieldByName(LastField).setValue(lastName);
    list.fieldByName(FirstField).setValue(firstName);
    list.post();
}

void LabelModule::PopulateCustomerList(const QString& session) {
    Trace::Scope trace(Label(QStringLiteral("PopulateCustomerList")));
    // Without the customer module the list keeps its old rows.
    if (!DataModule_CUSTOMER)
        return;
    OpenListModules();
    pd::ClientDataSet& list = ClientDataSet_ReportSelection;
    // Lives until the method returns, so it covers the whole fill.
    const ControlsDisabled controls(list);
    const QString activeIndex = list.indexName();
    // The fill runs in list order, and the user's sort index comes back at the end.
    if (activeIndex != ListIndex)
        list.setIndexName(ListIndex);
    list.emptyDataSet();
    // Reads the registrations once up front, so isDesiredCustomer finds the session cached for
    // every member.
    ReadRegisteredMembers(session);
    pd::DataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    for (members.first(); !members.eof(); members.next()) {
        if (!isDesiredCustomer(session))
            continue;
        AppendSelectionRow(
            members.fieldByName(KeyField).value(), members.fieldByName(BusinessField).value(),
            members.fieldByName(LastField).value(), members.fieldByName(FirstField).value());
        // The derived module can append more rows here, while the customer record is still
        // current.
        AfterMemberAppended();
    }
    if (list.indexName() != activeIndex)
        list.setIndexName(activeIndex);
    list.first();
    CloseListModules();
}

void LabelModule::ReadRegisteredMembers(const QString& session) {
    // The session is cached even when empty, and the old member set is dropped first.
    registeredSession_ = session;
    registeredMembers_.clear();
    if (session.isEmpty())
        return;
    WithStoredTable(QStringLiteral("CUSTOMER_ORDER"), [&](pd::DataSet& registrations) {
        pd::Field& member = registrations.fieldByName(KeyField);
        pd::Field& registered = registrations.fieldByName(QStringLiteral("cstmr_ord_session"));
        for (registrations.first(); !registrations.eof(); registrations.next())
            if (registered.asString().compare(session, Qt::CaseInsensitive) == 0)
                registeredMembers_.insert(member.asInteger());
    });
}

bool LabelModule::isDesiredCustomer(const QString& session) {
    if (session.isEmpty())
        return true;
    // Rereads only when called with another session than the last read, e.g. a direct call outside
    // a list fill.
    if (session != registeredSession_)
        ReadRegisteredMembers(session);
    return DataModule_CUSTOMER &&
           registeredMembers_.contains(
               DataModule_CUSTOMER->ClientDataSet_Customer.fieldByName(KeyField).asInteger());
}

void LabelModule::PopulateSelectedCustomerList(const pavilo::widgets::DBGrid& grid) {
    Trace::Scope trace(Label(QStringLiteral("PopulateSelectedCustomerList")));
    selected_.clear();
    pd::DataSet& list = ClientDataSet_ReportSelection;
    // Rows are visited by position in the current sort, so the labels follow the grid's visible
    // order.
    const int rows = list.recordCount();
    for (int row = 0; row < rows; ++row)
        if (grid.isRowSelected(row))
            selected_.push_back(list.bookmarkAt(row));
}

void LabelModule::PopulateSelectedRowColumn(int directionIndex) {
    Trace::Scope trace(Label(QStringLiteral("PopulateSelectedRowColumn")));
    // Index 0 means By Row and fills the sheet by row; 1 fills it by column.
    LabelShell1.FillByRow = directionIndex == 0;
}

void LabelModule::SetSelectedIndx(int offset) {
    Trace::Scope trace(Label(QStringLiteral("SetSelectedIndx")));
    // The offset is stored negated. E.g. an offset of 3 gives -3, so the labels at -3, -2 and -1
    // are blank and 0 is the first selected row.
    FSelectedIndx = -offset;
    Trace::Write(QStringLiteral("       FSelectedIndx=") + QString::number(FSelectedIndx));
}

bool LabelModule::GoToSelectedRow() {
    // Covers both the blank labels before the start and positions past the last selected row.
    if (FSelectedIndx < 0 || FSelectedIndx >= SelectedCount())
        return false;
    pd::DataSet& list = ClientDataSet_ReportSelection;
    const pd::Bookmark& mark = selected_[static_cast<std::size_t>(FSelectedIndx)];
    // A bookmark whose row is no longer in the list also gives a blank label instead of a jump.
    if (!list.bookmarkValid(mark))
        return false;
    list.gotoBookmark(mark);
    return true;
}

bool LabelModule::AdvanceSelection() {
    // E.g. with two selected rows and a start of -1, the steps give 0 (true), 1 (true) and then 2
    // (false).
    ++FSelectedIndx;
    return FSelectedIndx < SelectedCount();
}

bool LabelModule::Run(pr::OutputSystem& system) {
    // The scope binds this module's three events for the length of the run and puts the previous
    // bindings back when it ends, also on an exception.
    const pr::PrintEventsScope bound(
        system, pr::PrintEvents{[this](pr::OutputSystem& s) { OnBeforePrint(s); },
                                [this](pr::OutputSystem& s) { OnPrint(s); },
                                [this](pr::OutputSystem& s) { OnAfterPrint(s); }});
    try {
        // The output system's result is passed back to the caller as is.
        return system.execute();
    } catch (...) {
        // A run that fails in OnPrint never reaches OnAfterPrint.
        CloseRunModules();
        // The error goes on to the caller after the run modules are closed.
        throw;
    }
}

void LabelModule::OnBeforePrint(pr::OutputSystem& system) {
    Trace::Scope trace(Label(QStringLiteral("OnBeforePrint")));
    // The canvas title is set only when the module gives a non-empty job title.
    if (!JobTitle().isEmpty())
        system.canvas().setTitle(JobTitle());
    OpenRunModules();
}

void LabelModule::OnPrint(pr::OutputSystem& system) {
    Trace::Scope trace(Label(QStringLiteral("OnPrint")));
    pr::PageCanvas& canvas = system.canvas();
    // The page setup comes from the label sheet, so the canvas matches the stock before anything
    // is printed.
    canvas.setPageSetup(LabelShell1.pageSetup());
    canvas.setFont(QStringLiteral("Arial"), 12);
    canvas.printCentered(Heading());
    // The sheet prints the labels and calls the module's label events as it goes.
    LabelShell1.print(canvas);
}

void LabelModule::OnAfterPrint(pr::OutputSystem&) {
    Trace::Scope trace(Label(QStringLiteral("OnAfterPrint")));
    // Closes the modules that OnBeforePrint opened; a failure earlier is handled in Run instead.
    CloseRunModules();
}
