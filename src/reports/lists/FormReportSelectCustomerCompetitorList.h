#pragma once

#include "reports/lists/ListReportScreen.h"

// The competitor list of one session: each registered member's extra persons.
class TForm_ReportSelectCustomerCompetitorList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectCustomerCompetitorList(QWidget* parent = nullptr);
    ~TForm_ReportSelectCustomerCompetitorList() override;

protected:
    // Every handler keeps the bid list screen's labels, whose code it was copied from.
    QString Label(const QString& routine) const override;
    void CreateOwnParts() override;
    void DestroyOwnParts() override;
    void Print() override;
};

extern TForm_ReportSelectCustomerCompetitorList* Form_ReportSelectCustomerCompetitorList;
