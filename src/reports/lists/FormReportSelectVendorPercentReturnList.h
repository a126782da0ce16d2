#pragma once

#include "reports/lists/ListReportScreen.h"

// The vendors' return percentages of one session's auction items, with the bids on them.
class TForm_ReportSelectVendorPercentReturnList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectVendorPercentReturnList(QWidget* parent = nullptr);
    ~TForm_ReportSelectVendorPercentReturnList() override;

protected:
    // The session close-up keeps the auction item list screen's label.
    QString Label(const QString& routine) const override;
    void CreateOwnParts() override;
    void DestroyOwnParts() override;
    void Print() override;
};

extern TForm_ReportSelectVendorPercentReturnList* Form_ReportSelectVendorPercentReturnList;
