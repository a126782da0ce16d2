#pragma once

#include "reports/modules/ReportModule.h"

namespace pavilo::data {
class DataSet;
}

// The business record for the reports' letterhead: every field of BUSINESS and the address
// block "BUSINESS_ADDRESS".
class TReportModule_BUSINESS : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_BUSINESS(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_Business;

    // The address lines of the first business row.
    QString DevelopBusinessAddress(pavilo::data::DataSet& table) const;
};

// The business record's contact lines: every field of BUSINESS_USER and
// "BUSINESS_USER_DEFINED", the phone, fax and mail lines of all its rows in one block.
class TReportModule_BUSINESSUSER : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_BUSINESSUSER(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_BusinessUser;

    // Walks the table from its first row to its end, so a report reading the connection
    // gets one row holding every line.
    QString DevelopUserDefined(pavilo::data::DataSet& table) const;
};

extern TReportModule_BUSINESS* ReportModule_BUSINESS;
extern TReportModule_BUSINESSUSER* ReportModule_BUSINESSUSER;
