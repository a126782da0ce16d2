#pragma once

#include "reports/modules/ReportModule.h"

// The bid transactions of a receipt or list: every field of CUSTOMER_AUCTION.
class TReportModule_CUSTOMERAUCTION : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERAUCTION(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAuction;
};

// The bid lines: every field of CUSTOMER_AUCTION_DETAIL.
class TReportModule_CUSTOMERAUCTIONDETAIL : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERAUCTIONDETAIL(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAuctionDetail;
};

extern TReportModule_CUSTOMERAUCTION* ReportModule_CUSTOMERAUCTION;
extern TReportModule_CUSTOMERAUCTIONDETAIL* ReportModule_CUSTOMERAUCTIONDETAIL;
