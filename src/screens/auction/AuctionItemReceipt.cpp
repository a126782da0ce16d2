/*
 * Prints the receipt of the vendor auction transaction that is current, by filling a TReportRoad
 * and passing it to RunReportRoad. The road names the report and carries the transaction's session
 * as a parameter. The shared vendor receipt steps come first, then copy steps for the auction and
 * its items, then their two report modules.
 */
#include "screens/auction/AuctionItemReceipt.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleVendorAuction.h"
#include "screens/vendor/VendorScreenParts.h"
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
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Auction Item Receipt")},
                       {QStringLiteral("ReportSession"),
                        auction.fieldByName(QStringLiteral("vndr_actn_session")).asString()}};
    AddVendorReceiptSteps(road);
    road.Fills.insert(
        road.Fills.end(),
        {ReportCopyStep(DataModule_VENDORAUCTION, "DataModule_VENDORAUCTION",
                        [](TDataModule_VENDORAUCTION& m) { m.PopulateReportingProxy(0); }),
         ReportCopyStep(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM",
                        [](TDataModule_VENDORAUCTIONITEM& m) {
                            m.PopulateReportingProxy(QStringLiteral("vndr_actn_item_no"));
                        })});
    road.Modules.insert(road.Modules.end(), {ReportModuleStep(ReportModule_VENDORAUCTION),
                                             ReportModuleStep(ReportModule_VENDORAUCTIONITEM)});
    // The road runs only after all of its names, parameters, fill steps and modules are in place.
    RunReportRoad(road);
}
