/*
 * Builds and runs the four auction list reports of a session. Each Run function starts from
 * ListRoad, then fills in Fills (the data module copies that load the report data, in the order
 * given), Modules (the report modules to create) and, for three of the reports, BindConnections,
 * which points a report module's dataset connection at its report table. RunReportRoad then
 * carries out the finished road. The session reaches the data modules through values captured by
 * the copy-step lambdas.
 */
#include "reports/lists/AuctionListRoads.h"

#include "platform/dataset/ClientDataSet.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/business/DataModuleBusiness.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/ReportRoad.h"
#include "reports/lists/DataModuleReportCustomerCompetitorList.h"
#include "reports/lists/DataModuleReportVendorAuctionItemList.h"
#include "reports/lists/DataModuleReportVendorAuctionReturnPercentList.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerAuction.h"
#include "reports/modules/ReportModuleListTables.h"
#include "reports/modules/ReportModuleVendor.h"
#include "reports/modules/ReportModuleVendorAuction.h"

namespace {

TReportRoad ListRoad(const QString& reportName, const QString& title, const QString& session) {
    TReportRoad road;
    road.ReportName = reportName;
    road.Parameters = {{QStringLiteral("ReportName"), title},
                       {QStringLiteral("ReportSession"), session}};
    return road;
}

// Every report in this file includes this step. ReportCopyStep receives the global pointer
// together with its name as a string, and the business proxy is filled with no arguments.
TReportRoadStep BusinessCopy() {
    return ReportCopyStep(
        DataModule_BUSINESS, "DataModule_BUSINESS",
        [](TDataModule_BUSINESS& business) { business.PopulateReportingProxy(); });
}

} // namespace

void RunAuctionBidList(const QString& session, int grouping) {
    // Only grouping 1 sorts the bid lines by bidder key, then by item number. Any other value, not
    // just 0, uses item number alone. The value is a semicolon-separated field list that is passed
    // to the detail module's proxy fill.
    const QString indexFields = grouping == 1 ? QStringLiteral("cstmr_key;cstmr_actn_det_item_no")
                                              : QStringLiteral("cstmr_actn_det_item_no");
    TReportRoad road = ListRoad(QStringLiteral("Report_CustomerAuctionBidList"),
                                QStringLiteral("Auction Bid List"), session);
    // The member copy is filled with argument 1 and the bid copy with the session. The bid line
    // copy receives the index field string, not the session.
    road.Fills = {
        BusinessCopy(),
        ReportCopyStep(DataModule_CUSTOMER, "DataModule_CUSTOMER",
                       [](TDataModule_CUSTOMER& members) { members.PopulateReportingProxy(1); }),
        ReportCopyStep(DataModule_CUSTOMERAUCTION, "DataModule_CUSTOMERAUCTION",
                       [session](TDataModule_CUSTOMERAUCTION& bids) {
                           bids.PopulateReportingProxySpecial(session);
                       }),
        ReportCopyStep(DataModule_CUSTOMERAUCTIONDETAIL, "DataModule_CUSTOMERAUCTIONDETAIL",
                       [indexFields](TDataModule_CUSTOMERAUCTIONDETAIL& lines) {
                           lines.PopulateReportingProxySpecial(indexFields);
                       })};
    // This road sets no BindConnections, so this function points none of these report modules at a
    // dataset.
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_CUSTOMER),
                    ReportModuleStep(ReportModule_CUSTOMERAUCTIONDETAIL)};
    RunReportRoad(road);
}

// Unlike the bid list, the report table is filled before the business copy.
void RunCompetitorList(const QString& session) {
    TReportRoad road = ListRoad(QStringLiteral("Report_CustomerCompetitorList"),
                                QStringLiteral("Competitor List"), session);
    road.Fills = {ReportCopyStep(DataModule_REPORTCUSTOMERCOMPETITORLIST,
                                 "DataModule_REPORTCUSTOMERCOMPETITORLIST",
                                 [session](TDataModule_REPORTCUSTOMERCOMPETITORLIST& list) {
                                     list.PopulateCustomerCompetitorList(session);
                                 }),
                  BusinessCopy()};
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_CUSTOMERCOMPETITOR)};
    // The connection target is read when the lambda runs, not when the road is built. The report
    // module global is therefore looked up at binding time.
    road.BindConnections = [] {
        ReportModule_CUSTOMERCOMPETITOR->RvDataSetConnection_CustomerCompetitor.setDataSet(
            &DataModule_REPORTCUSTOMERCOMPETITORLIST->ClientDataSet_CustomerCompetitorRpt);
    };
    RunReportRoad(road);
}

// Grouping is captured so the index can be chosen inside the fill step, before the list is
// populated.
void RunAuctionItemList(const QString& session, int grouping) {
    TReportRoad road = ListRoad(QStringLiteral("Report_VendorAuctionItemList"),
                                QStringLiteral("Auction Item List"), session);
    road.Fills = {
        ReportCopyStep(DataModule_REPORTVENDORAUCTIONITEMLIST,
                       "DataModule_REPORTVENDORAUCTIONITEMLIST",
                       [session, grouping](TDataModule_REPORTVENDORAUCTIONITEMLIST& list) {
                           // Grouping 1 selects "Index1" (vendor key, then item number). Every
                           // other value selects "Index0" (item number). The list module defines
                           // both indexes when it is created.
                           list.ClientDataSet_VendorAuctionItemRpt.setIndexName(
                               grouping == 1 ? QStringLiteral("Index1") : QStringLiteral("Index0"));
                           list.PopulateVendorAuctionList(session);
                       }),
        ReportCopyStep(DataModule_VENDOR, "DataModule_VENDOR",
                       [](TDataModule_VENDOR& vendors) { vendors.PopulateReportingProxy(1); }),
        BusinessCopy()};
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS), ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_VENDOR), ReportModuleStep(ReportModule_VENDORAUCTIONITEM)};
    // Binds the item report module to the list module's table, which holds the session's items in
    // the index set above.
    road.BindConnections = [] {
        ReportModule_VENDORAUCTIONITEM->RvDataSetConnection_VendorAuctionItem.setDataSet(
            &DataModule_REPORTVENDORAUCTIONITEMLIST->ClientDataSet_VendorAuctionItemRpt);
    };
    RunReportRoad(road);
}

// Only the percent return report's own table is filled by session. The business copy follows it.
void RunPercentReturnList(const QString& session) {
    TReportRoad road = ListRoad(QStringLiteral("Report_VendorPercentReturnList"),
                                QStringLiteral("Vendor Percent Return List"), session);
    road.Fills = {ReportCopyStep(DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST,
                                 "DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST",
                                 [session](TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST& list) {
                                     list.PopulateVendorAuctionReturnPercentList(session);
                                 }),
                  BusinessCopy()};
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_VENDORAUCTIONRETURNPERCENT)};
    // The report module's connection reads the list module's table, which population leaves
    // ordered by vendor key, then item number.
    road.BindConnections = [] {
        ReportModule_VENDORAUCTIONRETURNPERCENT->RvDataSetConnection_VendorAuctionReturnPercent
            .setDataSet(&DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST
                             ->ClientDataSet_VendorAuctionReturnPercentRpt);
    };
    RunReportRoad(road);
}
