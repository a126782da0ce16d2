#pragma once

// The vendor modules as the vendor screen has them open; a plain window stands in for the
// screen. Used by the vendor and expense tests on a MemberStore (which creates every module
// of the program's order).
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "program/ScreenCodes.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"

#include <QWidget>

namespace pavilo::test {

class OpenVendors {
public:
    OpenVendors() {
        ActiveScreenCode = ScreenCodeVendor;
        DataModule_VENDOR->DataSetOpen();
        DataModule_VENDORUSER->DataSetOpen();
        DataModule_VENDORADDRESS->DataSetOpen();
        Form_Vendor = &screen_;
    }
    ~OpenVendors() {
        DataModule_VENDORADDRESS->DataSetClose();
        DataModule_VENDORUSER->DataSetClose();
        DataModule_VENDOR->DataSetClose();
        Form_Vendor = nullptr;
        ActiveScreenCode = 0;
    }
    pavilo::data::ClientDataSet& vendors() { return DataModule_VENDOR->ClientDataSet_Vendor; }
    pavilo::data::MemTable& users() { return DataModule_VENDORUSER->kbmMemTable_VendorUserProxy; }
    pavilo::data::MemTable& addresses() {
        return DataModule_VENDORADDRESS->kbmMemTable_VendorAddressProxy;
    }

private:
    QWidget screen_;
};

} // namespace pavilo::test
