#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_CUSTOMER;

// The members' addresses: table CUSTOMER_ADDRESS, one row per member and address kind
// (0 mailing, 1 shipping, 2 other), a detail of the members. The member screen edits a copy
// that always holds the three kinds, one per address tab; after each applied post of the
// member the member's address rows are rewritten from it.
class TDataModule_CUSTOMERADDRESS : public UserFieldDataModule {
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

    void PopulateProxy() override;
    void UpdatePhysicalFromProxy() override;
    // Positions the copy on the address of the kind.
    void NavigateRecord(int addressKind);
    // While the member screen is open: the copy follows the address tab shown.
    void SyncronizeCustomerFormAddressTab();

protected:
    void LayoutFields(pavilo::data::DataSet& dataSet) override;
    void CreateCopyStructure(pavilo::data::MemTable& copy) override;
    void FillCopy(pavilo::data::MemTable& copy) override;
    void WriteCopyRow(const pavilo::data::MemTable& copy, pavilo::data::DataSet& table) override;
    QString TraceName(const pavilo::data::DataSet& table) const override;
    QString InsertTraceText(const pavilo::data::MemTable& copy) const override;
};

extern TDataModule_CUSTOMERADDRESS* DataModule_CUSTOMERADDRESS;
