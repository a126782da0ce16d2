/*
 * Prints the auction item receipt for the transaction current in the vendor auction module. When
 * that table is closed or has no rows, it writes a trace line and returns. Otherwise it builds a
 * TReportRoad that names the report and passes the title and the current row's session as
 * parameters. The road also lists the reporting copies to fill and the report modules to run, and
 * RunReportRoad is handed the finished road.
 */
#include "records/auction/screen/AuctionItemReceipt.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorAuction.h"
#include "trace/TraceCalls.h"

void PrintAuctionItemReceipt() {
    TDataModule_VENDORAUCTION& auctions = ProgramVendorAuctionModule();
    const pavilo::data::ClientDataSet& auction = auctions.ClientDataSet_VendorAuction;
    // A vendor without auction transactions: nothing to print.
    if (!auction.active() || auction.isEmpty()) {
        Trace::Write(QStringLiteral("No auction transaction to print"));
        return;
    }
    TReportRoad road;
    road.ReportName = QStringLiteral("Report_VendorAuctionItemReceipt");
    // ReportSession is read from the current row's vndr_actn_session as a string, so the receipt
    // follows whichever transaction the table is on when printing starts.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Auction Item Receipt")},
                       {QStringLiteral("ReportSession"),
                        auction.fieldByName(QStringLiteral("vndr_actn_session")).asString()}};
    // Each step pairs a module with the call that fills its reporting copy. The seven copies are
    // listed in the same order as the seven report modules below.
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
        ReportCopyStep(DataModule_VENDORAUCTION, "DataModule_VENDORAUCTION",
                       [](TDataModule_VENDORAUCTION& m) { m.PopulateReportingProxy(0); }),
        ReportCopyStep(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM",
                       [](TDataModule_VENDORAUCTIONITEM& m) {
                           // The item copy is the only one given index fields, here the item
                           // number field.
                           m.PopulateReportingProxy(QStringLiteral("vndr_actn_item_no"));
                       }),
    };
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS),
        ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_VENDOR),
        ReportModuleStep(ReportModule_VENDORUSER),
        ReportModuleStep(ReportModule_VENDORADDRESS),
        ReportModuleStep(ReportModule_VENDORAUCTION),
        ReportModuleStep(ReportModule_VENDORAUCTIONITEM),
    };
    // All of the road's fields are set before it runs.
    RunReportRoad(road);
}
