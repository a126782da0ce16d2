#pragma once

#include "reports/labels/LabelScreen.h"

class TFrame_ApplicationStatusBar;

// The mailing-label screen: chosen members' addresses of one kind on Avery 5160 sheets.
class TForm_ReportSelectMailingLabels : public LabelScreen {
    Q_OBJECT
public:
    // Creates the label module (which lists every member).
    explicit TForm_ReportSelectMailingLabels(QWidget* parent = nullptr);
    ~TForm_ReportSelectMailingLabels() override;

    pavilo::widgets::DBRadioGroup* wwRadioGroup_AddressType;
    TFrame_ApplicationStatusBar* TFrame_ApplicationStatusBar1;

protected:
    void PrepareRun() override;

private:
    void FormCreate();
};

extern TForm_ReportSelectMailingLabels* Form_ReportSelectMailingLabels;
