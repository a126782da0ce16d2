#pragma once

#include "reports/lists/ListReportScreen.h"

// The expense list of one session: each vendor's expenses with their lines and amounts.
class TForm_ReportSelectVendorExpenseList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectVendorExpenseList(QWidget* parent = nullptr);
    ~TForm_ReportSelectVendorExpenseList() override;

protected:
    void Print() override;
};

extern TForm_ReportSelectVendorExpenseList* Form_ReportSelectVendorExpenseList;
