/*
 * Builds the registration list and the registration count list on the common report road.
 * RunRegistrationRoad checks that its four entity modules exist, then describes the fills of their
 * reporting copies in order: business, members, the session's registrations and the registration
 * lines. It adds four module steps and hands the road to RunReportRoad. The two entry points
 * differ only in report name, title and which line fill runs.
 */
#include "reports/lists/RegistrationListRoads.h"

#include "records/business/DataModuleBusiness.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerOrder.h"

namespace {

// Both lists fill the same copies and make the same modules; only the lines differ.
void RunRegistrationRoad(const QString& reportName, const QString& title, const QString& session,
                         bool counted) {
    // Checking all four up front makes a missing module throw before any copy is filled, so no
    // fill is left half done.
    RequireEntityModule(DataModule_BUSINESS, "DataModule_BUSINESS");
    RequireEntityModule(DataModule_CUSTOMER, "DataModule_CUSTOMER");
    RequireEntityModule(DataModule_CUSTOMERORDER, "DataModule_CUSTOMERORDER");
    RequireEntityModule(DataModule_CUSTOMERORDERDETAIL, "DataModule_CUSTOMERORDERDETAIL");
    TReportRoad road;
    road.ReportName = reportName;
    road.Parameters = {{QStringLiteral("ReportName"), title},
                       {QStringLiteral("ReportSession"), session}};
    // Each pair is a fill and the undo that empties the same copy again; the session is captured
    // by value, so the fill keeps the screen's choice after the caller's string is gone.
    road.Fills = {{[] { DataModule_BUSINESS->PopulateReportingProxy(); },
                   [] { DataModule_BUSINESS->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMER->PopulateReportingProxy(1); },
                   [] { DataModule_CUSTOMER->EmptyReportingProxy(); }},
                  {[session] { DataModule_CUSTOMERORDER->PopulateReportingProxySpecial(session); },
                   [] { DataModule_CUSTOMERORDER->EmptyReportingProxy(); }},
                  {[counted] {
                       // counted picks the table fill used by the count list; both line fills are
                       // given an empty string.
                       if (counted)
                           DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxySpecialTable(
                               QString());
                       else
                           DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxySpecial(QString());
                   },
                   [] { DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy(); }}};
    // The module steps are listed in the order they are made; the road removes each one again when
    // the report is done.
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_CUSTOMER),
                    ReportModuleStep(ReportModule_CUSTOMERORDERDETAIL)};
    // Nothing is built before this call; the fills and modules above are only descriptions until
    // the road runs them.
    RunReportRoad(road);
}

} // namespace

void RunRegistrationList(const QString& session) {
    RunRegistrationRoad(QStringLiteral("Report_CustomerRegistrationList"),
                        QStringLiteral("Registration List"), session, false);
}

// The title is the prefix followed by " Registration Count List", so the prefix "Spring" gives
// "Spring Registration Count List".
void RunRegistrationCountList(const QString& titlePrefix, const QString& session) {
    RunRegistrationRoad(QStringLiteral("Report_CustomerRegistrationCountList"),
                        titlePrefix + QStringLiteral(" Registration Count List"), session, true);
}
