/*
 * Builds two report modules that expose a data module's report table as it stands, one for the bid
 * transactions and one for their lines, with no computed columns. Each reads its DataModule_
 * global when constructed and binds the table that global holds then. Both ReportModule_ globals
 * start null here.
 */
#include "reports/modules/ReportModuleCustomerAuction.h"

#include "platform/dataset/MemTable.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"

TReportModule_CUSTOMERAUCTION* ReportModule_CUSTOMERAUCTION = nullptr;
TReportModule_CUSTOMERAUCTIONDETAIL* ReportModule_CUSTOMERAUCTIONDETAIL = nullptr;

TReportModule_CUSTOMERAUCTION::TReportModule_CUSTOMERAUCTION(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERAUCTION"), owner),
      RvDataSetConnection_CustomerAuction(AddConnection(
          QStringLiteral("RvDataSetConnection_CustomerAuction"),
          &RequireEntityModule(DataModule_CUSTOMERAUCTION, "DataModule_CUSTOMERAUCTION")
               .kbmMemTable_CustomerAuctionRpt)) {}

TReportModule_CUSTOMERAUCTIONDETAIL::TReportModule_CUSTOMERAUCTIONDETAIL(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_CUSTOMERAUCTIONDETAIL"), owner),
      RvDataSetConnection_CustomerAuctionDetail(AddConnection(
          QStringLiteral("RvDataSetConnection_CustomerAuctionDetail"),
          &RequireEntityModule(DataModule_CUSTOMERAUCTIONDETAIL, "DataModule_CUSTOMERAUCTIONDETAIL")
               .kbmMemTable_CustomerAuctionDetailRpt)) {}
