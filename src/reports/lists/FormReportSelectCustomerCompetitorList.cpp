/*
 * Competitor list screen without groupings and with help context 0, so the base sets no help
 * context and the Help button does nothing. It owns one data module, made in CreateOwnParts during
 * FormCreate and deleted in DestroyOwnParts when the destructor runs FormDestroy. Print hands the
 * session to RunCompetitorList.
 */
#include "reports/lists/FormReportSelectCustomerCompetitorList.h"

#include "program/ScreenCodes.h"
#include "reports/lists/AuctionListRoads.h"
#include "reports/lists/DataModuleReportCustomerCompetitorList.h"

TForm_ReportSelectCustomerCompetitorList* Form_ReportSelectCustomerCompetitorList = nullptr;

TForm_ReportSelectCustomerCompetitorList::TForm_ReportSelectCustomerCompetitorList(QWidget* parent)
    : ListReportScreen(QStringLiteral("TForm_ReportSelectCustomerCompetitorList"),
                       QStringLiteral("Competitor List Report"), ScreenCodeReportCustomerAuction,
                       0) {
    setParent(parent, windowFlags());
    FormCreate();
}

TForm_ReportSelectCustomerCompetitorList::~TForm_ReportSelectCustomerCompetitorList() {
    FormDestroy();
}

QString TForm_ReportSelectCustomerCompetitorList::Label(const QString& routine) const {
    return QStringLiteral("TForm_ReportSelectCustomerAuctionBidList.") + routine;
}

void TForm_ReportSelectCustomerCompetitorList::CreateOwnParts() {
    // Parented to this screen, yet deleted and its global nulled explicitly, so the global is null
    // once the screen is gone.
    DataModule_REPORTCUSTOMERCOMPETITORLIST = new TDataModule_REPORTCUSTOMERCOMPETITORLIST(this);
}

void TForm_ReportSelectCustomerCompetitorList::DestroyOwnParts() {
    delete DataModule_REPORTCUSTOMERCOMPETITORLIST;
    DataModule_REPORTCUSTOMERCOMPETITORLIST = nullptr;
}

void TForm_ReportSelectCustomerCompetitorList::Print() {
    RunCompetitorList(Session());
}
