#include "reports/modules/ReportModuleVendorAuction.h"

#include "platform/dataset/MemTable.h"
#include "records/auction/DataModuleVendorAuctionItem.h"

TReportModule_VENDORAUCTIONITEM* ReportModule_VENDORAUCTIONITEM = nullptr;

TReportModule_VENDORAUCTIONITEM::TReportModule_VENDORAUCTIONITEM(QObject* owner)
    : ReportModule(QStringLiteral("TReportModule_VENDORAUCTIONITEM"), owner),
      RvDataSetConnection_VendorAuctionItem(AddConnection(
          QStringLiteral("RvDataSetConnection_VendorAuctionItem"),
          &RequireEntityModule(DataModule_VENDORAUCTIONITEM, "DataModule_VENDORAUCTIONITEM")
               .kbmMemTable_VendorAuctionItemRpt)) {}
