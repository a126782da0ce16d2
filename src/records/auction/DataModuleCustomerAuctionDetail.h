#pragma once

#include "platform/core/Currency.h"
#include "records/WorkingAmountSum.h"
#include "records/auction/LineCopyDataModule.h"

#include <QList>

// The bid lines: table CUSTOMER_AUCTION_DETAIL, one row per auction item a member takes in a
// bid transaction, a detail of the bid transactions. The bid screen edits a transaction's
// lines in an editing copy (one line per item, in item-number order); the module keeps the
// running sum of the bids, which drives the transaction's totals, and sets and clears the
// items' bid-upon flags as lines are added, changed and deleted.
class TDataModule_CUSTOMERAUCTIONDETAIL : public LineCopyDataModule {
    Q_OBJECT
public:
    // The bid transaction module given, or DataModule_CUSTOMERAUCTION (which must exist).
    explicit TDataModule_CUSTOMERAUCTIONDETAIL(QObject* owner = nullptr);
    TDataModule_CUSTOMERAUCTIONDETAIL(EntityDataModule& bids, QObject* owner);
    ~TDataModule_CUSTOMERAUCTIONDETAIL() override;

    TSQLDataSet& SQLDataSet_CustomerAuctionDetail;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerAuctionDetail;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerAuctionDetail;
    pavilo::data::DataSource& DataSource_CustomerAuctionDetail;
    pavilo::data::MemTable& kbmMemTable_CustomerAuctionDetailProxy;
    pavilo::data::DataSource& DataSource_CustomerAuctionDetailProxy;
    pavilo::data::MemTable& kbmMemTable_CustomerAuctionDetailRpt;
    pavilo::data::DataSource& DataSource_CustomerAuctionDetailRpt;

    void InsertCADProxy();
    void UpdatePhysicalFromProxy() override;
    // The delete button, then the sums.
    void DeleteButtonEnabler() override;
    void CreateProxyStructure();
    void CreateProxyCalcField();

    void SetAmountSum();
    void SetWorkingAmountSum();
    void ClearWorkingAmountSum();
    pavilo::Currency GetAmountSum() const { return FSums.Posted(); }
    pavilo::Currency GetWorkingAmountSum() const { return FSums.Working(); }
    QString GetWorkingAmountSumAsStr() const;
    void UpdateGridFooter();
    // The lines' sum in the grid's footer, and nothing else (the stored total stays).
    void ShowFooterSum() override;
    void UpdateItemGrid();

    // Refuses a line being typed whose bid the stores could not keep.
    void RefuseLineOutOfRange();

    // Clears the flags of the items of the transaction's stored lines.
    void ReleaseBidOnItems();
    // Item numbers of the transaction's stored lines, and of the copy's lines.
    QList<int> StoredItemNumbers();
    QList<int> CopyItemNumbers();

    void PopulateReportingProxySpecial(const QString& indexFields);
    void WriteRptRecordsSpecial(const QString& indexFields);

    WorkingAmountSum FSums;
    int FItemNoBeforeEdit = 0;
    int FItemNoToPost = 0;
    int FItemNoDeleted = 0;

protected:
    void InsertProxyRow() override { InsertCADProxy(); }
    void ProxyRefilled() override { ForgetLineEdit(); }

private:
    static EntityDefinition DetailDefinition();
    void BindCopyEvents();
    QString BidSession();
    void SetItemFlag(int itemNo, int value);
    void ForgetLineEdit();
};

// Created by the program body after the bid transaction module; empty before and after.
extern TDataModule_CUSTOMERAUCTIONDETAIL* DataModule_CUSTOMERAUCTIONDETAIL;
