#pragma once

#include "reports/lists/ReportTableModule.h"

// The competitor list's report table: one row per extra person of a member registered for
// the session, with the member's key and names. No index: rows in the order appended.
class TDataModule_REPORTCUSTOMERCOMPETITORLIST : public ReportTableModule {
    Q_OBJECT
public:
    // Copies the member's four and the extra person's two field definitions; the member and
    // extra-name modules must exist.
    explicit TDataModule_REPORTCUSTOMERCOMPETITORLIST(QObject* owner);

    pavilo::data::ClientDataSet& ClientDataSet_CustomerCompetitorRpt;
    pavilo::data::DataSource& DataSource_CustomerCompetitorRpt;

    void PopulateCustomerCompetitorList(const QString& session);

private:
    void DataModuleCreate();
};

extern TDataModule_REPORTCUSTOMERCOMPETITORLIST* DataModule_REPORTCUSTOMERCOMPETITORLIST;
