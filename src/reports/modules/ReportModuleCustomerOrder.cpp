/*
 * Builds the report modules for a registration and its lines, each over the report table of the
 * DataModule_ global read as the constructor runs. The lines module adds a currency column that
 * computes each row's amount from its price and count through Money::lineAmount. It yields an
 * empty value when no amount comes back.
 */
#include "reports/modules/ReportModuleCustomerOrder.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "records/money/MoneyTotals.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

TReportModule_CUSTOMERORDER* ReportModule_CUSTOMERORDER = nullptr;
TReportModule_CUSTOMERORDERDETAIL* ReportModule_CUSTOMERORDERDETAIL = nullptr;

TReportModule_CUSTOMERORDER::TReportModule_CUSTOMERORDER(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERORDER"), owner),
      RvDataSetConnection_CustomerOrder(
          AddConnection(QStringLiteral("RvDataSetConnection_CustomerOrder"),
                        &RequireEntityModule(DataModule_CUSTOMERORDER, "DataModule_CUSTOMERORDER")
                             .kbmMemTable_CustomerOrderRpt)) {}

TReportModule_CUSTOMERORDERDETAIL::TReportModule_CUSTOMERORDERDETAIL(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERORDERDETAIL"), owner),
      RvDataSetConnection_CustomerOrderDetail(AddConnection(
          QStringLiteral("RvDataSetConnection_CustomerOrderDetail"),
          &RequireEntityModule(DataModule_CUSTOMERORDERDETAIL, "DataModule_CUSTOMERORDERDETAIL")
               .kbmMemTable_CustomerOrderDetailRpt)) {
    ComputedColumn amount(
        QStringLiteral("CSTMR_ORD_DET_CALCULATED_AMOUNT"), pr::ColumnType::Currency, 0,
        [](pd::DataSet& row) -> QVariant {
            // The price is read as currency and the count as an integer, price first. The expense
            // lines' column passes its two values the other way round, to a different function.
            const auto value = Money::lineAmount(
                row.fieldByName(QStringLiteral("cstmr_ord_det_price")).asCurrency(),
                row.fieldByName(QStringLiteral("cstmr_ord_det_count")).asInteger());
            // An amount beyond what the stores keep cannot have been posted; print none.
            return value ? QVariant::fromValue(*value) : QVariant();
        });
    // This is set before the move, as the local must not be used after AddComputedColumn takes it.
    amount.traceRows = false;
    AddComputedColumn(RvDataSetConnection_CustomerOrderDetail, std::move(amount));
}
