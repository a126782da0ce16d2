#pragma once

#include "platform/core/Currency.h"
#include "records/EntityDataModule.h"
#include "records/WorkingAmountSum.h"

#include <functional>
#include <optional>

class TDataModule_CUSTOMERORDER;

// The lines of the registrations: table CUSTOMER_ORDER_DETAIL (a description, a price and a
// count), a detail of the registrations. Under the registration screen the current
// registration's lines are edited in an editing copy ordered and made unique by description,
// with a calculated amount; the module keeps the sum of the amounts that drives the
// registration's totals and the amount column's footer, and writes the copy back (keys 0, 1,
// 2 ... in description order) after each accepted post of the registration.
class TDataModule_CUSTOMERORDERDETAIL : public EntityDataModule {
    Q_OBJECT
public:
    // The registration module given, or DataModule_CUSTOMERORDER (which must exist).
    explicit TDataModule_CUSTOMERORDERDETAIL(QObject* owner = nullptr);
    TDataModule_CUSTOMERORDERDETAIL(TDataModule_CUSTOMERORDER& registrations, QObject* owner);
    ~TDataModule_CUSTOMERORDERDETAIL() override;

    TSQLDataSet& SQLDataSet_CustomerOrderDetail;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerOrderDetail;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerOrderDetail;
    pavilo::data::DataSource& DataSource_CustomerOrderDetail;
    pavilo::data::MemTable& kbmMemTable_CustomerOrderDetailProxy;
    pavilo::data::DataSource& DataSource_CustomerOrderDetailProxy;
    pavilo::data::MemTable& kbmMemTable_CustomerOrderDetailRpt;
    pavilo::data::DataSource& DataSource_CustomerOrderDetailRpt;

    // ---- editing copy ------------------------------------------------------------------
    void CreateProxyStructure();
    void CreateProxyCalcField();
    // Refills the copy with the current registration's stored lines. A refill that fails
    // (two stored lines with one description) is reported and leaves the copy marked
    // incomplete: it is shown, but never written back.
    void PopulateProxy() override;
    void InsertCODProxy();
    // Replaces the registration's stored lines by the copy's, each applied at once (inside
    // the registration's store transaction on a server).
    void UpdatePhysicalFromProxy() override;
    // Puts the registration into edit state when it is open and browsing.
    void EvaluateMasterState();
    void EmptyFieldTest(const QString& fieldName, const QString& label);
    // Refuses a post of the registration while the copy does not hold all its lines.
    void RefuseIncompleteCopy() const;
    // Refuses a line being typed whose price a line's price cell would not take, or whose
    // amount, or the lines' sum with it, the stores could not keep.
    void RefuseLineOutOfRange() const;
    // Refuses a line being typed whose amount, or the lines' sum with it, the stores could not
    // keep; run as its count or price changes, so no total ever leaves it out.
    void RefuseLineBeyondBound() const;
    bool ProxyPopulating() const { return FProxyPopulating; }

    // ---- sums --------------------------------------------------------------------------
    void SetAmountSum();
    void SetWorkingAmountSum();
    void ClearWorkingAmountSum();
    pavilo::Currency GetAmountSum() const { return FSums.Posted(); }
    pavilo::Currency GetWorkingAmountSum() const { return FSums.Working(); }
    QString GetWorkingAmountSumAsStr() const;

    // ---- screen helpers ----------------------------------------------------------------
    void DeleteButtonEnabler();
    void UpdateItemGrid();
    void UpdateGridFooter();
    // The lines' sum in the grid's footer, and nothing else.
    void ShowFooterSum();

    // ---- reporting ---------------------------------------------------------------------
    // The table's visible rows, ordered by the field list when it is not blank.
    void PopulateReportingProxy(const QString& indexFieldList);
    // The lines of the registrations in the registration module's reporting copy.
    void PopulateReportingProxySpecial(const QString& indexFieldList);
    void WriteRptRecordsSpecial(const QString& indexFieldList);
    // As above, only the lines whose description the count report selected, each count
    // multiplied by its weight.
    void PopulateReportingProxySpecialTable(const QString& indexFieldList);
    void WriteRptRecordsSpecialTable(const QString& indexFieldList);
    // The weight of a description in the count report's selection: 0 when not selected,
    // else its resolve value, 1 when that is blank or 0.
    int ResolvedRecordCount(const QString& description) const;

    // The count report's selection, set by that screen while it exists: the resolve value
    // of a selected description (none when it is not selected).
    std::function<std::optional<QVariant>(const QString& description)> CountSelection;

protected:
    void LayoutFields(pavilo::data::DataSet&) override {}
    void AfterLayout() override { PopulateProxy(); }

private:
    static EntityDefinition LineDefinition();
    void BindCopyEvents();
    void CalcFields(pavilo::data::DataSet& copy);
    void CopyBeforePost(pavilo::data::DataSet& copy);
    void LayoutCopy(pavilo::data::DataSet& copy);
    pavilo::Currency CurrentAmount() const;
    TDataModule_CUSTOMERORDER& Registrations() const;
    // Copies the lines of the registrations in the registration reporting copy; `weight`
    // gives a line's count multiplier, 0 to leave it out.
    void WriteLinesOfReportedRegistrations(const QString& indexFieldList,
                                           const std::function<int(const QString&)>& weight);
    void FillSpecial(const QString& indexFieldList, const std::function<void()>& write);

    WorkingAmountSum FSums;
    bool FProxyPopulating = false;
    bool copyComplete_ = true;
};

// Created by the program body right after the registration module; empty before and after.
extern TDataModule_CUSTOMERORDERDETAIL* DataModule_CUSTOMERORDERDETAIL;
