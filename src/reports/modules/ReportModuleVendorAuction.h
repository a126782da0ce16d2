#pragma once

#include "reports/modules/ReportModule.h"

// The auction transaction of a receipt: every field of VENDOR_AUCTION.
class TReportModule_VENDORAUCTION : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDORAUCTION(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAuction;
};

// The auction items of a receipt: every field of VENDOR_AUCTION_ITEM. The auction item list
// re-binds the connection to its own report table.
class TReportModule_VENDORAUCTIONITEM : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDORAUCTIONITEM(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAuctionItem;
};

extern TReportModule_VENDORAUCTION* ReportModule_VENDORAUCTION;
extern TReportModule_VENDORAUCTIONITEM* ReportModule_VENDORAUCTIONITEM;
