#pragma once

#include "reports/lists/ListReportScreen.h"

// The auction bid list of one session, grouped by item number or by bidder.
class TForm_ReportSelectCustomerAuctionBidList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectCustomerAuctionBidList(QWidget* parent = nullptr);
    ~TForm_ReportSelectCustomerAuctionBidList() override;

protected:
    void Print() override;
};

extern TForm_ReportSelectCustomerAuctionBidList* Form_ReportSelectCustomerAuctionBidList;
