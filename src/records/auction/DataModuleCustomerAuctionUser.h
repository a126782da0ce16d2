#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

// The bid transactions' user-defined values: table CUSTOMER_AUCTION_USER (cstmr_key,
// cstmr_actn_key, cstmr_actn_user_id_key, cstmr_actn_user_value_key), a detail of the bid
// transactions on cstmr_actn_key, edited on the bid screen through the copy of the section
// "UserCustomerBid".
class TDataModule_CUSTOMERAUCTIONUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The bid transaction module given, or DataModule_CUSTOMERAUCTION (which must exist).
    explicit TDataModule_CUSTOMERAUCTIONUSER(QObject* owner = nullptr);
    TDataModule_CUSTOMERAUCTIONUSER(EntityDataModule& bids, QObject* owner);
    ~TDataModule_CUSTOMERAUCTIONUSER() override;

    TSQLDataSet& SQLDataSet_CustomerAuctionUser;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerAuctionUser;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerAuctionUser;
    pavilo::data::DataSource& DataSource_CustomerAuctionUser;
    pavilo::data::MemTable& kbmMemTable_CustomerAuctionUserProxy;
    pavilo::data::DataSource& DataSource_CustomerAuctionUserProxy;
};

// Created by the program body after the bid line module; empty before and after.
extern TDataModule_CUSTOMERAUCTIONUSER* DataModule_CUSTOMERAUCTIONUSER;
