#pragma once

#include "reports/lists/ListReportScreen.h"

class QGroupBox;
class QLineEdit;

namespace pavilo::widgets {
class DBGrid;
class DBNavigator;
} // namespace pavilo::widgets

// The registration count list: the chosen package descriptions of a session, each line's
// count weighted by its description's factor, under a title of the user's prefix.
class TForm_ReportSelectCustomerRegistrationCountList : public ListReportScreen {
    Q_OBJECT
public:
    explicit TForm_ReportSelectCustomerRegistrationCountList(QWidget* parent = nullptr);
    ~TForm_ReportSelectCustomerRegistrationCountList() override;

    QLabel* Label_ReportTitle;
    QLineEdit* LabeledEdit_ReportTitle;
    QGroupBox* GroupBox_CountSelection;
    pavilo::widgets::DBGrid* wwDBGrid_CountSelection;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Description;
    pavilo::widgets::DBNavigator* DBNavigator1;

    // The selection table changed: Print only with at least one description.
    void SelectionChanged();

protected:
    void CreateOwnParts() override;
    void DataSourceAssignment() override;
    void FormPositioning() override;
    void FormClose() override;
    void FormDestroy() override;
    void wwDBLookupCombo_SessionCloseUp() override;
    void Print() override;
    void showEvent(QShowEvent* event) override;

private:
    void SetupHackedNavigator();
    void wwDBLookupCombo_SessionDropDown();
    void wwDBLookupCombo_DescriptionDropDown();
    void wwDBLookupCombo_DescriptionCloseUp();
    void DBNavigator1Click(int button);

    QString sessionBefore_;
};

extern TForm_ReportSelectCustomerRegistrationCountList*
    Form_ReportSelectCustomerRegistrationCountList;
