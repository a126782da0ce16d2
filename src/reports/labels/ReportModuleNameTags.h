#pragma once

#include "reports/labels/LabelModule.h"

// Name badges on Avery 5390 inserts: one badge row per chosen member and one per spouse,
// child or competitor recorded among the member's extra names.
class TReportModule_NameTags : public LabelModule {
    Q_OBJECT
public:
    // Builds the badge list and fills it with all members and their extra persons.
    explicit TReportModule_NameTags(QObject* owner = nullptr);
    ~TReportModule_NameTags() override;

    // The stock number the heading names; "5390" sets the badge sheet.
    void SetAveryStock(const QString& stock);
    const QString& AveryStock() const { return stock_; }

    void AddPersonUserFields();
    void IdentifyCustomer();
    void LabelShell1ReportBefore() override;
    void LabelShell1LabelPrint() override;
    void NamePrint(const QString& text);
    bool LabelShell1LabelAfter() override;

    // The size a name of this many characters prints at.
    static int NameFontSize(int length);

protected:
    void OpenRunModules() override;
    void CloseRunModules() override;
    QString Heading() const override;
    QString JobTitle() const override { return QStringLiteral("Name Tags"); }
    void OpenListModules() override;
    void CloseListModules() override;
    void AfterMemberAppended() override;

private:
    void DataModuleCreate();

    QString stock_;
};

extern TReportModule_NameTags* ReportModule_NameTags;
