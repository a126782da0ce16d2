/*
 * Builds and fills the competitor list's report table. Construction defines four member fields, in
 * the member table's field order, followed by the two extra-name fields, then creates the table.
 * Population walks the members, the registrations of the session and the extra names, and appends
 * one row for each name it visits. Each row copies the member's four fields and the name's two
 * fields. The modules involved are opened for each step through WithModulesOpen.
 */
#include "reports/lists/DataModuleReportCustomerCompetitorList.h"

#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/Field.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "reports/modules/ReportModule.h"
#include "trace/TraceScope.h"

namespace pd = pavilo::data;

TDataModule_REPORTCUSTOMERCOMPETITORLIST* DataModule_REPORTCUSTOMERCOMPETITORLIST = nullptr;

namespace {

// Serves as both the filter for the definitions and the list of values copied into each row, so
// the two always match.
const QStringList MemberFields{QStringLiteral("cstmr_key"), QStringLiteral("cstmr_business_name"),
                               QStringLiteral("cstmr_last_name"),
                               QStringLiteral("cstmr_first_name")};
// These two names are both defined and copied in this order.
const QStringList NameFields{QStringLiteral("cstmr_user_value_name_last"),
                             QStringLiteral("cstmr_user_value_name_first")};

} // namespace

TDataModule_REPORTCUSTOMERCOMPETITORLIST::TDataModule_REPORTCUSTOMERCOMPETITORLIST(QObject* owner)
    // Traced under the percent return module's name, as its routines were copied from there.
    : ReportTableModule(QStringLiteral("TDataModule_REPORTVENDORAUCTIONRETURNPERCENTLIST"),
                        QStringLiteral("ClientDataSet_CustomerCompetitorRpt"), owner),
      ClientDataSet_CustomerCompetitorRpt(table_), DataSource_CustomerCompetitorRpt(source_) {
    DataModuleCreate();
}

// Clearing the definitions first leaves the table with only the six added below.
void TDataModule_REPORTCUSTOMERCOMPETITORLIST::DataModuleCreate() {
    Trace::Scope trace(Label(QStringLiteral("DataModuleCreate")));
    TDataModule_Database& database = RequireDataModuleDatabase();
    table_.fieldDefs().clear();
    TDataModule_CUSTOMER& members = RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER");
    // The code iterates the member's fields and keeps those in MemberFields, rather than iterating
    // MemberFields, so the report keeps the source order. For example, if the member table lists
    // cstmr_last_name before cstmr_key, the report does too.
    WithModulesOpen({&members}, [&] {
        // The member table's field order.
        for (const pd::Field* field : members.ClientDataSet().fields())
            if (MemberFields.contains(field->fieldName()))
                database.cdsAddDef(table_.fieldDefs(), members.ClientDataSet(), field->fieldName());
    });
    TDataModule_CUSTOMERUSERNAME& names =
        RequireEntityModule(DataModule_CUSTOMERUSERNAME, "DataModule_CUSTOMERUSERNAME");
    // The name definitions are taken in NameFields' order, whatever order the name table uses.
    WithModulesOpen({&names}, [&] {
        for (const QString& name : NameFields)
            database.cdsAddDef(table_.fieldDefs(), names.ClientDataSet(), name);
    });
    // The table is created only after all six definitions exist.
    CreateTable();
}

void TDataModule_REPORTCUSTOMERCOMPETITORLIST::PopulateCustomerCompetitorList(
    const QString& session) {
    Trace::Scope trace(Label(QStringLiteral("PopulateCustomerCompetitorList")));
    TDataModule_CUSTOMER& members = RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER");
    TDataModule_CUSTOMERORDER& orders =
        RequireEntityModule(DataModule_CUSTOMERORDER, "DataModule_CUSTOMERORDER");
    TDataModule_CUSTOMERUSERNAME& names =
        RequireEntityModule(DataModule_CUSTOMERUSERNAME, "DataModule_CUSTOMERUSERNAME");
    WithModulesOpen({&members, &orders, &names}, [&] {
        pd::ClientDataSet& member = members.ClientDataSet();
        pd::ClientDataSet& registration = orders.ClientDataSet();
        pd::ClientDataSet& name = names.ClientDataSet();
        for (member.first(); !member.eof(); member.next()) {
            for (registration.first(); !registration.eof(); registration.next()) {
                // Registrations are compared with the session as strings, and rows of other
                // sessions are skipped.
                if (registration.fieldByName(QStringLiteral("cstmr_ord_session")).asString() !=
                    session)
                    continue;
                // The names are walked on from where the last walk ended: a member with two
                // registrations in the session gives its names once.
                for (; !name.eof(); name.next()) {
                    // One report row is appended per name row reached, carrying the member that
                    // the outer loop currently stands on.
                    table_.append();
                    for (const QString& field : MemberFields)
                        table_.fieldByName(field).setValue(member.fieldByName(field).value());
                    for (const QString& field : NameFields)
                        table_.fieldByName(field).setValue(name.fieldByName(field).value());
                    table_.post();
                }
            }
        }
    });
}
