/*
 * Declares the registration list screen, which overrides only Print on the shared base, and the
 * global pointer to it.
 */
#pragma once

#include "reports/lists/ListReportScreen.h"

// The registration list of one session.
class TForm_ReportSelectCustomerRegistrationList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectCustomerRegistrationList(QWidget* parent = nullptr);
    ~TForm_ReportSelectCustomerRegistrationList() override;

protected:
    void Print() override;
};

extern TForm_ReportSelectCustomerRegistrationList* Form_ReportSelectCustomerRegistrationList;
