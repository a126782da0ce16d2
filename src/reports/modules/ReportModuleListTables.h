#pragma once

#include "reports/modules/ReportModule.h"

namespace pavilo::data {
class DataSet;
}

// The competitor list's rows: a member's key and names with one of its extra persons, and
// the member's name for print, "CUSTMR_CALCULATED_NAME". Made unbound: the competitor list
// binds it to its own report table.
class TReportModule_CUSTOMERCOMPETITOR : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERCOMPETITOR(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerCompetitor;

    static QString CalculatedName(pavilo::data::DataSet& row);
};

// The percent return list's rows: a vendor's item with its value, return percent and
// minimum, and the bid on it, with the vendor's name for print, "VNDR_CALCULATED_NAME". Made
// unbound: the percent return list binds it to its own report table.
class TReportModule_VENDORAUCTIONRETURNPERCENT : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDORAUCTIONRETURNPERCENT(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAuctionReturnPercent;
};

extern TReportModule_CUSTOMERCOMPETITOR* ReportModule_CUSTOMERCOMPETITOR;
extern TReportModule_VENDORAUCTIONRETURNPERCENT* ReportModule_VENDORAUCTIONRETURNPERCENT;
