#pragma once

#include "records/EntityDataModule.h"

class QWidget;
class TDataModule_CUSTOMER;

// The registration screen while it is open: set by the code that creates it, after its
// creation has returned, and emptied after it was released.
extern QWidget* Form_CustomerRegistration;

// The registrations: table CUSTOMER_ORDER, one order of a member for one session, a detail
// of the members (newest key first). It computes the totals exactly on Currency, asks
// before a post whose payments differ from the total, stamps the entry and modify times,
// and deletes a registration together with its lines and user fields. Its lines and user
// fields are edited in the editing copies of its two detail modules and written back after
// each accepted post from the registration screen.
class TDataModule_CUSTOMERORDER : public EntityDataModule {
    Q_OBJECT
public:
    // The member module given, or DataModule_CUSTOMER (which must exist).
    explicit TDataModule_CUSTOMERORDER(QObject* owner = nullptr);
    TDataModule_CUSTOMERORDER(TDataModule_CUSTOMER& members, QObject* owner);
    ~TDataModule_CUSTOMERORDER() override;

    TSQLDataSet& SQLDataSet_CustomerOrder;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerOrder;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerOrder;
    pavilo::data::DataSource& DataSource_CustomerOrder;
    pavilo::data::MemTable& kbmMemTable_CustomerOrderRpt;
    pavilo::data::DataSource& DataSource_CustomerOrderRpt;

    // Raised by the screen when its navigator takes the focus, lowered after each click.
    bool NavigatorEnteredFlag = false;
    // True while VisibleFieldOnChange recomputes the totals.
    bool TotalsRecomputing = false;

    // The totals of the current row (edit or insert state only).
    void SetTotalOrder();
    void SetTotalPay();
    void VisibleFieldOnChange(pavilo::data::Field& field);

    // The rows of one session, named exactly so, into the reporting copy (the registration
    // reports call it with the member table closed, so every member's rows are copied).
    void PopulateReportingProxySpecial(const QString& sessionName);
    void WriteRptRecordsSpecial(const QString& sessionName);

    QWidget* Screen() const override;

protected:
    void AfterLayout() override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void ComputeValues(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition RegistrationDefinition();
    void BindOwnHandlers();
    void AfterInsertHandler();
    void BeforeCancelHandler(pavilo::data::DataSet& dataSet);
    void BeforeDeleteQuestion(pavilo::data::DataSet& dataSet);
    void AfterScrollSession(pavilo::data::DataSet& dataSet);
    void PostErrorHandler(pavilo::data::DataSet& dataSet, const pavilo::Exception& error);
    // Every amount of the row within the largest the stores keep exactly.
    void RefuseAmountsBeyondBound(pavilo::data::DataSet& dataSet);
    bool Editing() const;
};

// The registration module that a line or user-field module is created under:
// DataModule_CUSTOMERORDER, which must exist.
TDataModule_CUSTOMERORDER& ProgramRegistrationModule();

// Created by the program body after the bid modules, before its line module; empty before
// and after.
extern TDataModule_CUSTOMERORDER* DataModule_CUSTOMERORDER;
