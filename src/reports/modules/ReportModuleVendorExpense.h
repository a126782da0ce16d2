#pragma once

#include "reports/modules/ReportModule.h"

// The expense of a receipt or list: every field of VENDOR_EXPENSE.
class TReportModule_VENDOREXPENSE : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDOREXPENSE(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorExpense;
};

// The expense's lines: every field of VENDOR_EXPENSE_DETAIL and the line's amount,
// "VNDR_EXP_DET_CALCULATED_AMOUNT", computed from the stored count and price as the expense
// screen computes it.
class TReportModule_VENDOREXPENSEDETAIL : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_VENDOREXPENSEDETAIL(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_VendorExpenseDetail;
};

extern TReportModule_VENDOREXPENSE* ReportModule_VENDOREXPENSE;
extern TReportModule_VENDOREXPENSEDETAIL* ReportModule_VENDOREXPENSEDETAIL;
