#pragma once

#include "reports/modules/ReportModule.h"

namespace pavilo::data {
class DataSet;
}

// The vendor of a receipt or list: every field of VENDOR and the vendor's name for print,
// "VNDR_CALCULATED_NAME".
class TReportModule_VENDOR : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDOR(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_Vendor;

    // The business name when it holds more than blanks; otherwise "last, first", or empty
    // text when either name was never set.
    static QString CalculatedName(pavilo::data::DataSet& row);
};

// The vendor's user-defined values, every field of VENDOR_USER.
class TReportModule_VENDORUSER : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDORUSER(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorUser;
};

// The vendor's addresses: all of them, and one connection per address kind.
class TReportModule_VENDORADDRESS : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDORADDRESS(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAddress;
    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAddressMailing;
    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAddressShipping;
    pavilo::report::DataSetConnection& RvDataSetConnection_VendorAddressOther;
};

extern TReportModule_VENDOR* ReportModule_VENDOR;
extern TReportModule_VENDORUSER* ReportModule_VENDORUSER;
extern TReportModule_VENDORADDRESS* ReportModule_VENDORADDRESS;
