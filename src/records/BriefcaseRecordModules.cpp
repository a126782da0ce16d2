/*
 * Registers, once per run, a factory for each record table with the briefcase container's
 * registry, so the container can reach the module that owns that table. Each factory reads its
 * module's global only when it is called, so a module made after registration is still found. It
 * then pairs the module with its own client dataset, or gives null while that global is not yet
 * set. Every EntityDataModule constructor calls the registration; only the first call registers
 * anything.
 */
#include "records/BriefcaseRecordModules.h"

#include "datastore/BriefcaseTableModules.h"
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
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"

namespace {

// Any module of the entity family.
template <class Module> std::unique_ptr<BriefcaseTableModule> entityModule(Module* module) {
    // An unset global (its module not made yet) gives null instead of being dereferenced, so a
    // factory called before its module exists hands back no module rather than failing.
    if (!module)
        return nullptr;
    // The module is paired with its own client dataset, the one that holds its whole table; the
    // template accepts any module type that exposes ClientDataSet().
    return OwnBriefcaseModule(module, module->ClientDataSet());
}

} // namespace

// Reached from each record module's construction, so this runs many times per run.
void RegisterBriefcaseRecordModules() {
    // A function-local static, so a later call, from any module, skips every registration below.
    static bool registered = false;
    if (registered)
        return;
    // The flag is raised before the first registration, so all calls after the first one return at
    // once.
    registered = true;
    // Each key is the table name the container asks under. The lambda captures nothing: it names
    // the global itself, so the factory reads whatever the global holds at the time the factory is
    // called.
    RegisterBriefcaseModule(QStringLiteral("APPLICATION_FIELDS"),
                            [] { return entityModule(DataModule_APPLICATIONFIELDS); });
    RegisterBriefcaseModule(QStringLiteral("BUSINESS"),
                            [] { return entityModule(DataModule_BUSINESS); });
    RegisterBriefcaseModule(QStringLiteral("BUSINESS_USER"),
                            [] { return entityModule(DataModule_BUSINESSUSER); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER"),
                            [] { return entityModule(DataModule_CUSTOMER); });
    // The address tables of both parties (also 120) are registered like any other table; their
    // editing copies are not involved here, only the client datasets.
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_ADDRESS"),
                            [] { return entityModule(DataModule_CUSTOMERADDRESS); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_USER"),
                            [] { return entityModule(DataModule_CUSTOMERUSER); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_USER_NAME"),
                            [] { return entityModule(DataModule_CUSTOMERUSERNAME); });
    // The order, auction and expense families register their owner, detail and user-field tables
    // as separate entries, one factory per table.
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_ORDER"),
                            [] { return entityModule(DataModule_CUSTOMERORDER); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_ORDER_DETAIL"),
                            [] { return entityModule(DataModule_CUSTOMERORDERDETAIL); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_ORDER_USER"),
                            [] { return entityModule(DataModule_CUSTOMERORDERUSER); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_AUCTION"),
                            [] { return entityModule(DataModule_CUSTOMERAUCTION); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_AUCTION_DETAIL"),
                            [] { return entityModule(DataModule_CUSTOMERAUCTIONDETAIL); });
    RegisterBriefcaseModule(QStringLiteral("CUSTOMER_AUCTION_USER"),
                            [] { return entityModule(DataModule_CUSTOMERAUCTIONUSER); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR"),
                            [] { return entityModule(DataModule_VENDOR); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_ADDRESS"),
                            [] { return entityModule(DataModule_VENDORADDRESS); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_USER"),
                            [] { return entityModule(DataModule_VENDORUSER); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_AUCTION"),
                            [] { return entityModule(DataModule_VENDORAUCTION); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_AUCTION_USER"),
                            [] { return entityModule(DataModule_VENDORAUCTIONUSER); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_AUCTION_ITEM"),
                            [] { return entityModule(DataModule_VENDORAUCTIONITEM); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_EXPENSE"),
                            [] { return entityModule(DataModule_VENDOREXPENSE); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_EXPENSE_USER"),
                            [] { return entityModule(DataModule_VENDOREXPENSEUSER); });
    RegisterBriefcaseModule(QStringLiteral("VENDOR_EXPENSE_DETAIL"),
                            [] { return entityModule(DataModule_VENDOREXPENSEDETAIL); });
    // The session tables come last; any order works, since each entry stands alone.
    RegisterBriefcaseModule(QStringLiteral("SESSION"),
                            [] { return entityModule(DataModule_SESSION); });
    RegisterBriefcaseModule(QStringLiteral("SESSION_PACKAGE"),
                            [] { return entityModule(DataModule_SESSIONPACKAGE); });
}
