/*
 * Prints the receipt for the current expense. It first checks that the expense dataset of the
 * program's expense module is open and holds a record. It then describes a report run in a
 * TReportRoad and hands it to RunReportRoad. The road carries the report name, two parameters (a
 * title and the expense's session), the copy steps that fill each module's reporting proxy, and
 * the report modules to bind, listed in the same order: business, vendor, then expense.
 */
#include "records/expense/screen/ExpenseReceipt.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorExpense.h"
#include "trace/TraceCalls.h"

void PrintExpenseReceipt() {
    TDataModule_VENDOREXPENSE& expenses = ProgramExpenseModule();
    const pavilo::data::ClientDataSet& expense = expenses.ClientDataSet_VendorExpense;
    // A vendor without expenses: nothing to print.
    if (!expense.active() || expense.isEmpty()) {
        // Only a trace line marks the skipped print; the user sees no message.
        Trace::Write(QStringLiteral("No expense to print"));
        return;
    }
    TReportRoad road;
    road.ReportName = QStringLiteral("Report_VendorExpenseReceipt");
    // The session is read from the current expense record, so the dataset must be positioned on
    // the expense to print.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Expense Receipt")},
                       {QStringLiteral("ReportSession"),
                        expense.fieldByName(QStringLiteral("vndr_exp_session")).asString()}};
    // Each copy step pairs a global module and its name with the call that fills that module's
    // reporting proxy; the line module is given the field name vndr_exp_det_key.
    road.Fills = {
        ReportCopyStep(DataModule_BUSINESS, "DataModule_BUSINESS",
                       [](TDataModule_BUSINESS& m) { m.PopulateReportingProxy(); }),
        ReportCopyStep(DataModule_BUSINESSUSER, "DataModule_BUSINESSUSER",
                       [](TDataModule_BUSINESSUSER& m) { m.PopulateReportingProxy(); }),
        ReportCopyStep(DataModule_VENDOR, "DataModule_VENDOR",
                       [](TDataModule_VENDOR& m) { m.PopulateReportingProxy(0); }),
        ReportCopyStep(DataModule_VENDORUSER, "DataModule_VENDORUSER",
                       [](TDataModule_VENDORUSER& m) { m.PopulateReportingProxy(); }),
        ReportCopyStep(DataModule_VENDORADDRESS, "DataModule_VENDORADDRESS",
                       [](TDataModule_VENDORADDRESS& m) { m.PopulateReportingProxy(); }),
        ReportCopyStep(
            DataModule_VENDOREXPENSE, "DataModule_VENDOREXPENSE",
            [](TDataModule_VENDOREXPENSE& m) { m.PopulateReportingProxy(0, QString()); }),
        ReportCopyStep(DataModule_VENDOREXPENSEDETAIL, "DataModule_VENDOREXPENSEDETAIL",
                       [](TDataModule_VENDOREXPENSEDETAIL& m) {
                           m.PopulateReportingProxy(QStringLiteral("vndr_exp_det_key"));
                       }),
    };
    // One report module per copy step, in the same order as the fills.
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS),
        ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_VENDOR),
        ReportModuleStep(ReportModule_VENDORUSER),
        ReportModuleStep(ReportModule_VENDORADDRESS),
        ReportModuleStep(ReportModule_VENDOREXPENSE),
        ReportModuleStep(ReportModule_VENDOREXPENSEDETAIL),
    };
    RunReportRoad(road);
}
