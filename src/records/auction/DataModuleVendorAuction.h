#pragma once

#include "records/EntityDataModule.h"

class QWidget;
class TDataModule_VENDOR;

// The auction item screen while it is open: set by the vendor screen after the screen's
// creation has returned, and emptied after it was released.
extern QWidget* Form_VendorAuctionItem;

// The vendor auction transactions: table VENDOR_AUCTION, one row per vendor and session
// recording that the vendor gives items to that session's auction; a detail of the vendors.
// A session has at most one transaction over all vendors. Its items and user fields are
// edited through their modules' editing copies and written back with its post in the same
// write; a delete takes them along in the same write. A transaction whose items a stored bid
// line holds is not deleted, nor is such an item dropped from it.
class TDataModule_VENDORAUCTION : public EntityDataModule {
    Q_OBJECT
public:
    // The vendor module given, or DataModule_VENDOR (which must exist).
    explicit TDataModule_VENDORAUCTION(QObject* owner = nullptr);
    TDataModule_VENDORAUCTION(TDataModule_VENDOR& vendors, QObject* owner);
    ~TDataModule_VENDORAUCTION() override;

    TSQLDataSet& SQLDataSet_VendorAuction;
    pavilo::data::DataSetProvider& DataSetProvider_VendorAuction;
    pavilo::data::ClientDataSet& ClientDataSet_VendorAuction;
    pavilo::data::DataSource& DataSource_VendorAuction;
    pavilo::data::MemTable& kbmMemTable_VendorAuctionRpt;
    pavilo::data::DataSource& DataSource_VendorAuctionRpt;

    QWidget* Screen() const override;

protected:
    void ComputeValues(pavilo::data::DataSet& dataSet) override;
    QString DeleteQuestionText(pavilo::data::DataSet& dataSet) const override;
    QString DuplicateKeyText(pavilo::data::DataSet& dataSet) const override;

private:
    static EntityDefinition AuctionDefinition();
    void BindDeleteGuard();
};

// Created by the program body after the registration modules; empty before and after.
extern TDataModule_VENDORAUCTION* DataModule_VENDORAUCTION;

// The vendor auction module that a detail is created under: DataModule_VENDORAUCTION, which
// must exist.
TDataModule_VENDORAUCTION& ProgramVendorAuctionModule();
