/*
 * Percent return list screen with no groupings and help context 2420, owning one data module for
 * its lifetime; Print hands the session to RunPercentReturnList.
 */
#include "reports/lists/FormReportSelectVendorPercentReturnList.h"

#include "program/ScreenCodes.h"
#include "reports/lists/AuctionListRoads.h"
#include "reports/lists/DataModuleReportVendorAuctionReturnPercentList.h"

TForm_ReportSelectVendorPercentReturnList* Form_ReportSelectVendorPercentReturnList = nullptr;

TForm_ReportSelectVendorPercentReturnList::TForm_ReportSelectVendorPercentReturnList(
    QWidget* parent)
    : ListReportScreen(QStringLiteral("TForm_ReportSelectVendorPercentReturnList"),
                       QStringLiteral("Auction Percent Return List Report"),
                       ScreenCodeReportVendorAuction, 2420) {
    setParent(parent, windowFlags());
    FormCreate();
}

TForm_ReportSelectVendorPercentReturnList::~TForm_ReportSelectVendorPercentReturnList() {
    FormDestroy();
}

QString TForm_ReportSelectVendorPercentReturnList::Label(const QString& routine) const {
    // Only the session close-up trace is labelled as the auction item list's, e.g.
    // "TForm_ReportSelectVendorAuctionItemList.wwDBLookupCombo_SessionCloseUp"; every other
    // routine uses the base label.
    if (routine == u"wwDBLookupCombo_SessionCloseUp")
        return QStringLiteral("TForm_ReportSelectVendorAuctionItemList.") + routine;
    return ListReportScreen::Label(routine);
}

void TForm_ReportSelectVendorPercentReturnList::CreateOwnParts() {
    // Made during FormCreate, before DataSourceAssignment, and deleted with its global nulled in
    // DestroyOwnParts when the destructor runs FormDestroy.
    DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST =
        new TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST(this);
}

void TForm_ReportSelectVendorPercentReturnList::DestroyOwnParts() {
    delete DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST;
    DataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST = nullptr;
}

void TForm_ReportSelectVendorPercentReturnList::Print() {
    RunPercentReturnList(Session());
}
