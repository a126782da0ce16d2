/*
 * Builds the member module's EntityDefinition: its screen and reporting copies, master handlers,
 * grid layout, labels, indexes, posting and delete rules, and the object names of the member
 * screen's controls and routines. The constructor binds named references to the data set objects
 * the base owns, then runs DataModuleCreate. ModuleCreate fills the shared MemberIdLabel and the
 * destructor empties it. The required-name check goes through CheckOnePartyName with the same four
 * fields that build the list indexes.
 */
#include "records/customer/DataModuleCustomer.h"

#include "datastore/DataModuleDatabase.h"
#include "program/ScreenCodes.h"
#include "records/PartyDefinitions.h"

namespace pd = pavilo::data;

QWidget* Form_Customer = nullptr;
// Holds "Member Id" only between ModuleCreate and the module's destruction; before and after that
// it is empty.
QString MemberIdLabel;
TDataModule_CUSTOMER* DataModule_CUSTOMER = nullptr;

namespace {

// The resource text of the member key's label.
const QString MemberIdText = QStringLiteral("Member Id");

const QString KeyField = QStringLiteral("cstmr_key");
const QString BusinessNameField = QStringLiteral("cstmr_business_name");
const QString LastNameField = QStringLiteral("cstmr_last_name");
const QString FirstNameField = QStringLiteral("cstmr_first_name");

const QString BusinessNameLabel = QStringLiteral("Business Name");
const QString LastNameLabel = QStringLiteral("Last Name");
const QString FirstNameLabel = QStringLiteral("First Name");

// One set of key and name fields feeds both PartyListIndexes and CheckOnePartyName, so the indexes
// and the required-name rule always cover the same columns.
const PartyNameFields NameFields{KeyField, BusinessNameField, LastNameField, FirstNameField};

} // namespace

EntityDefinition TDataModule_CUSTOMER::MemberDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMER");
    d.tableName = QStringLiteral("CUSTOMER");
    d.entityName = QStringLiteral("Customer");
    d.sets = EntitySet::Screen | EntitySet::Reporting;
    d.handlers = MasterHandlers;

    d.screenCode = ScreenCodeCustomer;
    d.gridFields = {KeyField, BusinessNameField, LastNameField, FirstNameField};
    d.labels = {
        {KeyField, MemberIdText},
        {BusinessNameField, BusinessNameLabel},
        {LastNameField, LastNameLabel},
        {FirstNameField, FirstNameLabel},
        {QStringLiteral("cstmr_date_entry"), QStringLiteral("Entry Date")},
        {QStringLiteral("cstmr_date_modify"), QStringLiteral("Modify Date")},
        {QStringLiteral("cstmr_blob"), QStringLiteral("Notes")},
        {QStringLiteral("cstmr_balance_outstanding"), QStringLiteral("Outstanding Balance")}};
    d.widths = {{KeyField, 10}, {BusinessNameField, 24}, {LastNameField, 18}, {FirstNameField, 11}};
    d.decimals = {{QStringLiteral("cstmr_balance_outstanding"), 2, 0}};

    d.indexes = PartyListIndexes(NameFields);
    // Because selectIndexAtOpen is set, this key index is the one in use right after opening.
    d.activeIndex = QStringLiteral("X1CSTMR_KEY");
    d.selectIndexAtOpen = true;

    d.reportCopy = ReportCopyKind::ClientDataSet;
    d.reportIndexFieldNames = KeyField;

    d.trimFields = {BusinessNameField, FirstNameField, LastNameField};
    d.newKeyField = KeyField;
    d.keyCounterName = QStringLiteral("CUSTOMER");
    d.updateOnlyFields = {BusinessNameField};

    // The editing copies and the cascade deletes name the same three detail tables, listed in
    // different orders.
    d.editingCopyDetails = {QStringLiteral("CUSTOMER_USER"), QStringLiteral("CUSTOMER_USER_NAME"),
                            QStringLiteral("CUSTOMER_ADDRESS")};
    d.cascadeDetails = {QStringLiteral("CUSTOMER_ADDRESS"), QStringLiteral("CUSTOMER_USER"),
                        QStringLiteral("CUSTOMER_USER_NAME")};
    // A member with rows in either of these tables is not deleted.
    d.deleteBlockingDetails = {QStringLiteral("CUSTOMER_ORDER"),
                               QStringLiteral("CUSTOMER_AUCTION")};
    d.dependantKeyField = KeyField;

    d.entityWord = QStringLiteral("Member");
    // The two placeholders are filled elsewhere; the text names the registration and auction
    // records behind the two blocking tables.
    d.deleteBlockedText = QStringLiteral(
        "%1 %2 cannot be deleted because \"Registration\" or \"Auction\" records are based on it.");
    d.deleteQuestion = QStringLiteral("Delete %1?");
    d.navigateAwayQuestion =
        QStringLiteral("Do you want to navigate to another customer without posting?");
    d.duplicateKeyText = QStringLiteral("Duplicate name value");
    d.foreignKeyDeleteWarning = QStringLiteral(
        "Cannot Delete this customer because there is \"foreign key data\" associated with it");
    d.saveServerLabelPrefix = QStringLiteral("GREEN");

    d.screen.grid = QStringLiteral("wwDBGrid_Customer");
    d.screen.searches = {QStringLiteral("wwIncrementalSearch_CustomerId"),
                         QStringLiteral("wwIncrementalSearch_BusinessName"),
                         QStringLiteral("wwIncrementalSearch_CustomerNameLast"),
                         QStringLiteral("wwIncrementalSearch_CustomerNameFirst")};
    d.screen.detailButtons = {QStringLiteral("BitBtn_Need_Define_1"),
                              QStringLiteral("BitBtn_Need_Define_2")};
    d.screen.addressTabs = QStringLiteral("TabControl_Address");
    // These strings are the names of the inline wrapper methods declared in the header, so
    // renaming one side means renaming the other.
    d.routines.gridSetFocus = QStringLiteral("CustomerGridSetFocus");
    d.routines.searchActivate = QStringLiteral("CustomerSearchActivate");
    d.routines.searchClearoutEvaluation = QStringLiteral("CustomerSearchClearoutEvaluation");
    return d;
}

TDataModule_CUSTOMER::TDataModule_CUSTOMER(QObject* owner)
    : EntityDataModule(MemberDefinition(), owner), SQLDataSet_Customer(SQLDataSet()),
      DataSetProvider_Customer(DataSetProvider()), ClientDataSet_Customer(ClientDataSet()),
      DataSource_Customer(DataSource()), ClientDataSet_CustomerRpt(*ReportingClientDataSet()),
      DataSource_CustomerRpt(*ReportingSource()) {
    DataModuleCreate();
}

// Clears the shared label before the global pointer is reset.
TDataModule_CUSTOMER::~TDataModule_CUSTOMER() {
    MemberIdLabel.clear();
    if (DataModule_CUSTOMER == this)
        DataModule_CUSTOMER = nullptr;
}

void TDataModule_CUSTOMER::ModuleCreate() {
    MemberIdLabel = MemberIdText;
}

QWidget* TDataModule_CUSTOMER::Screen() const {
    return Form_Customer;
}

// Passes Screen(), which is null while the member screen is closed.
void TDataModule_CUSTOMER::CheckRequiredFields(pd::DataSet& dataSet) {
    CheckOnePartyName(Screen(), dataSet, NameFields);
}
