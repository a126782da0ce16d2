#pragma once

#include "reports/lists/ReportTableModule.h"

// The auction item list's report table: the session's auction items of every vendor, ordered
// by item number ("Index0") or by vendor key, then item number ("Index1").
class TDataModule_REPORTVENDORAUCTIONITEMLIST : public ReportTableModule {
    Q_OBJECT
public:
    // Takes the auction item table's structure; the auction item module must exist.
    explicit TDataModule_REPORTVENDORAUCTIONITEMLIST(QObject* owner);

    pavilo::data::ClientDataSet& ClientDataSet_VendorAuctionItemRpt;
    pavilo::data::DataSource& DataSource_VendorAuctionItemRpt;

    void PopulateVendorAuctionList(const QString& session);

private:
    void DataModuleCreate();
};

extern TDataModule_REPORTVENDORAUCTIONITEMLIST* DataModule_REPORTVENDORAUCTIONITEMLIST;
