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

TReportRoadStep BusinessCopy() {
    return {[] {
                RequireEntityModule(DataModule_BUSINESS, "DataModule_BUSINESS")
                    .PopulateReportingProxy();
            },
            [] { DataModule_BUSINESS->EmptyReportingProxy(); }};
}

TReportRoadStep AllMembersCopy() {
    return {[] {
                RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER")
                    .PopulateReportingProxy(1);
            },
            [] { DataModule_CUSTOMER->EmptyReportingProxy(); }};
}

TReportRoadStep AllVendorsCopy() {
    return {
        [] {
            RequireEntityModule(DataModule_VENDOR, "DataModule_VENDOR").PopulateReportingProxy(1);
        },
        [] { DataModule_VENDOR->EmptyReportingProxy(); }};
}

// The list screen's own table, filled by its selection module (open while its screen is).
template <class Module>
TReportRoadStep ListTableFill(Module* module, const char* globalName,
                              std::function<void(Module&)> fill) {
    return {[module, globalName, fill] { fill(RequireEntityModule(module, globalName)); },
            [module] { module->EmptyReportingProxy(); }};
}

} // namespace

void RunAuctionBidList(const QString& session, int grouping) {
    const QString indexFields = grouping == 1 ? QStringLiteral("cstmr_key;cstmr_actn_det_item_no")
                                              : QStringLiteral("cstmr_actn_det_item_no");
    TReportRoad road = ListRoad(QStringLiteral("Report_CustomerAuctionBidList"),
                                QStringLiteral("Auction Bid List"), session);
    road.Fills = {BusinessCopy(),
                  AllMembersCopy(),
                  {[session] {
                       RequireEntityModule(DataModule_CUSTOMERAUCTION, "DataModule_CUSTOMERAUCTION")
                           .PopulateReportingProxySpecial(session);
                   },
                   [] { DataModule_CUSTOMERAUCTION->EmptyReportingProxy(); }},
                  {[indexFields] {
                       RequireEntityModule(DataModule_CUSTOMERAUCTIONDETAIL,
                                           "DataModule_CUSTOMERAUCTIONDETAIL")
                           .PopulateReportingProxySpecial(indexFields);
                   },
                   [] { DataModule_CUSTOMERAUCTIONDETAIL->EmptyReportingProxy(); }}};
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_CUSTOMER),
                    ReportModuleStep(ReportModule_CUSTOMERAUCTIONDETAIL)};
    RunReportRoad(road);
}

void RunCompetitorList(const QString& session) {
    TReportRoad road = ListRoad(QStringLiteral("Report_CustomerCompetitorList"),
                                QStringLiteral("Competitor List"), session);
    road.Fills = {ListTableFill<TDataModule_REPORTCUSTOMERCOMPETITORLIST>(
                      DataModule_REPORTCUSTOMERCOMPETITORLIST,
                      "DataModule_REPORTCUSTOMERCOMPETITORLIST",
                      [session](TDataModule_REPORTCUSTOMERCOMPETITORLIST& list) {
                          list.PopulateCustomerCompetitorList(session);
                      }),
                  BusinessCopy()};
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_CUSTOMERCOMPETITOR)};
    road.BindConnections = [] {
        ReportModule_CUSTOMERCOMPETITOR->RvDataSetConnection_CustomerCompetitor.setDataSet(
            &DataModule_REPORTCUSTOMERCOMPETITORLIST->ClientDataSet_CustomerCompetitorRpt);
    };
    RunReportRoad(road);
}

void RunAuctionItemList(const QString& session, int grouping) {
    TReportRoad road = ListRoad(QStringLiteral("Report_VendorAuctionItemList"),
                                QStringLiteral("Auction Item List"), session);
    road.Fills = {ListTableFill<TDataModule_REPORTVENDORAUCTIONITEMLIST>(
                      DataModule_REPORTVENDORAUCTIONITEMLIST,
                      "DataModule_REPORTVENDORAUCTIONITEMLIST",
                      [session, grouping](TDataModule_REPORTVENDORAUCTIONITEMLIST& list) {
                          list.ClientDataSet_VendorAuctionItemRpt.setIndexName(
                              grouping == 1 ? QStringLiteral("Index1") : QStringLiteral("Index0"));
                          list.PopulateVendorAuctionList(session);
                      }),
                  AllVendorsCopy(), BusinessCopy()};
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS), ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_VENDOR), ReportModuleStep(ReportModule_VENDORAUCTIONITEM)};
    road.BindConnections = [] {
        ReportModule_VENDORAUCTIONITEM->RvDataSetConnection_VendorAuctionItem.setDataSet(
            &DataModule_REPORTVENDORAUCTIONITEMLIST->ClientDataSet_VendorAuctionItemRpt);
    };
    RunReportRoad(road);
}

void RunPercentReturnList(const QString& session) {
    TReportRoad road = ListRoad(QStringLiteral("Report_VendorPercentReturnList"),
                                QStringLiteral("Vendor Percent Return List"), session);
    road.Fills = {ListTableFill<TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST>(
                      DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST,
                      "DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST",
                      [session](TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST& list) {
                          list.PopulateVendorAuctionReturnPercentList(session);
                      }),
                  BusinessCopy()};
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_VENDORAUCTIONRETURNPERCENT)};
    road.BindConnections = [] {
        ReportModule_VENDORAUCTIONRETURNPERCENT->RvDataSetConnection_VendorAuctionReturnPercent
            .setDataSet(&DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST
                             ->ClientDataSet_VendorAuctionReturnPercentRpt);
    };
    RunReportRoad(road);
}
