/*
 * Builds a member's receipts on the common report road. MemberReceiptRoad returns a road with five
 * fills and five module steps: the business record, its user fields, the member, the member's user
 * fields and addresses. RunRegistrationReceipt and RunBidReceipt each take that road, add two
 * fills and two modules, and set the report name and parameters from the current record of their
 * entity module before running it. TraceUnreadableLetterhead runs inside the business fill, so it
 * reads the copy that fill has just made.
 */
#include "reports/modules/MemberReceipts.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/report/PictureFile.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "reports/modules/ReportModuleBusiness.h"
#include "reports/modules/ReportModuleCustomer.h"
#include "reports/modules/ReportModuleCustomerAuction.h"
#include "reports/modules/ReportModuleCustomerOrder.h"
#include "trace/TraceCalls.h"

void TraceUnreadableLetterhead() {
    // When the module or its filled copy is missing, the check returns without a trace, so it
    // never raises an error.
    if (!DataModule_BUSINESS)
        return;
    pavilo::data::MemTable& business = DataModule_BUSINESS->kbmMemTable_BusinessRpt;
    if (!business.active() || business.isEmpty())
        return;
    // The copy holds the business record on its first row; moving there reads it wherever the
    // cursor stood.
    business.first();
    const QString option =
        business.fieldByName(QStringLiteral("business_option_printout")).asString();
    const QString file =
        business.fieldByName(QStringLiteral("business_graphic_filename")).asString();
    // Only the graphics-file option is checked; a read that yields a null picture leads to the
    // trace line, whether the file is missing or cannot be read.
    if (option == QLatin1String("Graphics file header") &&
        pavilo::report::readPictureFile(file).isNull())
        Trace::Write(QStringLiteral("The letterhead picture \"%1\" is missing or cannot be read; "
                                    "the receipt is headed by the business name and address")
                         .arg(file));
}

TReportRoad MemberReceiptRoad() {
    TReportRoad road;
    road.Fills = {{[] {
                       DataModule_BUSINESS->PopulateReportingProxy();
                       // The check runs right after the fill because it reads the filled copy.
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
                   [] { DataModule_CUSTOMERADDRESS->EmptyReportingProxy(); }}};
    // The modules follow the order of the fills; the receipt functions append their own after
    // these five.
    road.Modules = {
        ReportModuleStep(ReportModule_BUSINESS), ReportModuleStep(ReportModule_BUSINESSUSER),
        ReportModuleStep(ReportModule_CUSTOMER), ReportModuleStep(ReportModule_CUSTOMERUSER),
        ReportModuleStep(ReportModule_CUSTOMERADDRESS)};
    return road;
}

void RunRegistrationReceipt() {
    // Throws when the registration module does not exist, before any road step runs.
    TDataModule_CUSTOMERORDER& registration =
        RequireEntityModule(DataModule_CUSTOMERORDER, "DataModule_CUSTOMERORDER");
    const pavilo::data::ClientDataSet& current = registration.ClientDataSet_CustomerOrder;
    TReportRoad road = MemberReceiptRoad();
    road.ReportName = QStringLiteral("Report_CustomerRegistraionReceipt");
    // The session and key are read now from the registration's current record and stored as text
    // in the parameters, before any fill runs.
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Registration Receipt")},
                       {QStringLiteral("ReportSession"),
                        current.fieldByName(QStringLiteral("cstmr_ord_session")).asString()},
                       {QStringLiteral("ReportTranId"),
                        current.fieldByName(QStringLiteral("cstmr_ord_key")).asString()}};
    // Appended after the five shared fills, so the registration and its lines are copied after the
    // business and member data.
    road.Fills.push_back({[] { DataModule_CUSTOMERORDER->PopulateReportingProxy(0); },
                          [] { DataModule_CUSTOMERORDER->EmptyReportingProxy(); }});
    // The registration lines are filled with an empty string, while the bid lines below are given
    // their item-number field.
    road.Fills.push_back({[] { DataModule_CUSTOMERORDERDETAIL->PopulateReportingProxy(QString()); },
                          [] { DataModule_CUSTOMERORDERDETAIL->EmptyReportingProxy(); }});
    road.Modules.push_back(ReportModuleStep(ReportModule_CUSTOMERORDER));
    road.Modules.push_back(ReportModuleStep(ReportModule_CUSTOMERORDERDETAIL));
    RunReportRoad(road);
}

void RunBidReceipt() {
    TDataModule_CUSTOMERAUCTION& bids =
        RequireEntityModule(DataModule_CUSTOMERAUCTION, "DataModule_CUSTOMERAUCTION");
    const pavilo::data::ClientDataSet& current = bids.ClientDataSet_CustomerAuction;
    TReportRoad road = MemberReceiptRoad();
    road.ReportName = QStringLiteral("Report_CustomerAuctionBidReceipt");
    road.Parameters = {{QStringLiteral("ReportName"), QStringLiteral("Auction Bid Receipt")},
                       {QStringLiteral("ReportSession"),
                        current.fieldByName(QStringLiteral("cstmr_actn_session")).asString()},
                       {QStringLiteral("ReportTranId"),
                        current.fieldByName(QStringLiteral("cstmr_actn_key")).asString()}};
    road.Fills.push_back({[] { DataModule_CUSTOMERAUCTION->PopulateReportingProxy(0); },
                          [] { DataModule_CUSTOMERAUCTION->EmptyReportingProxy(); }});
    road.Fills.push_back({[] {
                              // The item-number field passed here is what the bid lines are
                              // ordered by on the receipt.
                              DataModule_CUSTOMERAUCTIONDETAIL->PopulateReportingProxy(
                                  QStringLiteral("cstmr_actn_det_item_no"));
                          },
                          [] { DataModule_CUSTOMERAUCTIONDETAIL->EmptyReportingProxy(); }});
    road.Modules.push_back(ReportModuleStep(ReportModule_CUSTOMERAUCTION));
    road.Modules.push_back(ReportModuleStep(ReportModule_CUSTOMERAUCTIONDETAIL));
    RunReportRoad(road);
}
