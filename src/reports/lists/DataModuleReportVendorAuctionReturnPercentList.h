#pragma once

#include "reports/lists/ReportTableModule.h"

// The percent return list's report table: each auction item of the session with a return
// percent above 0, with its vendor's key and names and the bid on it (0 without one), in
// vendor key, then item number order for the report ("IndxReport").
class TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST : public ReportTableModule {
    Q_OBJECT
public:
    // Copies the vendor's, the auction item's and the bid line's field definitions; the
    // vendor, auction item and bid line modules must exist.
    explicit TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST(QObject* owner);

    pavilo::data::ClientDataSet& ClientDataSet_VendorAuctionReturnPercentRpt;
    pavilo::data::DataSource& DataSource_VendorAuctionReturnPercentRpt;

    void PopulateVendorAuctionReturnPercentList(const QString& session);

private:
    void DataModuleCreate();
    void LoadItems(const QString& session);
    void LoadBids(const QString& session);
};

extern TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST*
    DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST;
