#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_CUSTOMERORDER;

// The registrations' user-defined values: table CUSTOMER_ORDER_USER (cstmr_key,
// cstmr_ord_key, cstmr_ord_user_id_key, cstmr_ord_user_value_key), a detail of the
// registrations, edited on the registration screen through the copy of the section
// "UserCustomerRegister".
class TDataModule_CUSTOMERORDERUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The registration module given, or DataModule_CUSTOMERORDER (which must exist).
    explicit TDataModule_CUSTOMERORDERUSER(QObject* owner = nullptr);
    TDataModule_CUSTOMERORDERUSER(TDataModule_CUSTOMERORDER& registrations, QObject* owner);
    ~TDataModule_CUSTOMERORDERUSER() override;

    TSQLDataSet& SQLDataSet_CustomerOrderUser;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerOrderUser;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerOrderUser;
    pavilo::data::DataSource& DataSource_CustomerOrderUser;
    pavilo::data::MemTable& kbmMemTable_CustomerOrderUserProxy;
    pavilo::data::DataSource& DataSource_CustomerOrderUserProxy;
};

// Created by the program body right after the line module; empty before and after.
extern TDataModule_CUSTOMERORDERUSER* DataModule_CUSTOMERORDERUSER;
