#pragma once

#include "records/EntityDataModule.h"

class QWidget;

// The bid screen while it is open: set by the code that creates it, after its creation has
// returned, and emptied after it was released.
extern QWidget* Form_CustomerAuctionItem;

// The bid transactions: table CUSTOMER_AUCTION, one row per member and session with
// discount, sales tax, shipping, the total and the payments; a detail of the members. It
// computes the totals from the bid lines and keeps the items' bid-upon flags with the
// transaction's fate: stored with its post, dropped with its cancel, released with its
// delete. On a server the post (row, lines, user fields, flags) and the delete (flags,
// lines, user fields, row) are each one store transaction.
class TDataModule_CUSTOMERAUCTION : public EntityDataModule {
    Q_OBJECT
public:
    // Needs DataModule_Database and the member module (the master).
    explicit TDataModule_CUSTOMERAUCTION(QObject* owner = nullptr);
    TDataModule_CUSTOMERAUCTION(EntityDataModule& members, QObject* owner);
    ~TDataModule_CUSTOMERAUCTION() override;

    TSQLDataSet& SQLDataSet_CustomerAuction;
    pavilo::data::DataSetProvider& DataSetProvider_CustomerAuction;
    pavilo::data::ClientDataSet& ClientDataSet_CustomerAuction;
    pavilo::data::DataSource& DataSource_CustomerAuction;
    pavilo::data::MemTable& kbmMemTable_CustomerAuctionRpt;
    pavilo::data::DataSource& DataSource_CustomerAuctionRpt;

    // Raised while the bid screen's navigator has the focus, lowered after each of its actions.
    bool& NavigatorEnteredFlag;

    void SetTotalAuction();
    void SetTotalPay();
    void VisibleFieldOnChange();
    void VendorAuctionItemCommit();
    void VendorAuctionItemRollBack();
    void PopulateReportingProxySpecial(const QString& session);
    void WriteRptRecordsSpecial(const QString& session);

    QWidget* Screen() const override;

protected:
    void LayoutFields(pavilo::data::DataSet& dataSet) override;
    void CheckRequiredFields(pavilo::data::DataSet& dataSet) override;
    void ComputeValues(pavilo::data::DataSet& dataSet) override;

private:
    static EntityDefinition BidDefinition();
    void BindOwnHandlers();
    EntityDataModule* LineModule() const;
    EntityDataModule* UserModule() const;
    QList<EntityDataModule*> PostModules() const;
    void AfterPostHandler(pavilo::data::DataSet& dataSet);
    void BeforeDeleteHandler(pavilo::data::DataSet& dataSet);
    // After a refused post: the transaction back in the state it was posted from, with the
    // values typed, its lines' flags pending again and the item list of its session.
    void ResumeRefusedPost(const PostedRow& posted) override;
    // Lines that take an item another bid holds (a desktop took it meanwhile) are refused.
    void RefuseItemsHeldElsewhere();
    void RefuseAmountsBeyondBound();
    QString Session();

    bool totalsGuard_ = false;
    bool resuming_ = false;
};

// Created by the program body after the business modules; empty before and after.
extern TDataModule_CUSTOMERAUCTION* DataModule_CUSTOMERAUCTION;

// DataModule_CUSTOMERAUCTION, which must exist (the master of the bid lines and user fields).
TDataModule_CUSTOMERAUCTION& ProgramBidModule();
