/*
 * Builds two report modules that expose a data module's report table as it stands, one for the
 * auction transaction and one for its items, with no computed columns. Each reads its DataModule_
 * global when constructed, so it binds the table that global holds then. Both ReportModule_
 * globals start null here.
 */
#include "reports/modules/ReportModuleVendorAuction.h"

#include "platform/dataset/MemTable.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"

TReportModule_VENDORAUCTION* ReportModule_VENDORAUCTION = nullptr;
TReportModule_VENDORAUCTIONITEM* ReportModule_VENDORAUCTIONITEM = nullptr;

TReportModule_VENDORAUCTION::TReportModule_VENDORAUCTION(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORAUCTION"), owner),
      RvDataSetConnection_VendorAuction(
          AddConnection(QStringLiteral("RvDataSetConnection_VendorAuction"),
                        &RequireEntityModule(DataModule_VENDORAUCTION, "DataModule_VENDORAUCTION")
                             .kbmMemTable_VendorAuctionRpt)) {}

TReportModule_VENDORAUCTIONITEM::TReportModule_VENDORAUCTIONITEM(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORAUCTIONITEM"), owner),
      RvDataSetConnection_VendorAuctionItem(AddConnection(
          QStringLiteral("RvDataSetConnection_VendorAuctionItem"),
          &RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM")
               .kbmMemTable_VendorAuctionItemRpt)) {}
