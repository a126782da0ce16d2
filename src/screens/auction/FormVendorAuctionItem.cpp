// The auction item screen's handlers: what it opens and closes, first activation with the
// receipt offered for a stored transaction, and the receipt.
#include "screens/auction/FormVendorAuctionItem.h"

#include "platform/widgets/DBGrid.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "screens/auction/AuctionItemReceipt.h"

namespace pd = pavilo::data;

namespace {

TDataModule_VENDORAUCTION& auctions() {
    return ProgramVendorAuctionModule();
}

VendorSubScreenLayout auctionItemLayout() {
    VendorSubScreenLayout layout;
    layout.objectName = QStringLiteral("Form_VendorAuctionItem");
    layout.caption = QStringLiteral("Auction Items To Sell");
    layout.ordersCaption = QStringLiteral("Transaction");
    layout.ordersWidth = 180;
    layout.entryLabelName = QStringLiteral("Label1");
    layout.modifiedLabelName = QStringLiteral("Label2");
    layout.receiptName = QStringLiteral("BitBtn_ItemReceipt");
    layout.receiptHint = QStringLiteral("Receipt for value of items provided for auction");
    layout.screenCode = ScreenCodeVendorAuctionItem;
    layout.helpContext = 1820;
    layout.traceClass = QStringLiteral("TForm_VendorAuctionItem.");
    layout.missingModulesText = QStringLiteral("The auction item modules do not exist");
    layout.sessionField = QStringLiteral("vndr_actn_session");
    layout.openedModules = [] {
        return QList<EntityDataModule*>{DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONITEM,
                                        DataModule_VENDORAUCTIONUSER, DataModule_SESSION,
                                        DataModule_SESSIONPACKAGE};
    };
    // A pending transaction edit is dropped with the table; its items and user fields with it.
    layout.closedModules = [] {
        return QList<EntityDataModule*>{DataModule_SESSION, DataModule_SESSIONPACKAGE,
                                        DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONUSER,
                                        DataModule_VENDORAUCTIONITEM};
    };
    layout.transactions = []() -> EntityDataModule& { return auctions(); };
    layout.transactionsIfAny = []() -> EntityDataModule* { return DataModule_VENDORAUCTION; };
    layout.tabBetweenCells = true;
    layout.confirmTransactionDelete = true;
    layout.sessionComboInGrid = true;
    layout.itemTitleButtons = true;
    layout.navyStamps = true;
    // The buttons stand under the item grid.
    layout.addPlace = {6, 0, 64, 24};
    layout.deletePlace = {74, 0, 64, 24};
    return layout;
}

} // namespace

TForm_VendorAuctionItem::TForm_VendorAuctionItem(QWidget* parent)
    : TVendorSubScreen(auctionItemLayout(), parent) {
    Build();
}

void TForm_VendorAuctionItem::ActivateTransactions() {
    auctions().SetCommonSettings(&auctions().ClientDataSet_VendorAuction);
    // The receipt is offered while a stored transaction is shown, as on the bid screen.
    auctions().FormButtonEvaluation();
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
}

pd::MemTable& TForm_VendorAuctionItem::ItemCopy() {
    return DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy;
}

void TForm_VendorAuctionItem::PrintReceipt() {
    PrintAuctionItemReceipt();
}
