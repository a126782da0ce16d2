#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_VENDOR;

// The vendors' user-defined values: table VENDOR_USER (vndr_key, vndr_user_id_key,
// vndr_user_value_key), a detail of the vendors, edited on the vendor screen through the
// copy of the section "UserVendor".
class TDataModule_VENDORUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The vendor module given, or DataModule_VENDOR (which must exist).
    explicit TDataModule_VENDORUSER(QObject* owner = nullptr);
    TDataModule_VENDORUSER(TDataModule_VENDOR& vendors, QObject* owner);
    ~TDataModule_VENDORUSER() override;

    TSQLDataSet& SQLDataSet_VendorUser;
    pavilo::data::DataSetProvider& DataSetProvider_VendorUser;
    pavilo::data::ClientDataSet& ClientDataSet_VendorUser;
    pavilo::data::DataSource& DataSource_VendorUser;
    pavilo::data::MemTable& kbmMemTable_VendorUserProxy;
    pavilo::data::DataSource& DataSource_VendorUserProxy;
    pavilo::data::MemTable& kbmMemTable_VendorUserRpt;
    pavilo::data::DataSource& DataSource_VendorUserRpt;
};

// Created by the program body after the vendor module; empty before and after.
extern TDataModule_VENDORUSER* DataModule_VENDORUSER;
