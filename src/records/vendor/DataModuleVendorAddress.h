#pragma once

#include "records/AddressDataModule.h"

class TDataModule_VENDOR;

// The vendors' addresses: table VENDOR_ADDRESS, one row per vendor and address kind
// (0 mailing, 1 shipping, 2 other), a detail of the vendors, edited on the vendor screen
// through the address copy.
class TDataModule_VENDORADDRESS : public AddressDataModule {
    Q_OBJECT
public:
    // The vendor module given, or DataModule_VENDOR (which must exist).
    explicit TDataModule_VENDORADDRESS(QObject* owner = nullptr);
    TDataModule_VENDORADDRESS(TDataModule_VENDOR& vendors, QObject* owner);
    ~TDataModule_VENDORADDRESS() override;

    TSQLDataSet& SQLDataSet_VendorAddress;
    pavilo::data::DataSetProvider& DataSetProvider_VendorAddress;
    pavilo::data::ClientDataSet& ClientDataSet_VendorAddress;
    pavilo::data::DataSource& DataSource_VendorAddress;
    pavilo::data::MemTable& kbmMemTable_VendorAddressProxy;
    pavilo::data::DataSource& DataSource_VendorAddressProxy;
    pavilo::data::MemTable& kbmMemTable_VendorAddressRpt;
    pavilo::data::DataSource& DataSource_VendorAddressRpt;

    // While the vendor screen is open: the copy follows the address tab shown.
    void SyncronizeFormAddressTab() { SyncronizeAddressTab(); }
};

extern TDataModule_VENDORADDRESS* DataModule_VENDORADDRESS;
