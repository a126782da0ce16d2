#pragma once

#include "records/applicationfields/UserFieldDataModule.h"

class TDataModule_CUSTOMER;

// Further names filed under a member: table CUSTOMER_USER_NAME (cstmr_key, cstmr_user_id_key,
// cstmr_user_value_name_last, cstmr_user_value_name_first, cstmr_user_sort_key), one row per
// name field defined in the section "UserCustomerName". Its copy holds the field's sequence,
// name and a last and a first name, in sequence order, then field-name order.
class TDataModule_CUSTOMERUSERNAME : public UserFieldDataModule {
    Q_OBJECT
public:
    explicit TDataModule_CUSTOMERUSERNAME(QObject* owner = nullptr);
    TDataModule_CUSTOMERUSERNAME(TDataModule_CUSTOMER& members, QObject* owner);
    ~TDataModule_CUSTOMERUSERNAME() override;

    TSQLDataSet& SQLDataSet_CustomerUserName;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerUserName;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerUserName;
    pavilo::data::DataSource& DataSource_CustomerUserName;
    pavilo::data::MemTable& kbmMemTable_CustomerUserNameProxy;
    pavilo::data::DataSource& DataSource_CustomerUserNameProxy;

protected:
    void CreateCopyStructure(pavilo::data::MemTable& copy) override;
    void FillCopy(pavilo::data::MemTable& copy) override;
    void WriteCopyRow(const pavilo::data::MemTable& copy, pavilo::data::DataSet& table) override;

private:
    // Adds (sequence, field name, last name, first name) unless the copy holds that sequence
    // and field name already.
    void PopulateProxyPropertiesByKey(pavilo::data::MemTable& copy, int sort, const QString& id,
                                      const QString& lastName, const QString& firstName);
};

extern TDataModule_CUSTOMERUSERNAME* DataModule_CUSTOMERUSERNAME;
