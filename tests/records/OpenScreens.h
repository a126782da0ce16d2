#pragma once

// The record modules as their screens have them open, plain windows standing in for the
// screens (their globals set, so that the screen-only steps run): the member screen, the
// registration screen on one member, the auction item screen on one vendor, the preferences
// screen. Used by the record tests on a MemberStore (which creates every module of the
// program's order).
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "program/ScreenCodes.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/RegistrationModules.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/VendorTestModules.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace pavilo::test {

// The modules as the member screen has them open; a plain window stands in for the screen.
class OpenMembers {
public:
    OpenMembers() {
        ActiveScreenCode = ScreenCodeCustomer;
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMERUSER->DataSetOpen();
        DataModule_CUSTOMERUSERNAME->DataSetOpen();
        DataModule_CUSTOMERADDRESS->DataSetOpen();
        Form_Customer = &screen_;
    }
    ~OpenMembers() {
        DataModule_CUSTOMERADDRESS->DataSetClose();
        DataModule_CUSTOMERUSER->DataSetClose();
        DataModule_CUSTOMERUSERNAME->DataSetClose();
        DataModule_CUSTOMER->DataSetClose();
        Form_Customer = nullptr;
        ActiveScreenCode = 0;
    }
    pavilo::data::ClientDataSet& members() { return DataModule_CUSTOMER->ClientDataSet_Customer; }
    pavilo::data::MemTable& users() {
        return DataModule_CUSTOMERUSER->kbmMemTable_CustomerUserProxy;
    }
    pavilo::data::MemTable& names() {
        return DataModule_CUSTOMERUSERNAME->kbmMemTable_CustomerUserNameProxy;
    }
    pavilo::data::MemTable& addresses() {
        return DataModule_CUSTOMERADDRESS->kbmMemTable_CustomerAddressProxy;
    }

private:
    QWidget screen_;
};

// The modules' screen-only steps run while Form_CustomerRegistration is set; the
// registration screen opens the modules under its screen number.
class RegistrationScreen {
public:
    explicit RegistrationScreen(int memberKey) {
        ActiveScreenCode = ScreenCodeCustomerRegistration;
        Form_CustomerRegistration = &screen_;
        DataModule_CUSTOMER->DataSetOpen();
        DataModule_CUSTOMER->ClientDataSet().locate(QStringLiteral("cstmr_key"), memberKey);
        OpenRegistrationModules();
    }
    ~RegistrationScreen() {
        CloseRegistrationModules();
        DataModule_CUSTOMER->DataSetClose();
        Form_CustomerRegistration = nullptr;
    }
    RegistrationScreen(const RegistrationScreen&) = delete;
    RegistrationScreen& operator=(const RegistrationScreen&) = delete;

private:
    QWidget screen_;
};

// The auction modules as the auction item screen opens them on one vendor of the vendor
// screen; plain windows stand in for both screens.
class OpenAuctions {
public:
    explicit OpenAuctions(int vendorKey) {
        EXPECT_TRUE(vendors_.vendors().locate("vndr_key", vendorKey));
        ActiveScreenCode = ScreenCodeVendorAuctionItem;
        for (EntityDataModule* module : modules())
            module->DataSetOpen();
        Form_VendorAuctionItem = &screen_;
    }
    ~OpenAuctions() {
        for (EntityDataModule* module : modules()) {
            module->CancelUnpostedEdit();
            module->DataSetClose();
        }
        Form_VendorAuctionItem = nullptr;
        ActiveScreenCode = ScreenCodeVendor;
    }
    pavilo::data::ClientDataSet& auctions() {
        return DataModule_VENDORAUCTION->ClientDataSet_VendorAuction;
    }
    pavilo::data::MemTable& items() {
        return DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
    }
    pavilo::data::MemTable& users() {
        return DataModule_VENDORAUCTIONUSER->kbmMemTable_VendorAuctionUserProxy;
    }
    void addItem(const QString& description, QVariant value, QVariant percent, QVariant minimum) {
        items().append();
        items().fieldByName("proxy_item_description").setAsString(description);
        items().fieldByName("proxy_item_value").setValue(value);
        items().fieldByName("proxy_item_return_percent").setValue(percent);
        items().fieldByName("proxy_item_return_minimum").setValue(minimum);
        items().post();
    }

private:
    static QList<EntityDataModule*> modules() {
        return {DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONITEM,
                DataModule_VENDORAUCTIONUSER, DataModule_SESSION};
    }
    OpenVendors vendors_;
    QWidget screen_;
};

// The modules' screen-only steps run while Form_Preferences is set.
class PreferencesOpen {
public:
    PreferencesOpen() {
        ActiveScreenCode = ScreenCodePreferences;
        Form_Preferences = &screen_;
    }
    ~PreferencesOpen() {
        Form_Preferences = nullptr;
        ActiveScreenCode = 0;
    }

private:
    QWidget screen_;
};

} // namespace pavilo::test
