/*
 * Defines the data module for the packages each session offers, kept as a detail under the session
 * module. PackageDefinition describes the table, its grid layout on the preferences screen, a
 * price range and two client indexes. The constructors link the module to its master, attach the
 * client data set's own callbacks and then run DataModuleCreate. Before a post, the row is tidied
 * and checked, and on insert it gets its session key and a new package key. A duplicate key on
 * post is reported as a key violation. CheckForDependants and CascadeDelete let the session side
 * ask about or remove one session's packages.
 */
#include "records/session/DataModuleSessionPackage.h"

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/applicationfields/PreferencesScreenState.h"
#include "records/money/MoneyTotals.h"
#include "records/session/DataModuleSession.h"
#include "trace/TraceCalls.h"

namespace pd = pavilo::data;

// Program-wide instance, cleared only by the destructor of the instance it points to.
TDataModule_SESSIONPACKAGE* DataModule_SESSIONPACKAGE = nullptr;

namespace {

// Column names of SESSION_PACKAGE; ssn_key is both half of the primary key and the field that ties
// each row to its session.
const QString SessionKeyField = QStringLiteral("ssn_key");
const QString KeyField = QStringLiteral("ssnp_key");
const QString DescriptionField = QStringLiteral("ssnp_description");
const QString PriceField = QStringLiteral("ssnp_price");
const QString BlobField = QStringLiteral("ssnp_blob");
// Object name of the preferences page that shows packages; SetCommonSettings compares the current
// page name with it.
const QString PackagePage = QStringLiteral("Frame_ControlSessionPackage");

// Throws DataSetError instead of returning a null reference, so neither the default constructor
// nor BeforePostHandler can go on without a session module.
TDataModule_SESSION& programSessionModule() {
    if (!DataModule_SESSION)
        throw pd::DataSetError(QStringLiteral("The session module does not exist"));
    return *DataModule_SESSION;
}

} // namespace

// Static because the constructor calls it in its initializer list, before the EntityDataModule
// base exists; each call builds a new definition.
EntityDefinition TDataModule_SESSIONPACKAGE::PackageDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_SESSIONPACKAGE");
    d.tableName = QStringLiteral("SESSION_PACKAGE");
    d.entityName = QStringLiteral("SessionPackage");
    d.handlers = EntityHandler::AfterOpen | EntityHandler::AfterPost | EntityHandler::AfterDelete |
                 EntityHandler::OnReconcileError | EntityHandler::OnStateChange;
    d.sets = EntitySet::Screen;
    d.screenCode = ScreenCodePreferences;
    // The grid shows three columns in this order; ssnp_blob carries the label "Description", while
    // ssnp_description is labelled "Package".
    d.gridFields = {DescriptionField, PriceField, BlobField};
    d.labels = {{DescriptionField, QStringLiteral("Package")},
                {PriceField, QStringLiteral("Price")},
                {BlobField, QStringLiteral("Description")}};
    d.decimals = {{PriceField, 2, 0}};
    // A line that chooses the package takes its price, so it keeps to what a line's price
    // cell takes.
    d.typedRanges = {{PriceField, pavilo::Currency(), Money::LargestPackagePrice, 2}};
    d.widths = {{DescriptionField, 38}, {PriceField, 10}, {BlobField, 30}};
    pd::IndexDef primary;
    primary.name = QStringLiteral("CDSPrimaryIndx");
    // A composite key given as semicolon-separated field names: a package key is unique only
    // together with its session key.
    primary.fields = SessionKeyField + QLatin1Char(';') + KeyField;
    primary.options = pd::IndexOption::Primary;
    pd::IndexDef unique;
    unique.name = QStringLiteral("CDSUniqueIndx");
    // The same package name may occur in two sessions but not twice in one; a post that breaks
    // this ends in PostErrorHandler's key-violation message.
    unique.fields = SessionKeyField + QLatin1Char(';') + DescriptionField;
    unique.options = pd::IndexOption::Unique;
    d.indexes = {primary, unique};
    d.activeIndex = primary.name;
    // With ssn_key as the master field, the rows shown follow the session module's current row.
    d.masterFields = SessionKeyField;
    d.dependantKeyField = SessionKeyField;
    return d;
}

// Delegates with DataModule_SESSION; if that is null, DataSetError is thrown before any base is
// built.
TDataModule_SESSIONPACKAGE::TDataModule_SESSIONPACKAGE(QObject* owner)
    : TDataModule_SESSIONPACKAGE(programSessionModule(), owner) {}

TDataModule_SESSIONPACKAGE::TDataModule_SESSIONPACKAGE(TDataModule_SESSION& sessions,
                                                       QObject* owner)
    : EntityDataModule(PackageDefinition(), owner), SQLDataSet_SessionPackage(SQLDataSet()),
      DataSetProvider_SessionPackage(DataSetProvider()),
      ClientDataSet_SessionPackage(ClientDataSet()), DataSource_SessionPackage(DataSource()) {
    // LinkToMaster and BindOwnHandlers come before DataModuleCreate, so whatever creation does
    // already sees the master link and these callbacks.
    LinkToMaster(sessions);
    BindOwnHandlers();
    DataModuleCreate();
}

TDataModule_SESSIONPACKAGE::~TDataModule_SESSIONPACKAGE() {
    Trace::Enter(Label(QStringLiteral("DataModuleDestroy")));
    // A second instance's destruction leaves the registered pointer alone.
    if (DataModule_SESSIONPACKAGE == this)
        DataModule_SESSIONPACKAGE = nullptr;
    Trace::Leave();
}

