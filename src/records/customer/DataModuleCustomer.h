#pragma once

#include "records/EntityDataModule.h"

class QWidget;

// The member screen while it is open: set by the code that creates it, after its creation
// has returned, and emptied after it was released. Its controls are found by object name.
extern QWidget* Form_Customer;

// The display label of cstmr_key wherever members are listed ("Member Id"); set when the
// member module is created and emptied when it goes at the end of the program.
extern QString MemberIdLabel;

// The member module: the table CUSTOMER (members, called customers in the tables) with
// its eight client indexes, its grid layout under the member screen, the member posting
// rules (trimmed names, at least one name, a new key from the counter "CUSTOMER") and the
// member delete rules (no registrations or bids, a confirmation, then the member's
// addresses, user fields and names removed first).
class TDataModule_CUSTOMER : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database; the key generator is used when a member is inserted.
    explicit TDataModule_CUSTOMER(QObject* owner = nullptr);
    ~TDataModule_CUSTOMER() override;

    TSQLDataSet& SQLDataSet_Customer;
    pavilo::data::DataSetProvider& DataSetProvider_Customer;
    pavilo::data::ClientDataSet& ClientDataSet_Customer;
    pavilo::data::DataSource& DataSource_Customer;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerRpt;
    pavilo::data::DataSource& DataSource_CustomerRpt;

    // The member module's names for the family's screen routines.
    void CustomerGridSetFocus() { GridSetFocus(); }
    void CustomerSearchActivate(pavilo::data::DataSetState state) { SearchActivate(state); }
    void CustomerSearchClearoutEvaluation() { SearchClearoutEvaluation(); }

    QWidget* Screen() const override;

protected:
    void ModuleCreate() override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition MemberDefinition();
};

// Created by the program body after the vendor modules; empty before and after.
extern TDataModule_CUSTOMER* DataModule_CUSTOMER;
