#pragma once

#include "reports/modules/ReportModule.h"

namespace pavilo::data {
class DataSet;
}

// The member of a receipt or list: every field of CUSTOMER and the member's name for print,
// "CSTMR_CALCULATED_NAME".
class TReportModule_CUSTOMER : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMER(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_Customer;

    // The business name when it holds more than blanks; otherwise "last, first", the comma
    // always there.
    static QString CalculatedName(pavilo::data::DataSet& row);
};

// The member's user-defined values, every field of CUSTOMER_USER.
class TReportModule_CUSTOMERUSER : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERUSER(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerUser;
};

// The member's addresses: all of them, and one connection per address kind.
class TReportModule_CUSTOMERADDRESS : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERADDRESS(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAddress;
    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAddressMailing;
    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAddressShipping;
    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerAddressOther;
};

extern TReportModule_CUSTOMER* ReportModule_CUSTOMER;
extern TReportModule_CUSTOMERUSER* ReportModule_CUSTOMERUSER;
extern TReportModule_CUSTOMERADDRESS* ReportModule_CUSTOMERADDRESS;
