/*
 * Prints the registration receipt from one road that spells out all seven fills and module steps:
 * business, business user fields, member, member user fields, addresses, the registration and its
 * lines. The report name, and the session and key of the current registration record, become the
 * report's parameters. TraceUnreadableLetterhead checks the filled business copy for a letterhead
 * picture that cannot be read and writes a trace line when one is found.
 */
#include "reports/modules/RegistrationReceipt.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/PictureFile.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "reports/ReportRoad.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerOrder.h"
#include "trace/TraceCalls.h"

void TraceUnreadableLetterhead() {
    // When the module or its copy is absent, the check returns without a trace and raises no
    // error.
    if (!DataModule_BUSINESS)
        return;
    pavilo::data::MemTable& business = DataModule_BUSINESS->kbmMemTable_BusinessRpt;
    if (!business.active() || business.isEmpty())
        return;
    // The business record sits on the first row of its copy, so the cursor is moved there before
    // reading.
    business.first();
    const QString option =
        business.fieldByName(QStringLiteral("business_option_printout")).asString();
    const QString file =
        business.fieldByName(QStringLiteral("business_graphic_filename")).asString();
    // A null picture from the read, whether the file is missing or cannot be read, is what
    // triggers the trace when the graphics header is chosen.
    if (option == QLatin1String("Graphics file header") &&
        pavilo::report::readPictureFile(file).isNull())
        Trace::Write(QStringLiteral("The letterhead picture \"%1\" is missing or cannot be read; "
                                    "the receipt is headed by the business name and address")
                         .arg(file));
}

void RunRegistrationReceipt() {
    // Throws before the road is built when the registration module does not exist.
    TDataModule_CUSTOMERORDER& registration =
        RequireEntityModule(DataModule_CUSTOMERORDER, "DataModule_CUSTOMERORDER");
    const pavilo::data::ClientDataSet& current = registration.ClientDataSet_CustomerOrder;
    TReportRoad road;
    road.ReportName = QStringLiteral("Report_CustomerRegistraionReceipt");
    // Session and key come from the registration record current at this moment and are kept as
    // text.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Registration Receipt")},
                       {QStringLiteral("ReportSession"),
                        current.fieldByName(QStringLiteral("cstmr_ord_session")).asString()},
                       {QStringLiteral("ReportTranId"),
                        current.fieldByName(QStringLiteral("cstmr_ord_key")).asString()}};
    road.Fills = {{[] {
                       DataModule_BUSINESS->PopulateReportingProxy();
                       // Placed in the business fill so that it reads the copy just filled.
                       TraceUnreadableLetterhead();
                   },
                   [] { DataModule_BUSINESS->EmptyReportingProxy(); }},
                  {[] { DataModule_BUSINESSUSER->PopulateReportingProxy(); },
                   [] { DataModule_BUSINESSUSER->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMER->PopulateReportingProxy(0); },
                   [] { DataModule_CUSTOMER->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMERUSER->PopulateReportingProxy(); },
                   [] { DataModule_CUSTOMERUSER->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMERADDRESS->PopulateReportingProxy(); },
                   [] { DataModule_CUSTOMERADDRESS->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMERORDER->PopulateReportingProxy(0); },
                   [] { DataModule_CUSTOMERORDER->EmptyReportingProxy(); }},
                  {[] { DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxy(QString()); },
                   [] { DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy(); }}};
    // Seven modules, one for each filled copy, made in the same order as the fills.
    road.Modules = {ReportModuleStep(ReportModule_BUSINESS),
                    ReportModuleStep(ReportModule_BUSINESSUSER),
                    ReportModuleStep(ReportModule_CUSTOMER),
                    ReportModuleStep(ReportModule_CUSTOMERUSER),
                    ReportModuleStep(ReportModule_CUSTOMERADDRESS),
                    ReportModuleStep(ReportModule_CUSTOMERORDER),
                    ReportModuleStep(ReportModule_CUSTOMERORDERDETAIL)};
    RunReportRoad(road);
}
