/*
 * Defines the vendor master module. VendorDefinition lists the table, its screen and reporting
 * sets, the master handlers without OnUpdateData, the grid and the party indexes. It also gives
 * the key counter, the detail tables that are copied, cascaded or block a delete, and the message
 * texts and screen widget names the shared entity code uses. The constructor binds the named
 * references to the objects the base creates, the reporting ones included. LayoutFields and
 * CheckRequiredFields adapt the shared behaviour to vendors. ProgramVendorModule gives detail
 * modules their master.
 */
#include "records/vendor/DataModuleVendor.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

// Program-wide pointers; the module's destructor clears its own pointer only when it points to
// that instance.
QWidget* Form_Vendor = nullptr;
TDataModule_VENDOR* DataModule_VENDOR = nullptr;

namespace {

const QString KeyField = QStringLiteral("vndr_key");
const QString BusinessNameField = QStringLiteral("vndr_business_name");
const QString LastNameField = QStringLiteral("vndr_last_name");
const QString FirstNameField = QStringLiteral("vndr_first_name");

// One field set for both the list indexes and the required-name check, so the two always look at
// the same columns.
const PartyNameFields NameFields{KeyField, BusinessNameField, LastNameField, FirstNameField};

} // namespace

// Static because it runs in the constructor's initializer list, before the base class exists.
EntityDefinition TDataModule_VENDOR::VendorDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_VENDOR");
    d.tableName = QStringLiteral("VENDOR");
    d.entityName = QStringLiteral("Vendor");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    // Every master handler except OnUpdateData, removed by masking its bit out.
    d.handlers = MasterHandlers & ~EntityHandlers(EntityHandler::OnUpdateData);

    d.screenCode = ScreenCodeVendor;
    d.gridFields = {KeyField, BusinessNameField, LastNameField, FirstNameField};
    d.labels = {
        {KeyField, QStringLiteral("Vendor Id")},
        {BusinessNameField, QStringLiteral("Business Name")},
        {LastNameField, QStringLiteral("Last Name")},
        {FirstNameField, QStringLiteral("First Name")},
        {QStringLiteral("vndr_date_entry"), QStringLiteral("Entry Date")},
        {QStringLiteral("vndr_date_modify"), QStringLiteral("Modify Date")},
        {QStringLiteral("vndr_blob"), QStringLiteral("Notes")},
        {QStringLiteral("vndr_balance_outstanding"), QStringLiteral("Outstanding Balance")}};
    d.widths = {{KeyField, 10}, {BusinessNameField, 24}, {LastNameField, 18}, {FirstNameField, 11}};
    d.decimals = {{QStringLiteral("vndr_balance_outstanding"), 2, 0}};

    d.indexes = PartyListIndexes(NameFields);
    d.activeIndex = QStringLiteral("X1VNDR_KEY");
    d.selectIndexAtOpen = true;

    d.reportCopy = ReportCopyKind::ClientDataSet;

    // These names are trimmed before posting, the three fields CheckOnePartyName also reads.
    d.trimFields = {BusinessNameField, FirstNameField, LastNameField};
    d.newKeyField = KeyField;
    d.keyCounterName = QStringLiteral("VENDOR");

    d.editingCopyDetails = {QStringLiteral("VENDOR_USER"), QStringLiteral("VENDOR_ADDRESS")};
    d.cascadeDetails = {QStringLiteral("VENDOR_ADDRESS"), QStringLiteral("VENDOR_USER")};
    // A vendor with rows in either of these tables cannot be deleted; deleteBlockedText names both
    // kinds of record.
    d.deleteBlockingDetails = {QStringLiteral("VENDOR_AUCTION"), QStringLiteral("VENDOR_EXPENSE")};
    d.dependantKeyField = KeyField;

    d.entityWord = QStringLiteral("Vendor");
    d.deleteBlockedText = QStringLiteral(
        "%1 %2 cannot be deleted because \"Auction\" or \"Expense\" records are based on it.");
    d.deleteQuestion = QStringLiteral("Delete %1?");
    d.navigateAwayQuestion =
        QStringLiteral("Do you want to navigate to another vendor without posting?");
    d.duplicateKeyText = QStringLiteral("Duplicate name value");
    d.foreignKeyDeleteWarning = QStringLiteral(
        "Cannot Delete this vendor because there is \"foreign key data\" associated with it");

    d.screen.grid = QStringLiteral("wwDBGrid_Vendor");
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_VendorId"),
                         QStringLiteral("wwIncrementalSearch_BusinessName"),
                         QStringLiteral("wwIncrementalSearch_VendorNameLast"),
                         QStringLiteral("wwIncrementalSearch_VendorNameFirst")};
    d.screen.detailButtons = {QStringLiteral("BitBtn_Need_Define_1"),
                              QStringLiteral("BitBtn_Need_Define_2")};
    d.screen.addressTabs = QStringLiteral("TabControl_Address");
    d.routines.gridSetFocus = QStringLiteral("VendorGridSetFocus");
    return d;
}

TDataModule_VENDOR::TDataModule_VENDOR(QObject* owner)
    : EntityDataModule(VendorDefinition(), owner), SQLDataSet_Vendor(SQLDataSet()),
      DataSetProvider_Vendor(DataSetProvider()), ClientDataSet_Vendor(ClientDataSet()),
      DataSource_Vendor(DataSource()), ClientDataSet_VendorRpt(*ReportingClientDataSet()),
      DataSource_VendorRpt(*ReportingSource()) {
    DataModuleCreate();
}

TDataModule_VENDOR::~TDataModule_VENDOR() {
    Trace::Enter(Label(QStringLiteral("DataModuleDestroy")));
    Trace::Leave();
    if (DataModule_VENDOR == this)
        DataModule_VENDOR = nullptr;
}

QWidget* TDataModule_VENDOR::Screen() const {
    return Form_Vendor;
}

// Whatever opens the table sees no field; only the vendor screen gets its columns.
void TDataModule_VENDOR::LayoutFields(pd::DataSet& dataSet) {
    // ActiveScreenCode decides it: only the vendor screen gets the base layout, while any other
    // opener gets all fields hidden.
    if (ActiveScreenCode == ScreenCodeVendor)
        EntityDataModule::LayoutFields(dataSet);
    else
        RequireDataModuleDatabase().SetFieldVisible(dataSet, false);
}

void TDataModule_VENDOR::CheckRequiredFields(pd::DataSet& dataSet) {
    // Needs at least one of business, last or first name; Screen() is null while the vendor screen
    // is closed.
    CheckOnePartyName(Screen(), dataSet, NameFields);
}

// Throws DataSetError instead of returning a null reference; detail constructors call it while
// delegating, so a missing vendor module stops them before their base is built.
TDataModule_VENDOR& ProgramVendorModule() {
    if (!DataModule_VENDOR)
        throw pd::DataSetError(QStringLiteral("The vendor module does not exist"));
    return *DataModule_VENDOR;
}
