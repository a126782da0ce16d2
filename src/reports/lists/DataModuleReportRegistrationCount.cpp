/*
 * Holds the count list's selection table, which lists descriptions each with a resolve value, and
 * links it to the order detail module and the selection form. The constructor defines and creates
 * the in-memory table, wires its open, post-error and data-change handlers, and installs
 * CountSelection on the line module. The destructor removes all of these again. Methods that reach
 * the form go through its global pointer and return without acting when the form does not exist.
 */
#include "reports/lists/DataModuleReportRegistrationCount.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSetModel.h"
#include "program/FieldSizes.h"
#include "records/applicationfields/CommonPopulateProxy.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "reports/lists/FormReportSelectCustomerRegistrationCountList.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;

TDataModule_ReportRegistrationCount* DataModule_ReportRegistrationCount = nullptr;

namespace {

// The description column. It is the table's unique key and the field the line module looks up.
const QString ItemField = QStringLiteral("cdsItem");
// The value returned to the line module for a matching description.
const QString ResolveField = QStringLiteral("cdsResolve");
const QString ItemLabel = QStringLiteral("Item");

// Prefixes every trace label with this class's name.
QString Label(const QString& routine) {
    return QStringLiteral("TDataModule_ReportRegistrationCount.") + routine;
}

} // namespace

TDataModule_ReportRegistrationCount::TDataModule_ReportRegistrationCount(QObject* owner)
    : QObject(owner), ClientDataSet_Selection(QStringLiteral("ClientDataSet_Selection")) {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    setObjectName(QStringLiteral("DataModule_ReportRegistrationCount"));
    DataSource_Selection.setObjectName(QStringLiteral("DataSource_Selection"));
    DataSource_Selection.setDataSet(&ClientDataSet_Selection);
    ClientDataSet_Selection.fieldDefs().clear();
    // The description field is sized by dbpwItemDescription.
    ClientDataSet_Selection.fieldDefs().add(ItemField, pd::FieldType::String, dbpwItemDescription,
                                            true);
    ClientDataSet_Selection.fieldDefs().add(ResolveField, pd::FieldType::Integer);
    ClientDataSet_Selection.indexDefs().clear();
    // The unique primary index on the description makes posting a second row with the same text
    // fail. That failure reaches ClientDataSet_SelectionPostError.
    ClientDataSet_Selection.indexDefs().add(QStringLiteral("pxIndx"), ItemField,
                                            pd::IndexOption::Primary | pd::IndexOption::Unique);
    ClientDataSet_Selection.setIndexName(QStringLiteral("pxIndx"));
    ClientDataSet_Selection.AfterOpen = [this](pd::DataSet&) {
        ClientDataSet_SelectionAfterOpen();
    };
    ClientDataSet_Selection.OnPostError = [this](pd::DataSet&, const pavilo::Exception& error,
                                                 pd::DataAction&) {
        ClientDataSet_SelectionPostError(error);
    };
    DataSource_Selection.OnDataChange = [this](pd::DataSource&, pd::Field*) {
        DataSource_SelectionDataChange();
    };
    // The table is created only after its definitions, index and handlers are in place.
    ClientDataSet_Selection.createDataSet();
    // The line module weighs each description by this list while it exists.
    if (DataModule_CUSTOMERORDERDETAIL)
        DataModule_CUSTOMERORDERDETAIL->CountSelection =
            [this](const QString& description) -> std::optional<QVariant> {
            // Returns nullopt when the table is closed or the description is absent. Otherwise it
            // returns the resolve value as stored. For example, with a row "Adult" set to 2,
            // "Adult" yields 2 and "Child" yields nullopt.
            pd::DataSet& table = ClientDataSet_Selection;
            if (!table.active() || !table.locate(ItemField, description))
                return std::nullopt;
            return table.fieldByName(ResolveField).value();
        };
}

TDataModule_ReportRegistrationCount::~TDataModule_ReportRegistrationCount() {
    // The installed lambda captures this, so it is removed before the table it reads is destroyed.
    if (DataModule_CUSTOMERORDERDETAIL)
        DataModule_CUSTOMERORDERDETAIL->CountSelection = nullptr;
    // The handlers also capture this, so they are cleared for the same reason.
    DataSource_Selection.OnDataChange = nullptr;
    ClientDataSet_Selection.AfterOpen = nullptr;
    ClientDataSet_Selection.OnPostError = nullptr;
}

