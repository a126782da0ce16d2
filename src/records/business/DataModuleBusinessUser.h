#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_BUSINESS;

// The business record's user-defined values: table BUSINESS_USER (business_key,
// business_user_id_key, business_user_value), a detail of the business record, edited on
// the business page through the copy of the section "UserBusiness".
class TDataModule_BUSINESSUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The business module given, or DataModule_BUSINESS (which must exist).
    explicit TDataModule_BUSINESSUSER(QObject* owner = nullptr);
    TDataModule_BUSINESSUSER(TDataModule_BUSINESS& business, QObject* owner);
    ~TDataModule_BUSINESSUSER() override;

    TSQLDataSet& SQLDataSet_BusinessUser;
    pavilo::data::DataSetProvider& DataSetProvider_BusinessUser;
    pavilo::data::ClientDataSet& ClientDataSet_BusinessUser;
    pavilo::data::DataSource& DataSource_BusinessUser;
    pavilo::data::MemTable& kbmMemTable_BusinessUserProxy;
    pavilo::data::DataSource& DataSource_BusinessUserProxy;
    pavilo::data::MemTable& kbmMemTable_BusinessUserRpt;
    pavilo::data::DataSource& DataSource_BusinessUserRpt;

    // A new copy row is kept only with a value (trimmed); an edited row is posted as is.
    void EvaluateProxyState() override;
    // The user rows of the business shown (all rows when the business table is closed),
    // the table opened for it and closed afterwards.
    void PopulateReportingProxy();

protected:
    QString InsertTraceText(const pavilo::data::MemTable& copy) const override;
};

// Created by the program body after the business module; empty before and after.
extern TDataModule_BUSINESSUSER* DataModule_BUSINESSUSER;
