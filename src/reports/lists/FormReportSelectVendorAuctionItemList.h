#pragma once

#include "reports/lists/ListReportScreen.h"

// The auction item list of one session, grouped by item number or by vendor.
class TForm_ReportSelectVendorAuctionItemList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectVendorAuctionItemList(QWidget* parent = nullptr);
    ~TForm_ReportSelectVendorAuctionItemList() override;

protected:
    // The handlers copied from the member list screens keep that screen's labels.
    QString Label(const QString& routine) const override;
    void CreateOwnParts() override;
    void DestroyOwnParts() override;
    void Print() override;
};

extern TForm_ReportSelectVendorAuctionItemList* Form_ReportSelectVendorAuctionItemList;
