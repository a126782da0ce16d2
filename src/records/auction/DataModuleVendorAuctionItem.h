#pragma once

#include "records/auction/LineCopyDataModule.h"

#include <QHash>
#include <QString>

// The auction items: table VENDOR_AUCTION_ITEM, one row per thing a vendor gives to a
// session's auction, with the bid-upon flag that says whether a bid line holds the item.
// A detail of the vendor auction transactions (every item while that table is closed, as on
// the bid screen), edited on the auction item screen through an editing copy and written
// back from it when the transaction is posted.
//
// Under the bid screen the item posts (the flags) wait in the change log until the bid
// transaction commits them with its own post or drops them with its cancel.
class TDataModule_VENDORAUCTIONITEM : public LineCopyDataModule {
    Q_OBJECT
public:
    // The vendor auction module is the master when it exists; without it the table shows
    // every item.
    TDataModule_VENDORAUCTIONITEM(EntityDataModule* auctions, QObject* owner);
    // Under the program's vendor auction module when that exists.
    explicit TDataModule_VENDORAUCTIONITEM(QObject* owner = nullptr);
    ~TDataModule_VENDORAUCTIONITEM() override;

    TSQLDataSet& SQLDataSet_VendorAuctionItem;
    pavilo::data::DataSetProvider& DataSetProvider_VendorAuctionItem;
    pavilo::data::ClientDataSet& ClientDataSet_VendorAuctionItem;
    pavilo::data::DataSource& DataSource_VendorAuctionItem;
    pavilo::data::MemTable& kbmMemTable_VendorAuctionItemProxy;
    pavilo::data::DataSource& DataSource_VendorAuctionItemProxy;
    pavilo::data::MemTable& kbmMemTable_VendorAuctionItemRpt;
    pavilo::data::DataSource& DataSource_VendorAuctionItemRpt;

    void DataSetClose() override;
    void InsertVAIProxy();
    void UpdatePhysicalFromProxy() override;
    void CreateProxyStructure();
    // Shows only the session's items that no bid line holds.
    void SessionBidFilter(const QString& session);
    // Sets one item's bid-upon flag; an item that is not there changes nothing.
    void SetBidUpon(const QString& session, int itemNo, int value);

    // Whether the item's row holds the flag 1 (any filter aside); false when not found.
    bool ItemBidUpon(const QString& session, int itemNo);
    // Whether the item's flag was changed here and not yet stored.
    bool ItemFlagPending(const QString& session, int itemNo);

    // Item numbers of the rows the table shows (the transaction's stored items), and of the
    // editing copy's posted rows.
    QList<int> StoredItemNumbers();
    QList<int> CopyItemNumbers();
    // The stored item numbers whose copy rows carry another number now.
    QList<int> RenumberedItemNumbers();

protected:
    void InsertProxyRow() override { InsertVAIProxy(); }
    // Notes which stored item each copy row was filled from.
    void ProxyRefilled() override;

private:
    static EntityDefinition ItemDefinition();
    void BindCopyEvents();
    // Finds the item's row on the session-and-number index, with the filter off; calls the
    // step with the row current, the filter state restored afterwards.
    bool WithItemRow(const QString& session, int itemNo, const std::function<void()>& step);

    // The stored item number each copy row was filled from, by the row's id: a row whose
    // number is changed stays the same item, and keeps what only the table holds of it.
    QHash<quint64, int> storedNumberOfCopyRow_;
};

// Created by the program body after the vendor auction module; empty before and after.
extern TDataModule_VENDORAUCTIONITEM* DataModule_VENDORAUCTIONITEM;
