#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_VENDORAUCTION;

// The vendor auction transactions' user-defined values: table VENDOR_AUCTION_USER, a detail
// of the transactions on the session (which names one transaction), edited on the auction
// item screen through the copy of the section "UserVendorItem".
class TDataModule_VENDORAUCTIONUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The vendor auction module given, or DataModule_VENDORAUCTION (which must exist).
    explicit TDataModule_VENDORAUCTIONUSER(QObject* owner = nullptr);
    TDataModule_VENDORAUCTIONUSER(TDataModule_VENDORAUCTION& auctions, QObject* owner);
    ~TDataModule_VENDORAUCTIONUSER() override;

    TSQLDataSet& SQLDataSet_VendorAuctionUser;
    pavilo::data::DataSetProvider& DataSetProvider_VendorAuctionUser;
    pavilo::data::ClientDataSet& ClientDataSet_VendorAuctionUser;
    pavilo::data::DataSource& DataSource_VendorAuctionUser;
    pavilo::data::MemTable& kbmMemTable_VendorAuctionUserProxy;
    pavilo::data::DataSource& DataSource_VendorAuctionUserProxy;
};

// Created by the program body after the vendor auction item module; empty before and after.
extern TDataModule_VENDORAUCTIONUSER* DataModule_VENDORAUCTIONUSER;
