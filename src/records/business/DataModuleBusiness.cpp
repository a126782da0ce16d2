/*
 * Builds the business module by filling an EntityDefinition that the EntityDataModule base takes
 * at construction, then replacing the insert, edit and post callbacks of its client data set with
 * its own. Focus, navigator and status-bar work only runs while the preferences form exists and
 * shows a current frame; SetCommonSettings also requires that frame to be the one named
 * Frame_ControlBusiness1. A post goes to the store, together with the BUSINESS_USER detail while
 * the screen is open. PopulateReportingProxy opens the table, copies every row into the reporting
 * memory table and closes the table, also when copying throws.
 */
#include "records/business/DataModuleBusiness.h"

#include "datastore/DataModuleDatabase.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/applicationfields/PreferencesScreenState.h"
#include "records/money/MoneyTotals.h"
#include "trace/TraceCalls.h"

#include <QWidget>

namespace pd = pavilo::data;

// Stays null until the program body assigns it; the destructor resets it only when it still points
// at the instance being destroyed.
TDataModule_BUSINESS* DataModule_BUSINESS = nullptr;

namespace {

const QString NameField = QStringLiteral("business_name");
const QString GraphicField = QStringLiteral("business_graphic_filename");
const QString BusinessPageComponent = QStringLiteral("Frame_ControlBusiness1");
const QString NameEdit = QStringLiteral("DBEdit_BusinessName");
// The business page's navigator edits the one row: no insert, no delete.
constexpr int EditOnlyNavigator = 2;

} // namespace

// Static because it runs inside the constructor's initializer list, before the reference members
// are bound, so it must not read instance state.
EntityDefinition TDataModule_BUSINESS::BusinessDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_BUSINESS");
    d.tableName = QStringLiteral("BUSINESS");
    d.entityName = QStringLiteral("Business");
    d.sets = EntitySet::Reporting;
    // The AfterInsert, AfterEdit and AfterPost callbacks are assigned again by BindOwnHandlers
    // after the base is built, and that assignment replaces whatever they held.
    d.handlers = EntityHandler::AfterOpen | EntityHandler::AfterInsert | EntityHandler::AfterEdit |
                 EntityHandler::BeforePost | EntityHandler::AfterPost | EntityHandler::AfterCancel |
                 EntityHandler::AfterDelete | EntityHandler::AfterScroll |
                 EntityHandler::OnReconcileError | EntityHandler::OnStateChange;
    d.screenCode = ScreenCodePreferences;
    d.gridFields = {NameField};
    d.labels = {{NameField, QStringLiteral("Business Name")},
                {QStringLiteral("business_address1"), QStringLiteral("Address Line 1")},
                {QStringLiteral("business_address2"), QStringLiteral("Address Line 2")},
                {QStringLiteral("business_city"), QStringLiteral("Address City")},
                {QStringLiteral("business_state"), QStringLiteral("Address State")},
                {QStringLiteral("business_zip"), QStringLiteral("Address Zip")},
                {QStringLiteral("business_country"), QStringLiteral("Address Country")},
                {GraphicField, QStringLiteral("Graphic Path")},
                {QStringLiteral("business_sales_tax"), QStringLiteral("Sales Tax")},
                {QStringLiteral("business_option_printout"), QStringLiteral("Printout Option")},
                {QStringLiteral("business_option_sales_tax"), QStringLiteral("Sales Tax Option")}};
    d.widths = {{NameField, 34}};
    // A percent, as the registration's sales tax percent is typed.
    d.typedRanges = {
        {QStringLiteral("business_sales_tax"), pavilo::Currency(), Money::LargestPercent, 3}};
    // The constructor binds kbmMemTable_BusinessRpt by dereferencing ReportingMemTable(), so this
    // kind and that binding must be changed together.
    d.reportCopy = ReportCopyKind::MemTable;
    d.trimFields = {NameField};
    d.requiredFields = {{NameField, QStringLiteral("Business Name")}};
    d.newKeyField = QStringLiteral("business_key");
    d.keyCounterName = QStringLiteral("BUSINESS");
    // The same table name AfterPostHandler passes to Detail() to find the user-field module that
    // is written with the record.
    d.editingCopyDetails = {QStringLiteral("BUSINESS_USER")};
    return d;
}

// Base classes are built before members, so every reference here binds to an object the base
// already owns.
TDataModule_BUSINESS::TDataModule_BUSINESS(QObject* owner)
    : EntityDataModule(BusinessDefinition(), owner), SQLDataSet_Business(SQLDataSet()),
      DataSetProvider_Business(DataSetProvider()), ClientDataSet_Business(ClientDataSet()),
      DataSource_Business(DataSource()), kbmMemTable_BusinessRpt(*ReportingMemTable()),
      DataSource_BusinessRpt(*ReportingSource()) {
    // Bound before DataModuleCreate, so an insert, edit or post that happens during creation
    // already reaches this module's handlers.
    BindOwnHandlers();
    DataModuleCreate();
}

