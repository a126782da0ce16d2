#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_VENDOREXPENSE;

// The expenses' user-defined values: table VENDOR_EXPENSE_USER, a detail of the expenses on
// their four key fields, edited on the expense screen through the copy of the section
// "UserVendorExpense".
class TDataModule_VENDOREXPENSEUSER : public UserFieldDataModule {
    Q_OBJECT
public:
    // The expense module given, or DataModule_VENDOREXPENSE (which must exist).
    explicit TDataModule_VENDOREXPENSEUSER(QObject* owner = nullptr);
    TDataModule_VENDOREXPENSEUSER(TDataModule_VENDOREXPENSE& expenses, QObject* owner);
    ~TDataModule_VENDOREXPENSEUSER() override;

    TSQLDataSet& SQLDataSet_VendorExpenseUser;
    pavilo::data::DataSetProvider& DataSetProvider_VendorExpenseUser;
    pavilo::data::ClientDataSet& ClientDataSet_VendorExpenseUser;
    pavilo::data::DataSource& DataSource_VendorExpenseUser;
    pavilo::data::MemTable& kbmMemTable_VendorExpenseUserProxy;
    pavilo::data::DataSource& DataSource_VendorExpenseUserProxy;
};

// Created by the program body after the expense line module; empty before and after.
extern TDataModule_VENDOREXPENSEUSER* DataModule_VENDOREXPENSEUSER;
