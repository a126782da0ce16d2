#pragma once

#include "records/EntityDataModule.h"

class QWidget;
class TDataModule_VENDOR;

// The expense screen while it is open: set by the vendor screen after the expense screen's
// creation has returned, and emptied after it was released.
extern QWidget* Form_VendorExpense;

// The expense module: table VENDOR_EXPENSE, what the show paid one vendor for one session,
// a detail of the vendors. An expense is known by vendor, session, date and the reference
// id the user types; once stored, those can no longer change, because its lines and user
// fields carry them. The paid total follows the three payments; a post asks when it differs
// from the lines' total. A post writes its lines and user fields back in the same write,
// and a delete takes them along in the same write.
class TDataModule_VENDOREXPENSE : public EntityDataModule {
    Q_OBJECT
public:
    // The vendor module given, or DataModule_VENDOR (which must exist).
    explicit TDataModule_VENDOREXPENSE(QObject* owner = nullptr);
    TDataModule_VENDOREXPENSE(TDataModule_VENDOR& vendors, QObject* owner);
    ~TDataModule_VENDOREXPENSE() override;

    TSQLDataSet& SQLDataSet_VendorExpense;
    pavilo::data::DataSetProvider& DataSetProvider_VendorExpense;
    pavilo::data::ClientDataSet& ClientDataSet_VendorExpense;
    pavilo::data::DataSource& DataSource_VendorExpense;
    pavilo::data::MemTable& kbmMemTable_VendorExpenseRpt;
    pavilo::data::DataSource& DataSource_VendorExpenseRpt;

    // While the expense is edited: the paid total := cash + credit + other (blank counts 0).
    void SetTotalPay();
    // The payment fields' change handler: SetTotalPay, not re-entered.
    void VisibleFieldOnChange();

    // Mode 0: the current expense; mode 1: every expense from the current one on, ordered by
    // the index fields when given.
    void PopulateReportingProxy(int mode, const QString& indexFields);
    // Drops every expense of the reporting copy whose session is not the one named.
    void RptRemoveWhenNotSession(const QString& sessionName);
    // Empties the expense reporting copy and then the line reporting copy.
    void EmptyReportingProxy();

    QWidget* Screen() const override;

protected:
    void LayoutFields(pavilo::data::DataSet& dataSet) override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void ComputeValues(pavilo::data::DataSet&) override { SetTotalPay(); }
    QString DeleteQuestionText(pavilo::data::DataSet& dataSet) const override;
    QString DuplicateKeyText(pavilo::data::DataSet& dataSet) const override;

private:
    static EntityDefinition ExpenseDefinition();
    void BindOwnSteps();
    // Refuses a post that changes the reference id, session or date of a stored expense.
    void RefuseChangedKey(pavilo::data::DataSet& dataSet);
    // Asks when the paid total differs from the lines' working total.
    void AskWhenTotalsDiffer(pavilo::data::DataSet& dataSet);

    // The stored reference id, session and date of the expense being edited, as texts.
    QString keptKey_;
    QString keptSession_;
    QString keptDate_;
    bool totalRunning_ = false;
};

// Created by the program body after the vendor auction modules; empty before and after.
extern TDataModule_VENDOREXPENSE* DataModule_VENDOREXPENSE;

// The expense module that a detail is created under: DataModule_VENDOREXPENSE, which must
// exist.
TDataModule_VENDOREXPENSE& ProgramExpenseModule();
