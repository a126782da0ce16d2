#pragma once

#include "platform/core/Currency.h"
#include "records/WorkingAmountSum.h"
#include "records/applicationfields/UserFieldDataModule.h"

#include <optional>

class TDataModule_VENDOREXPENSE;

// The expense lines: table VENDOR_EXPENSE_DETAIL (description, count, unit, price, numbered
// from 0 within their expense), a detail of the expenses on its four key fields. The expense
// screen edits a copy in description order, one line per description, with the amount of
// each line (the count taken as a whole number, times the price, to cents) and two running
// sums: the lines' total, and the total with the line being typed. After an applied post of
// the expense the copy replaces the expense's stored lines.
class TDataModule_VENDOREXPENSEDETAIL : public UserFieldDataModule {
    Q_OBJECT
public:
    // The expense module given, or DataModule_VENDOREXPENSE (which must exist).
    explicit TDataModule_VENDOREXPENSEDETAIL(QObject* owner = nullptr);
    TDataModule_VENDOREXPENSEDETAIL(TDataModule_VENDOREXPENSE& expenses, QObject* owner);
    ~TDataModule_VENDOREXPENSEDETAIL() override;

    TSQLDataSet& SQLDataSet_VendorExpenseDetail;
    pavilo::data::DataSetProvider& DataSetProvider_VendorExpenseDetail;
    pavilo::data::ClientDataSet& ClientDataSet_VendorExpenseDetail;
    pavilo::data::DataSource& DataSource_VendorExpenseDetail;
    pavilo::data::MemTable& kbmMemTable_VendorExpenseDetailProxy;
    pavilo::data::DataSource& DataSource_VendorExpenseDetailProxy;
    pavilo::data::MemTable& kbmMemTable_VendorExpenseDetailRpt;
    pavilo::data::DataSource& DataSource_VendorExpenseDetailRpt;

    // The amount of a line: the count rounded to a whole number (halves to even) times the
    // price, to cents (halves to even); none when it lies beyond the largest amount kept.
    static std::optional<pavilo::Currency> LineAmount(double count, double price);

    // Puts the expense into edit when it is open and browsing: any line change makes it
    // dirty.
    void EvaluateMasterState() { EvaluateState(); }
    pavilo::Currency GetAmountSum() const { return sums_.Posted(); }
    pavilo::Currency GetWorkingAmountSum() const { return sums_.Working(); }
    // The working sum as the footer shows it (Money::SumText).
    QString GetWorkingAmountSumAsStr() const;
    void ClearWorkingAmountSum() { sums_.Clear(); }
    // Counts the lines' total afresh (the working sum follows it).
    void SetAmountSum();
    // The lines' total adjusted for the line being edited or inserted.
    void SetWorkingAmountSum();
    // The screen's line delete button follows whether there are lines; the sums are recounted.
    void DeleteButtonEnabler();
    void UpdateGridFooter();
    void UpdateItemGrid();
    // Refuses a line whose field is blank with "<label> cannot be blank.".
    void EmptyFieldTest(const QString& fieldName, const QString& label);
    // Refuses a line being typed whose amount, or the lines' sum with it, the stores could not
    // keep.
    void RefuseLineOutOfRange() const;

    // The lines the table shows, ordered by the index fields when given.
    void PopulateReportingProxy(const QString& indexFields);
    // Drops the lines of the reporting copy whose expense (found by reference id in the
    // expense reporting copy) is of another session; lines of expenses not found stay.
    void RptRemoveWhenNotSession(const QString& sessionName);

protected:
    void CreateCopyStructure(pavilo::data::MemTable& copy) override;
    void FillCopy(pavilo::data::MemTable& copy) override;
    void WriteCopyRow(const pavilo::data::MemTable& copy, pavilo::data::DataSet& table) override;

private:
    void BindCopySteps();
    void CalculateAmount(pavilo::data::DataSet& copy);
    void AmountChanged();

    bool populating_ = false;
    WorkingAmountSum sums_;
};

// Created by the program body after the expense module; empty before and after.
extern TDataModule_VENDOREXPENSEDETAIL* DataModule_VENDOREXPENSEDETAIL;
