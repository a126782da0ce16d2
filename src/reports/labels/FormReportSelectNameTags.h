#pragma once

#include "reports/labels/LabelScreen.h"

class QComboBox;
class QStatusBar;

// The name-tag screen: badges for chosen members and their extra persons on Avery 5390
// name badge inserts.
class TForm_ReportSelectNameTags : public LabelScreen {
    Q_OBJECT
public:
    // Creates the label module (which lists every member and extra person).
    explicit TForm_ReportSelectNameTags(QWidget* parent = nullptr);
    ~TForm_ReportSelectNameTags() override;

    QLabel* Label1;
    QComboBox* ComboBox_PredefinedList;
    QStatusBar* fcStatusBar1;
    QLabel* Panel_Status_MainText;
    QLabel* Panel_Status_SecondaryText;
    QLabel* Panel_Status_kbdOverWrite;
    QLabel* Panel_Status_DateTime;

    void ComboBox_PredefinedListChange();

protected:
    QString Label(const QString& routine) const override;

private:
    void FormCreate();
};

extern TForm_ReportSelectNameTags* Form_ReportSelectNameTags;