// Insert and edit share one routine and differ only in the trace label; post errors are passed on
// without the data set or action arguments.
void TDataModule_SESSIONPACKAGE::BindOwnHandlers() {
    pd::ClientDataSet& cds = ClientDataSet();
    cds.AfterInsert = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterInsert")); };
    cds.AfterEdit = [this](pd::DataSet&) { AfterInsertOrEdit(QStringLiteral("AfterEdit")); };
    cds.BeforePost = [this](pd::DataSet& ds) { BeforePostHandler(ds); };
    cds.OnPostError = [this](pd::DataSet&, const pavilo::Exception& error, pd::DataAction&) {
        PostErrorHandler(error);
    };
}

QWidget* TDataModule_SESSIONPACKAGE::Screen() const {
    return Form_Preferences;
}

// Whenever the preferences screen is open, whatever its screen number.
bool TDataModule_SESSIONPACKAGE::LayoutApplies() const {
    return Form_Preferences != nullptr;
}

void TDataModule_SESSIONPACKAGE::SetCommonSettings(pd::DataSet* dataSet) {
    Trace::Enter(Label(QStringLiteral("SetCommonSettings")));
    // Acts only when a data set is given, the database module and preferences screen exist, and
    // the package page is the one shown; otherwise the navigator and status bar are left as they
    // are.
    if (dataSet && DataModule_Database && Form_Preferences &&
        PreferencesCurrentPageName() == PackagePage) {
        DataModule_Database->CommonSetNavigatorButtons(ScreenNavigator(), dataSet->state(), 0);
        DataModule_Database->CommonSetfcStatusMessage(ScreenStatusBar(), dataSet->state());
    }
    Trace::Leave();
}

void TDataModule_SESSIONPACKAGE::AfterInsertOrEdit(const QString& event) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), event));
    // The description control gets focus only while NavigatorActionFlag is set.
    if (NavigatorActionFlag)
        FocusFieldControl(DescriptionField);
    Trace::Leave();
}

void TDataModule_SESSIONPACKAGE::BeforePostHandler(pd::DataSet& dataSet) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("BeforePost")));
    // All checks and key filling are skipped while the preferences screen is closed, so such a row
    // posts with the keys it already holds.
    if (ScreenOpen()) {
        TDataModule_Database& db = RequireDataModuleDatabase();
        pd::Field& description = dataSet.fieldByName(DescriptionField);
        // The trimmed text is written back, so "  Gold  " is stored as "Gold" and a description of
        // spaces alone counts as blank.
        description.setAsString(description.asString().trimmed());
        if (description.asString().isEmpty())
            db.BeforePostBlankError(Screen(), DescriptionField, dataSet, QStringLiteral("Package"));
        pd::Field& price = dataSet.fieldByName(PriceField);
        // A null price is treated like empty text; otherwise the price is trimmed and written
        // back, so " 12.50 " is stored as "12.50".
        const QString priceText = price.isNull() ? QString() : price.asString().trimmed();
        if (priceText.isEmpty()) {
            price.clear();
            db.BeforePostBlankError(Screen(), PriceField, dataSet, QStringLiteral("Price"));
        }
        price.setAsString(priceText);
        // Keys are filled only on insert, so editing a package never changes its session or key.
        if (dataSet.state() == pd::DataSetState::dsInsert) {
            // The session key comes from the session module's current row, which is the master row
            // this detail follows.
            dataSet.fieldByName(SessionKeyField)
                .setValue(
                    programSessionModule().ClientDataSet().fieldByName(SessionKeyField).value());
            // Checked only here, so a missing key generator fails an insert but never an edit.
            if (!DataModule_AUTOINCREMENT)
                throw pd::DataSetError(QStringLiteral("The key generator does not exist"));
            // The counter name is the table name and the step is 1; the returned value becomes
            // ssnp_key.
            dataSet.fieldByName(KeyField).setAsInteger(
                DataModule_AUTOINCREMENT->AutoIncrement(1, QStringLiteral("SESSION_PACKAGE")));
        }
    }
    Trace::Leave();
}

void TDataModule_SESSIONPACKAGE::PostErrorHandler(const pavilo::Exception& error) {
    Trace::Enter(HandlerLabel(QStringLiteral("ClientDataSet"), QStringLiteral("PostError")));
    Trace::Write(QStringLiteral("e.message ******************") + error.message());
    // Matches the error text case-insensitively; focus goes to the description first, then the
    // error is raised again as KeyViolation with a readable text. Any other error returns, and the
    // data set's own handling of it is left unchanged.
    if (error.message().toUpper().contains(QStringLiteral("KEY VIOLATION"))) {
        FocusFieldControl(DescriptionField);
        throw pd::KeyViolation(
            QStringLiteral("A %1 or %2 already exists")
                .arg(QStringLiteral("INTERNAL Session Id"), QStringLiteral("Package")));
    }
    Trace::Leave();
}

bool TDataModule_SESSIONPACKAGE::CheckForDependants(int sessionKey) {
    Trace::Enter(Label(QStringLiteral("CheckForDependants")));
    // A page that shows the packages keeps them shown.
    bool found = false;
    // True when any row carries this session key.
    WithTableOpen([&] { found = ClientDataSet().locate(SessionKeyField, QVariant(sessionKey)); });
    Trace::Leave();
    return found;
}

void TDataModule_SESSIONPACKAGE::CascadeDelete(int sessionKey) {
    Trace::Enter(Label(QStringLiteral("CascadeDelete")));
    WithTableOpen([&] {
        // A session with no packages makes no call to the database module.
        if (ClientDataSet().locate(SessionKeyField, QVariant(sessionKey)))
            RequireDataModuleDatabase().NonInterbaseVersionCascadeDelete(ClientDataSet());
    });
    Trace::Leave();
}
