/*
 * Builds two report modules whose connections start with no data set, each adding a computed
 * print-name column. The competitor module names members from customer fields through
 * NameFromParts. The percent return module calls the vendor module's static CalculatedName, so it
 * needs that code but no vendor module instance.
 */
#include "reports/modules/ReportModuleListTables.h"

#include "reports/modules/ReportModuleVendor.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

TReportModule_CUSTOMERCOMPETITOR* ReportModule_CUSTOMERCOMPETITOR = nullptr;
TReportModule_VENDORAUCTIONRETURNPERCENT* ReportModule_VENDORAUCTIONRETURNPERCENT = nullptr;

TReportModule_CUSTOMERCOMPETITOR::TReportModule_CUSTOMERCOMPETITOR(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERCOMPETITOR"), owner),
      RvDataSetConnection_CustomerCompetitor(
          AddConnection(QStringLiteral("RvDataSetConnection_CustomerCompetitor"), nullptr)) {
    // Reports read this column as CUSTMR_CALCULATED_NAME, which is spelled differently from the
    // customer module's CSTMR_CALCULATED_NAME.
    ComputedColumn name{QStringLiteral("CUSTMR_CALCULATED_NAME"), pr::ColumnType::Text, 84,
                        [](pd::DataSet& row) { return CalculatedName(row); }};
    name.traceRows = false;
    AddComputedColumn(RvDataSetConnection_CustomerCompetitor, std::move(name));
}

// This uses the shared NameFromParts with the customer field names in the order business, last,
// first. It does not use the customer module's own concatenation.
QString TReportModule_CUSTOMERCOMPETITOR::CalculatedName(pd::DataSet& row) {
    return NameFromParts(row, QStringLiteral("cstmr_business_name"),
                         QStringLiteral("cstmr_last_name"), QStringLiteral("cstmr_first_name"));
}

TReportModule_VENDORAUCTIONRETURNPERCENT::TReportModule_VENDORAUCTIONRETURNPERCENT(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORAUCTIONRETURNPERCENT"), owner),
      RvDataSetConnection_VendorAuctionReturnPercent(AddConnection(
          QStringLiteral("RvDataSetConnection_VendorAuctionReturnPercent"), nullptr)) {
    // The rows carry the vendor's three name fields under the vendor table's names.
    ComputedColumn name{QStringLiteral("VNDR_CALCULATED_NAME"), pr::ColumnType::Text, 84,
                        [](pd::DataSet& row) { return TReportModule_VENDOR::CalculatedName(row); }};
    name.traceRows = false;
    AddComputedColumn(RvDataSetConnection_VendorAuctionReturnPercent, std::move(name));
}
