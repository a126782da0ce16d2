#pragma once

#include "reports/modules/ReportModule.h"

// The registration of a receipt or list: every field of CUSTOMER_ORDER.
class TReportModule_CUSTOMERORDER : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERORDER(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerOrder;
};

// The registration lines: every field of CUSTOMER_ORDER_DETAIL and the line amount,
// "CSTMR_ORD_DET_CALCULATED_AMOUNT", computed as the registration screen computes it.
class TReportModule_CUSTOMERORDERDETAIL : public ReportModule {
    Q_OBJECT
public:
    explicit TReportModule_CUSTOMERORDERDETAIL(QObject* owner);

    pavilo::report::DataSetConnection& RvDataSetConnection_CustomerOrderDetail;
};

extern TReportModule_CUSTOMERORDER* ReportModule_CUSTOMERORDER;
extern TReportModule_CUSTOMERORDERDETAIL* ReportModule_CUSTOMERORDERDETAIL;
