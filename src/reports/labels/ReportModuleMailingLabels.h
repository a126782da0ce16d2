#pragma once

#include "reports/labels/LabelModule.h"

#include <QStringList>

// Address labels on Avery 5160 sheets for the members chosen on the mailing-label screen:
// the member list, and the label run that prints each chosen member's name and address of
// the chosen kind.
class TReportModule_MailingLabels : public LabelModule {
    Q_OBJECT
public:
    // Builds the list and fills it with all members.
    explicit TReportModule_MailingLabels(QObject* owner = nullptr);
    ~TReportModule_MailingLabels() override;

    // 0 mailing, 1 shipping, 2 other.
    void PopulateSelectedAddressType(int addressKind);

    void IdentifyCustomer();
    void LabelShell1ReportBefore() override;
    void LabelShell1LabelPrint() override;
    bool LabelShell1LabelAfter() override;

    // The lines of the current label (for the trace and tests).
    const QStringList& LabelLines() const { return lines_; }

protected:
    void OpenRunModules() override;
    void CloseRunModules() override;
    QString Heading() const override;

private:
    void DataModuleCreate();
    void BuildLines();

    int addressKind_ = 0;
    bool memberFound_ = false;
    bool addressFound_ = false;
    QStringList lines_;
};

extern TReportModule_MailingLabels* ReportModule_MailingLabels;
