/*
 * Builds the report modules for an expense and its lines, each over the report table of the
 * DataModule_ global read as the constructor runs. The lines module adds a currency amount column
 * computed by the expense detail data module's own static LineAmount, so the printed figure comes
 * from that same function. When LineAmount yields nothing, the cell is empty.
 */
#include "reports/modules/ReportModuleVendorExpense.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"

namespace pd = pavilo::data;
namespace pr = pavilo::report;

TReportModule_VENDOREXPENSE* ReportModule_VENDOREXPENSE = nullptr;
TReportModule_VENDOREXPENSEDETAIL* ReportModule_VENDOREXPENSEDETAIL = nullptr;

TReportModule_VENDOREXPENSE::TReportModule_VENDOREXPENSE(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDOREXPENSE"), owner),
      RvDataSetConnection_VendorExpense(
          AddConnection(QStringLiteral("RvDataSetConnection_VendorExpense"),
                        &RequireEntityModule(DataModule_VENDOREXPENSE, "DataModule_VENDOREXPENSE")
                             .kbmMemTable_VendorExpenseRpt)) {}

TReportModule_VENDOREXPENSEDETAIL::TReportModule_VENDOREXPENSEDETAIL(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDOREXPENSEDETAIL"), owner),
      RvDataSetConnection_VendorExpenseDetail(AddConnection(
          QStringLiteral("RvDataSetConnection_VendorExpenseDetail"),
          &RequireEntityModule(DataModule_VENDOREXPENSEDETAIL, "DataModule_VENDOREXPENSEDETAIL")
               .kbmMemTable_VendorExpenseDetailRpt)) {
    ComputedColumn amount{
        QStringLiteral("VNDR_EXP_DET_CALCULATED_AMOUNT"), pr::ColumnType::Currency, 0,
        [](pd::DataSet& row) {
            // Count and price are read as floats and passed count first. That is the reverse of
            // the registration lines' Money::lineAmount call, which takes price first.
            const pd::Field& count = row.fieldByName(QStringLiteral("vndr_exp_det_item_count"));
            const pd::Field& price = row.fieldByName(QStringLiteral("vndr_exp_det_item_price"));
            const std::optional<pavilo::Currency> amount =
                TDataModule_VENDOREXPENSEDETAIL::LineAmount(count.asFloat(), price.asFloat());
            // A row whose LineAmount gives no value gets an empty QVariant, not zero.
            return amount ? QVariant::fromValue(*amount) : QVariant();
        }};
    // Traced under the names of the registration lines' handlers.
    amount.handlerName = QStringLiteral("RvDataSetConnection_CustomerOrderDetail");
    // Unlike the other computed columns, this one leaves traceRows as ComputedColumn sets it.
    AddComputedColumn(RvDataSetConnection_VendorExpenseDetail, std::move(amount));
}
