/*
 * Prints the receipt of the expense current in the expense module by filling a TReportRoad and
 * handing it to RunReportRoad. The road names "Report_VendorExpenseReceipt" and passes the
 * expense's session as "ReportSession". Its fill steps are the vendor receipt steps followed by
 * copies into the expense and expense-line reporting proxies, and its module steps add the two
 * expense report modules.
 */
#include "screens/expense/ExpenseReceipt.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleVendorExpense.h"
#include "screens/vendor/VendorScreenParts.h"
#include "trace/TraceCalls.h"

void PrintExpenseReceipt() {
    TDataModule_VENDOREXPENSE& expenses = ProgramExpenseModule();
    const pavilo::data::ClientDataSet& expense = expenses.ClientDataSet_VendorExpense;
    // A vendor without expenses: nothing to print.
    if (!expense.active() || expense.isEmpty()) {
        Trace::Write(QStringLiteral("No expense to print"));
        return;
    }
    TReportRoad road;
    road.ReportName = QStringLiteral("Report_VendorExpenseReceipt");
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Expense Receipt")},
                       {QStringLiteral("ReportSession"),
                        expense.fieldByName(QStringLiteral("vndr_exp_session")).asString()}};
    // The shared vendor receipt steps go into Fills first; the expense's own copy steps are
    // appended after them.
    AddVendorReceiptSteps(road);
    road.Fills.insert(
        road.Fills.end(),
        {ReportCopyStep(
             DataModule_VENDOREXPENSE, "DataModule_VENDOREXPENSE",
             [](TDataModule_VENDOREXPENSE& m) { m.PopulateReportingProxy(0, QString()); }),
         ReportCopyStep(DataModule_VENDOREXPENSEDETAIL, "DataModule_VENDOREXPENSEDETAIL",
                        [](TDataModule_VENDOREXPENSEDETAIL& m) {
                            // The line proxy is filled with "vndr_exp_det_key" as its argument.
                            m.PopulateReportingProxy(QStringLiteral("vndr_exp_det_key"));
                        })});
    road.Modules.insert(road.Modules.end(), {ReportModuleStep(ReportModule_VENDOREXPENSE),
                                             ReportModuleStep(ReportModule_VENDOREXPENSEDETAIL)});
    RunReportRoad(road);
}
