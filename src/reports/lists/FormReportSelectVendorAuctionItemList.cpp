/*
 * Auction item list screen with two groupings and help context 2320, owning one data module made
 * in CreateOwnParts and deleted in DestroyOwnParts. Print hands the session and grouping index, 0
 * for item number and 1 for vendor, to RunAuctionItemList.
 */
#include "reports/lists/FormReportSelectVendorAuctionItemList.h"

#include "platform/widgets/DBRadioGroup.h"
#include "program/ScreenCodes.h"
#include "reports/lists/AuctionListRoads.h"
#include "reports/lists/DataModuleReportVendorAuctionItemList.h"

TForm_ReportSelectVendorAuctionItemList* Form_ReportSelectVendorAuctionItemList = nullptr;

TForm_ReportSelectVendorAuctionItemList::TForm_ReportSelectVendorAuctionItemList(QWidget* parent)
    : ListReportScreen(
          QStringLiteral("TForm_ReportSelectVendorAuctionItemList"),
          QStringLiteral("Auction Item List Report"), ScreenCodeReportVendorAuction, 2320,
          {QStringLiteral("Item No. (Sorted)"), QStringLiteral("Vendor (Not Alphabetical)")}) {
    setParent(parent, windowFlags());
    FormCreate();
}

TForm_ReportSelectVendorAuctionItemList::~TForm_ReportSelectVendorAuctionItemList() {
    FormDestroy();
}

QString TForm_ReportSelectVendorAuctionItemList::Label(const QString& routine) const {
    // Six routine names get the member list screen's class prefix: "FormClose" gives
    // "TForm_ReportSelectCustomerList.FormClose", while any other name, such as
    // "wwDBLookupCombo_SessionCloseUp", goes through the base label.
    static const QStringList copied{
        QStringLiteral("DataSourceAssignment"), QStringLiteral("FormPositioning"),
        QStringLiteral("FormCreate"),           QStringLiteral("FormClose"),
        QStringLiteral("FormDestroy"),          QStringLiteral("BitBtn_PrintClick")};
    if (copied.contains(routine))
        return QStringLiteral("TForm_ReportSelectCustomerList.") + routine;
    return ListReportScreen::Label(routine);
}

void TForm_ReportSelectVendorAuctionItemList::CreateOwnParts() {
    // Parented to the screen but deleted explicitly in DestroyOwnParts, which also nulls the
    // global.
    DataModule_REPORTVENDORAUCTIONITEMLIST = new TDataModule_REPORTVENDORAUCTIONITEMLIST(this);
}

void TForm_ReportSelectVendorAuctionItemList::DestroyOwnParts() {
    delete DataModule_REPORTVENDORAUCTIONITEMLIST;
    DataModule_REPORTVENDORAUCTIONITEMLIST = nullptr;
}

void TForm_ReportSelectVendorAuctionItemList::Print() {
    // RadioGroup1 exists here because groupings were passed to the base.
    RunAuctionItemList(Session(), RadioGroup1->itemIndex());
}
