/*
 * Creates the program's data modules into their global pointers for a test and frees them again.
 * CreateProgramModules first sets the decimal character from the current locale and builds the
 * number masks. It then constructs the database module, runs the caller's hook, and constructs the
 * remaining modules in a fixed order, making the notes module only when the choice asks for it.
 * ReleaseProgramModules deletes the modules in the reverse order, so every module is freed before
 * the ones constructed ahead of it. It must get the same choice as the create call, because that
 * choice alone decides whether the notes global is deleted.
 */
#include "records/ProgramModules.h"

#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/NumberFormats.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"

#include <QLocale>

namespace pavilo::test {

void CreateProgramModules(const ProgramModuleChoice& choice) {
    // The start-up module's decimal character and number masks, so that the screens' boxes
    // and cells take what a run's take.
    DecimalCharacter = QLocale().decimalPoint();
    // BuildNumberMasks reads the character passed to it, so it has to follow the assignment above
    // and come before any module is constructed.
    BuildNumberMasks(DecimalCharacter);
    DataModule_Database = new TDataModule_Database();
    // The hook runs while only the database module exists, before the auto-increment and record
    // modules are constructed. An empty std::function is skipped.
    if (choice.afterDatabaseModule)
        choice.afterDatabaseModule();
    DataModule_AUTOINCREMENT = new TDataModule_AUTOINCREMENT();
    // When notes is false the notes global is not touched here; it is neither constructed nor set
    // to null.
    if (choice.notes)
        DataModule_APPLICATIONNOTES = new TDataModule_APPLICATIONNOTES();
    DataModule_APPLICATIONFIELDS = new TDataModule_APPLICATIONFIELDS();
    DataModule_SYSUSE = new TDataModule_SYSUSE();
    DataModule_BRIEFCASECONTAINER = new TDataModule_BRIEFCASECONTAINER();
    DataModule_VENDOR = new TDataModule_VENDOR();
    DataModule_VENDORUSER = new TDataModule_VENDORUSER();
    DataModule_VENDORADDRESS = new TDataModule_VENDORADDRESS();
    DataModule_CUSTOMER = new TDataModule_CUSTOMER();
    DataModule_CUSTOMERUSER = new TDataModule_CUSTOMERUSER();
    DataModule_CUSTOMERUSERNAME = new TDataModule_CUSTOMERUSERNAME();
    DataModule_CUSTOMERADDRESS = new TDataModule_CUSTOMERADDRESS();
    DataModule_BUSINESS = new TDataModule_BUSINESS();
    DataModule_BUSINESSUSER = new TDataModule_BUSINESSUSER();
    DataModule_CUSTOMERAUCTION = new TDataModule_CUSTOMERAUCTION();
    DataModule_CUSTOMERAUCTIONDETAIL = new TDataModule_CUSTOMERAUCTIONDETAIL();
    DataModule_CUSTOMERAUCTIONUSER = new TDataModule_CUSTOMERAUCTIONUSER();
    DataModule_CUSTOMERORDER = new TDataModule_CUSTOMERORDER();
    DataModule_CUSTOMERORDERDETAIL = new TDataModule_CUSTOMERORDERDETAIL();
    DataModule_CUSTOMERORDERUSER = new TDataModule_CUSTOMERORDERUSER();
    DataModule_VENDORAUCTION = new TDataModule_VENDORAUCTION();
    DataModule_VENDORAUCTIONITEM = new TDataModule_VENDORAUCTIONITEM();
    DataModule_VENDORAUCTIONUSER = new TDataModule_VENDORAUCTIONUSER();
    DataModule_VENDOREXPENSE = new TDataModule_VENDOREXPENSE();
    DataModule_VENDOREXPENSEDETAIL = new TDataModule_VENDOREXPENSEDETAIL();
    DataModule_VENDOREXPENSEUSER = new TDataModule_VENDOREXPENSEUSER();
    DataModule_SESSION = new TDataModule_SESSION();
    DataModule_SESSIONPACKAGE = new TDataModule_SESSIONPACKAGE();
}

// Each delete here undoes one construction in CreateProgramModules, walking that list from its
// end, from the session package back to the database module.
void ReleaseProgramModules(const ProgramModuleChoice& choice) {
    delete DataModule_SESSIONPACKAGE;
    delete DataModule_SESSION;
    delete DataModule_VENDOREXPENSEUSER;
    delete DataModule_VENDOREXPENSEDETAIL;
    delete DataModule_VENDOREXPENSE;
    delete DataModule_VENDORAUCTIONUSER;
    delete DataModule_VENDORAUCTIONITEM;
    delete DataModule_VENDORAUCTION;
    delete DataModule_CUSTOMERORDERUSER;
    delete DataModule_CUSTOMERORDERDETAIL;
    delete DataModule_CUSTOMERORDER;
    delete DataModule_CUSTOMERAUCTIONUSER;
    delete DataModule_CUSTOMERAUCTIONDETAIL;
    delete DataModule_CUSTOMERAUCTION;
    delete DataModule_BUSINESSUSER;
    delete DataModule_BUSINESS;
    delete DataModule_CUSTOMERADDRESS;
    delete DataModule_CUSTOMERUSERNAME;
    delete DataModule_CUSTOMERUSER;
    delete DataModule_CUSTOMER;
    delete DataModule_VENDORADDRESS;
    delete DataModule_VENDORUSER;
    delete DataModule_VENDOR;
    delete DataModule_BRIEFCASECONTAINER;
    // Only the briefcase container, auto-increment and database globals are reset to null after
    // their delete. The other globals keep the address of the freed module.
    DataModule_BRIEFCASECONTAINER = nullptr;
    delete DataModule_SYSUSE;
    delete DataModule_APPLICATIONFIELDS;
    // This delete pairs with the conditional construction only when the choice matches the one
    // given to CreateProgramModules.
    if (choice.notes)
        delete DataModule_APPLICATIONNOTES;
    delete DataModule_AUTOINCREMENT;
    DataModule_AUTOINCREMENT = nullptr;
    // The database module was constructed first, so it is freed last, after every module made
    // after it is gone.
    delete DataModule_Database;
    DataModule_Database = nullptr;
}

} // namespace pavilo::test
