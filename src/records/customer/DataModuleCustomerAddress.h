#pragma once

#include "records/AddressDataModule.h"

class TDataModule_CUSTOMER;

// The members' addresses: table CUSTOMER_ADDRESS, one row per member and address kind
// (0 mailing, 1 shipping, 2 other), a detail of the members, edited on the member screen
// through the address copy.
class TDataModule_CUSTOMERADDRESS : public AddressDataModule {
    Q_OBJECT
public:
    explicit TDataModule_CUSTOMERADDRESS(QObject* owner = nullptr);
    TDataModule_CUSTOMERADDRESS(TDataModule_CUSTOMER& members, QObject* owner);
    ~TDataModule_CUSTOMERADDRESS() override;

    TSQLDataSet& SQLDataSet_CustomerAddress;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerAddress;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerAddress;
    pavilo::data::DataSource& DataSource_CustomerAddress;
    pavilo::data::MemTable& kbmMemTable_CustomerAddressProxy;
    pavilo::data::DataSource& DataSource_CustomerAddressProxy;
    pavilo::data::MemTable& kbmMemTable_CustomerAddressRpt;
    pavilo::data::DataSource& DataSource_CustomerAddressRpt;

    // While the member screen is open: the copy follows the address tab shown.
    void SyncronizeCustomerFormAddressTab() { SyncronizeAddressTab(); }
};

extern TDataModule_CUSTOMERADDRESS* DataModule_CUSTOMERADDRESS;
