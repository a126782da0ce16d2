/*
 * Bid list screen on ListReportScreen with two groupings and help context 2120; its only own step
 * is Print, which hands the session and grouping index to RunAuctionBidList.
 */
#include "reports/lists/FormReportSelectCustomerAuctionBidList.h"

#include "platform/widgets/DBRadioGroup.h"
#include "program/ScreenCodes.h"
#include "reports/lists/AuctionListRoads.h"

TForm_ReportSelectCustomerAuctionBidList* Form_ReportSelectCustomerAuctionBidList = nullptr;

TForm_ReportSelectCustomerAuctionBidList::TForm_ReportSelectCustomerAuctionBidList(QWidget* parent)
    : ListReportScreen(
          QStringLiteral("TForm_ReportSelectCustomerAuctionBidList"),
          QStringLiteral("Auction Bid List Report"), ScreenCodeReportCustomerAuction, 2120,
          {QStringLiteral("Item No. (Sorted)"), QStringLiteral("Bidder (Not Alphabetical)")}) {
    // setParent with a parent alone would reset the window flags; passing windowFlags() keeps the
    // dialog flags the base set.
    setParent(parent, windowFlags());
    // Called once the derived object is complete, so the virtual steps reach this class's
    // overrides.
    FormCreate();
}

TForm_ReportSelectCustomerAuctionBidList::~TForm_ReportSelectCustomerAuctionBidList() {
    FormDestroy();
}

void TForm_ReportSelectCustomerAuctionBidList::Print() {
    // Index 0 is item number and 1 is bidder; the base selects 0 at start.
    RunAuctionBidList(Session(), RadioGroup1->itemIndex());
}
