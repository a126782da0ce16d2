/*
 * Builds the member module's test surroundings. Two detail modules are defined through
 * EntityDefinition and linked to the member module. A widget stands in for the screen, its
 * children carrying the object names the module looks up. MemberModules owns the store, the three
 * modules and the screen: createModules makes the member module before its details, and
 * releaseModules destroys them in reverse. openScreen must run before postMember or postAddress,
 * and closeScreen undoes it and does nothing when no screen is open.
 */
#include "records/MemberTestModules.h"

#include "common/FrameApplicationStatusBar.h"
#include "program/ScreenCodes.h"

#include <QLabel>
#include <QTest>

namespace pavilo::test {

namespace {

// The addresses are indexed and linked to the master by cstmr_key, and they belong to the member
// screen's code.
EntityDefinition addressDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERADDRESS");
    d.tableName = QStringLiteral("CUSTOMER_ADDRESS");
    d.entityName = QStringLiteral("CustomerAddress");
    d.handlers = DetailHandlers;
    d.screenCode = ScreenCodeCustomer;
    d.indexFieldNames = QStringLiteral("cstmr_key");
    d.masterFields = QStringLiteral("cstmr_key");
    return d;
}

// The orders are indexed by member key and then order key, and linked by cstmr_key.
// dependantKeyField is the member key, so the member's delete checks them for dependants, as the
// trace test's CheckForDependants lines show.
EntityDefinition orderDefinition() {
    EntityDefinition d;
    d.className = QStringLiteral("TDataModule_CUSTOMERORDER");
    d.tableName = QStringLiteral("CUSTOMER_ORDER");
    d.entityName = QStringLiteral("CustomerOrder");
    d.handlers = DetailHandlers;
    d.indexFieldNames = QStringLiteral("cstmr_key;cstmr_ord_key");
    d.masterFields = QStringLiteral("cstmr_key");
    d.dependantKeyField = QStringLiteral("cstmr_key");
    return d;
}

} // namespace

// Linked to the master before DataModuleCreate runs, so creation sees the master link in place.
TestAddressModule::TestAddressModule(EntityDataModule& master)
    : EntityDataModule(addressDefinition(), nullptr) {
    LinkToMaster(master);
    DataModuleCreate();
}

TestOrderModule::TestOrderModule(EntityDataModule& master)
    : EntityDataModule(orderDefinition(), nullptr) {
    LinkToMaster(master);
    DataModuleCreate();
}

// Every child is parented to the screen, so Qt deletes them with it. The object names are the
// lookups the module makes.
TestMemberScreen::TestMemberScreen() {
    navigator = new TestNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    statusBar = new TFrame_ApplicationStatusBar(this);
    statusBar->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    grid = new QLineEdit(this);
    grid->setObjectName(QStringLiteral("wwDBGrid_Customer"));
    for (const char* name :
         {"wwIncrementalSearch_CustomerId", "wwIncrementalSearch_BusinessName",
          "wwIncrementalSearch_CustomerNameLast", "wwIncrementalSearch_CustomerNameFirst"}) {
        auto* search = new QLineEdit(this);
        search->setObjectName(QString::fromLatin1(name));
        searches << search;
    }
    registerButton = new QPushButton(this);
    registerButton->setObjectName(QStringLiteral("BitBtn_Need_Define_1"));
    auctionButton = new QPushButton(this);
    auctionButton->setObjectName(QStringLiteral("BitBtn_Need_Define_2"));
    businessName = new QLineEdit(this);
    businessName->setObjectName(QStringLiteral("DBEdit_BusinessName"));
    // The dataField property binds this edit to the business-name column.
    businessName->setProperty("dataField", QStringLiteral("cstmr_business_name"));
}

QString TestMemberScreen::statusText() const {
    return statusBar->Panel_Status_SecondaryText->text();
}

MemberModules::MemberModules(StoreKind kind) : store(kind) {
    createModules();
}

MemberModules::~MemberModules() {
    // The screen global is cleared before the modules are released, and the screen object is
    // destroyed last.
    Form_Customer = nullptr;
    releaseModules();
    screen.reset();
}

// The details take the member module by reference, so it is made first. Its global is set before
// the details link to it.
void MemberModules::createModules() {
    customer = std::make_unique<TDataModule_CUSTOMER>();
    DataModule_CUSTOMER = customer.get();
    orders = std::make_unique<TestOrderModule>(*customer);
    addresses = std::make_unique<TestAddressModule>(*customer);
}

// The details go before the member module they refer to.
void MemberModules::releaseModules() {
    addresses.reset();
    orders.reset();
    customer.reset();
}

// closeScreen runs first so the datasets are closed (the briefcase file written) before the
// modules are released and the store restarts. Fresh modules are then made over the restarted
// store.
void MemberModules::restart() {
    closeScreen();
    releaseModules();
    store.restart();
    createModules();
}

// The screen code is set before any dataset opens. Form_Customer is set only after both opens, so
// the opens run with the screen global unset. The wait for an active window gives up after 2000
// ms.
void MemberModules::openScreen() {
    ActiveScreenCode = ScreenCodeCustomer;
    screen = std::make_unique<TestMemberScreen>();
    screen->navigator->dataSet = &customer->ClientDataSet_Customer;
    screen->show();
    screen->activateWindow();
    QTest::qWaitForWindowActive(screen.get(), 2000);
    customer->DataSetOpen();
    addresses->DataSetOpen();
    Form_Customer = screen.get();
}

void MemberModules::closeScreen() {
    if (!screen)
        return;
    // Addresses close before the member module they hang on, the reverse of openScreen.
    addresses->DataSetClose();
    customer->DataSetClose();
    Form_Customer = nullptr;
    screen.reset();
    ActiveScreenCode = 0;
}

// No key is set here: the member module draws it from the counter on post.
void MemberModules::postMember(const QString& business, const QString& last, const QString& first) {
    pavilo::data::ClientDataSet& members = customer->ClientDataSet_Customer;
    members.insert();
    members.fieldByName(QStringLiteral("cstmr_business_name")).setAsString(business);
    members.fieldByName(QStringLiteral("cstmr_last_name")).setAsString(last);
    members.fieldByName(QStringLiteral("cstmr_first_name")).setAsString(first);
    members.post();
}

// Appends to the address dataset of the current member. The kind goes into cstmr_address_id_key,
// and the use is always 0.
void MemberModules::postAddress(int kind, const QString& city) {
    pavilo::data::ClientDataSet& rows = addresses->ClientDataSet();
    rows.append();
    rows.fieldByName(QStringLiteral("cstmr_address_id_key")).setAsInteger(kind);
    rows.fieldByName(QStringLiteral("cstmr_address_city")).setAsString(city);
    rows.fieldByName(QStringLiteral("cstmr_address_use")).setAsInteger(0);
    rows.post();
}

} // namespace pavilo::test