// Comparing first means destroying some other instance leaves the program's global pointing at the
// live one.
TDataModule_BUSINESS::~TDataModule_BUSINESS() {
    if (DataModule_BUSINESS == this)
        DataModule_BUSINESS = nullptr;
}

void TDataModule_BUSINESS::BindOwnHandlers() {
    pd::ClientDataSet& cds = ClientDataSet();
    cds.AfterInsert = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterInsert")); };
    cds.AfterEdit = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterEdit")); };
    cds.AfterPost = [this](pd::DataSet& ds) { AfterPostHandler(ds); };
}

QWidget* TDataModule_BUSINESS::Screen() const {
    return Form_Preferences;
}

// False when the form is null, when it has no current frame, or when the frame shown is any other
// preferences page.
bool TDataModule_BUSINESS::EvaluateApplicationState() const {
    const QWidget* page = PreferencesCurrentFrame();
    return Form_Preferences && page && page->objectName() == BusinessPageComponent;
}

// Finds DBEdit_BusinessName by object name under the current frame and does nothing when the form,
// the frame or the edit is missing.
void TDataModule_BUSINESS::FieldSetFocus() {
    Trace::Enter(Label(QStringLiteral("FieldSetFocus")));
    // The table is open only while the business page is shown.
    if (QWidget* page = Form_Preferences ? PreferencesCurrentFrame() : nullptr) {
        if (QWidget* edit = page->findChild<QWidget*>(NameEdit)) {
            // Focus is set only when the edit does not already have it; both branches leave a
            // trace line saying which case happened.
            if (edit->hasFocus()) {
                Trace::Write(QStringLiteral("DBEdit_BusinessName is already Focused "));
            } else {
                edit->setFocus(Qt::OtherFocusReason);
                Trace::Write(QStringLiteral("DBEdit_BusinessName Setting Focus "));
            }
        }
    }
    Trace::Leave();
}

// Starts an edit only from browse state; in insert or edit the value goes into the pending record.
// Nothing is posted here, so the caller must post or cancel.
void TDataModule_BUSINESS::SetGraphicFileName(const QString& fileName) {
    Trace::Enter(Label(QStringLiteral("SetGraphicFileName")));
    pd::ClientDataSet& cds = ClientDataSet();
    if (cds.state() == pd::DataSetState::dsBrowse)
        cds.edit();
    cds.fieldByName(GraphicField).setAsString(fileName);
    Trace::Leave();
}

// The event name is used only for the trace label.
void TDataModule_BUSINESS::AfterInsertOrEdit(const QString& event) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), event));
    // Focus moves to the name box only when NavigatorActionFlag is set.
    if (NavigatorActionFlag)
        FieldSetFocus();
    Trace::Leave();
}

void TDataModule_BUSINESS::AfterPostHandler(pd::DataSet& dataSet) {
    // With the screen closed the row goes to the store alone. With it open, the BUSINESS_USER
    // module, when Detail finds it, is written back in the same apply.
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("AfterPost")));
    // The record and the rewrite of its user fields are one write on a server.
    EntityDataModule* userFields = ScreenOpen() ? Detail(QStringLiteral("BUSINESS_USER")) : nullptr;
    // A post typed on the screen goes back into edit when the store does not take it.
    const int refused =
        !ScreenOpen()
            ? ApplyToStore(dataSet)
            : ApplyWithWriteBack(dataSet, userFields ? QList<EntityDataModule*>{userFields}
                                                     : QList<EntityDataModule*>());
    // Zero from either apply call means the store took the post; only then, and only with the
    // screen open, does focus return to the name box.
    if (refused == 0 && ScreenOpen())
        FieldSetFocus();
    Trace::Leave();
}

// The navigator and status bar are updated only with a data set, the database module and the
// business page shown. The buttons are limited to editing the single row.
void TDataModule_BUSINESS::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    if (dataSet && DataModule_Database && EvaluateApplicationState()) {
        DataModule_Database->CommonSetNavigatorButtons(ScreenNavigator(), dataSet->state(),
                                                       EditOnlyNavigator);
        DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), dataSet->state());
    }
    Trace::Leave();
}

void TDataModule_BUSINESS::PopulateReportingProxy() {
    Trace::Enter(Label(QStringLiteral("PopulateReportingProxy")));
    // Opened first because the proxy structure is copied from the client data set's fields.
    DataSetOpen();
    try {
        TDataModule_Database& db = RequireDataModuleDatabase();
        db.CreateIdenticalkbmProxyStructure(kbmMemTable_BusinessRpt, ClientDataSet());
        kbmMemTable_BusinessRpt.open();
        ClientDataSet().first(); // every row, also when the table was open on another one
        // The base writes the client rows into the reporting copy, starting from the row first()
        // just selected.
        WriteRptRecords();
        // The reporting copy is left on its first row.
        kbmMemTable_BusinessRpt.first();
    } catch (...) {
        DataSetClose();
        throw;
    }
    DataSetClose();
    Trace::Leave();
}