void TDataModule_ReportRegistrationCount::ClientDataSet_SelectionAfterOpen() {
    Trace::Scope trace(Label(QStringLiteral("ClientDataSet_SelectionAfterOpen")));
    TDataModule_Database& db = RequireDataModuleDatabase();
    db.SetFieldDisplayName(ClientDataSet_Selection, ItemField, ItemLabel);
    db.SetFieldDisplayName(ClientDataSet_Selection, ResolveField, QStringLiteral("Resolve"));
    // Only the description column gets a fixed display width.
    db.SetFieldDisplayWidth(ClientDataSet_Selection, ItemField, 40);
}

// A second row of one description is refused with the user's words, the row kept as typed.
// The label is left only at the normal end: a refusal keeps it on the stack, so that with the
// trace window the error box names this routine, not the main window's action that opened
// the screen.
void TDataModule_ReportRegistrationCount::ClientDataSet_SelectionPostError(
    const pavilo::Exception& error) {
    Trace::Enter(Label(QStringLiteral("ClientDataSet_SelectionPostError")));
    Trace::Write(QStringLiteral("e.message ******************") + error.message());
    // Only messages containing "KEY VIOLATION" in any letter case are turned into the user's
    // message. Other errors leave the handler without throwing.
    if (error.message().toUpper().contains(QStringLiteral("KEY VIOLATION"))) {
        // The typed description is read before focus moves, so the message quotes the row as
        // entered.
        const QString item = ClientDataSet_Selection.fieldByName(ItemField).asString();
        GridSetFocus();
        // ItemLabel lowercased gives "item". A duplicate "Adult" therefore reads: An item of
        // "Adult" already exists in the Description Selection list.
        throw pd::KeyViolation(QStringLiteral("An %1 of \"%2\" already exists in the Description "
                                              "Selection list.  Please choose a different one.")
                                   .arg(ItemLabel.toLower(), item));
    }
    Trace::Leave();
}

void TDataModule_ReportRegistrationCount::DataSource_SelectionDataChange() {
    if (Form_ReportSelectCustomerRegistrationCountList)
        Form_ReportSelectCustomerRegistrationCountList->SelectionChanged();
}

// Does nothing when the table is not active.
void TDataModule_ReportRegistrationCount::ClearOutRecords() {
    Trace::Scope trace(Label(QStringLiteral("ClearOutRecords")));
    pd::DataSet& table = ClientDataSet_Selection;
    if (!table.active())
        return;
    const ControlsDisabled controls(table);
    // A pending edit or insert is cancelled before deleting, so it is discarded rather than
    // posted.
    if (table.state() == pd::DataSetState::dsEdit || table.state() == pd::DataSetState::dsInsert)
        table.cancel();
    // Deletes from the last row until none remain. For example, three rows take three passes.
    while (!table.isEmpty()) {
        table.last();
        table.deleteRecord();
    }
}

void TDataModule_ReportRegistrationCount::FieldFocusItem() {
    Trace::Scope trace(Label(QStringLiteral("FieldFocusItem")));
    if (!Form_ReportSelectCustomerRegistrationCountList)
        return;
    pavilo::widgets::DBGrid* grid =
        Form_ReportSelectCustomerRegistrationCountList->wwDBGrid_CountSelection;
    // Returns -1 when the grid has no column for the description. That case is checked below
    // before the index is moved.
    const int column = grid->columnOfField(ItemField);
    grid->setFocus(Qt::OtherFocusReason);
    // The row the dataset stands on (a new row included), so that the move is only across.
    const int row = grid->dataModel()->currentRow();
    if (column >= 0 && row >= 0)
        grid->setCurrentIndex(grid->model()->index(row, column));
}

void TDataModule_ReportRegistrationCount::GridSetFocus() {
    Trace::Scope trace(Label(QStringLiteral("GridSetFocus")));
    if (!Form_ReportSelectCustomerRegistrationCountList)
        return;
    pavilo::widgets::DBGrid* grid =
        Form_ReportSelectCustomerRegistrationCountList->wwDBGrid_CountSelection;
    // Focus is requested only when the grid lacks it.
    if (!grid->hasFocus())
        grid->setFocus(Qt::OtherFocusReason);
}
