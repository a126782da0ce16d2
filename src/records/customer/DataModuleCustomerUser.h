#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_CUSTOMER;

// The members' user-defined values: table CUSTOMER_USER (cstmr_key, cstmr_user_id_key,
// cstmr_user_value_key), a detail of the members, edited on the member screen through the
// copy of the section "UserCustomer".
class TDataModule_CUSTOMERUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The member module given, or DataModule_CUSTOMER (which must exist).
    explicit TDataModule_CUSTOMERUSER(QObject* owner = nullptr);
    TDataModule_CUSTOMERUSER(TDataModule_CUSTOMER& members, QObject* owner);
    ~TDataModule_CUSTOMERUSER() override;

    TSQLDataSet& SQLDataSet_CustomerUser;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerUser;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerUser;
    pavilo::data::DataSource& DataSource_CustomerUser;
    pavilo::data::MemTable& kbmMemTable_CustomerUserProxy;
    pavilo::data::DataSource& DataSource_CustomerUserProxy;
    pavilo::data::MemTable& kbmMemTable_CustomerUserRpt;
    pavilo::data::DataSource& DataSource_CustomerUserRpt;
};

// Created by the program body after the member module; empty before and after.
extern TDataModule_CUSTOMERUSER* DataModule_CUSTOMERUSER;
