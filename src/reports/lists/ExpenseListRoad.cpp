/*
 * Describes the vendor expense list as a TReportRoad value and hands it to RunReportRoad. The road
 * carries the report name and two parameters, four fill steps for the business, vendor, expense
 * and expense detail reporting proxies, a Proceed check on the expense report table, and five
 * report module steps. The session string is captured by value into each lambda that needs it, so
 * the road keeps its own copy.
 */
#include "reports/lists/ExpenseListRoad.h"

#include "platform/dataset/MemTable.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/business/DataModuleBusiness.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorExpense.h"

void RunVendorExpenseList(const QString& session) {
    TReportRoad road;
    road.ReportName = QStringLiteral("Report_VendorExpenseList");
    // This session string is the one the expense and detail fills trim to and the one named in the
    // empty-report message.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Vendor Expense List")},
                       {QStringLiteral("ReportSession"), session}};
    road.Fills = {
        ReportCopyStep(DataModule_BUSINESS, "DataModule_BUSINESS",
                       [](TDataModule_BUSINESS& m) { m.PopulateReportingProxy(); }),
        ReportCopyStep(DataModule_VENDOR, "DataModule_VENDOR",
                       [](TDataModule_VENDOR& m) { m.PopulateReportingProxy(1); }),
        ReportCopyStep(DataModule_VENDOREXPENSE, "DataModule_VENDOREXPENSE",
                       [session](TDataModule_VENDOREXPENSE& m) {
                           // The expense proxy is populated keyed on vndr_key and only then
                           // trimmed to the session, so the trim acts on the rows just copied.
                           m.PopulateReportingProxy(1, QStringLiteral("vndr_key"));
                           m.RptRemoveWhenNotSession(session);
                       }),
        ReportCopyStep(DataModule_VENDOREXPENSEDETAIL, "DataModule_VENDOREXPENSEDETAIL",
                       [session](TDataModule_VENDOREXPENSEDETAIL& m) {
                           // The detail proxy is populated with an empty string instead of a key,
                           // then trimmed to the same session as the expenses.
                           m.PopulateReportingProxy(QString());
                           m.RptRemoveWhenNotSession(session);
                       }),
    };
    // Returns true only when the expense report table is open and has at least one row; a closed
    // table counts as empty. For session "S1" with no rows the box reads "No records to report for
    // S1" and false is returned.
    road.Proceed = [session] {
        const pavilo::data::MemTable& expenses =
            DataModule_VENDOREXPENSE->kbmMemTable_VendorExpenseRpt;
        if (expenses.active() && !expenses.isEmpty())
            return true;
        pavilo::dialogs::information(QStringLiteral("No records to report for ") + session);
        return false;
    };
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS), ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_VENDOR), ReportModuleStep(ReportModule_VENDOREXPENSE),
        ReportModuleStep(ReportModule_VENDOREXPENSEDETAIL)};
    RunReportRoad(road);
}
