#include "app/ProgramBody.h"

#include "calculator/CalcSettings.h"
#include "calculator/ui/CalculatorRegistration.h"
#include "calculator/ui/MainZezaVoveulatorForm.h"
#include "common/CommonPopupDisplay.h"
#include "datastore/DataModuleAutoIncrement.h"
#include "datastore/DataModuleBriefcaseContainer.h"
#include "datastore/DataModuleDatabase.h"
#include "datastore/DataModuleSysUse.h"
#include "program/ApplicationGlobal.h"
#include "program/ApplicationObject.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/VersionInformation.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/business/DataModuleBusiness.h"
#include "records/business/DataModuleBusinessUser.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/notes/DataModuleApplicationNotes.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "reports/ReportModuleApplication.h"
#include "screens/calendar/FormApplicationCalendar.h"
#include "screens/notes/FormApplicationNotes.h"
#include "shell/MainForm.h"
#include "trace/CallStack.h"
#include "trace/DataModuleDebug.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace {

// The pop-up tools the preferences screen opens: the note pad, the calendar and the
// calculator. The calculator keeps its settings in the configuration folder, reports
// through the program's error handler and has a help page of its own beside the program's.
void RegisterPopupTools() {
    RegisterApplicationNotesScreen();
    RegisterApplicationCalendarScreen();
    RegisterTapeCalculator(
        [](TMainZezaVoveulatorForm& form) {
            form.ErrorHandler = [](const std::exception& error) {
                TApplicationObject::HandleError(nullptr, error);
            };
            form.HelpRequest = [](int context) {
                const QFileInfo page(ProgramHelpPath + QStringLiteral("calculator.html"));
                QUrl url = QUrl::fromLocalFile(page.absoluteFilePath());
                url.setFragment(QStringLiteral("context-%1").arg(context));
                QDesktopServices::openUrl(url);
            };
        },
        [] { return CalcIniFileNameIn(ProgramConfigurationPath); });
}

// A module created owned by the application object into its global and freed from it.
template <typename TModule> TProgramBody::Step moduleStep(const char* name, TModule*& global) {
    return {name, [&global](QObject* owner, const QStringList&) { global = new TModule(owner); },
            [&global] {
                delete global;
                global = nullptr;
            }};
}

} // namespace

// The fixed creation order. Each module may use only the modules created before it; the
// main window comes last and so is the main window. The vendor, member, business, bid,
// registration, vendor auction, expense and session modules follow the briefcase container,
// in that order (masters before their details).
const std::vector<TProgramBody::Step>& TProgramBody::Steps() {
    static const std::vector<Step> steps{
        {"DataModule_Debug",
         [](QObject* owner, const QStringList& arguments) {
             DataModule_Debug = new TDataModule_Debug(owner, arguments);
         },
         [] {
             delete DataModule_Debug;
             DataModule_Debug = nullptr;
         }},
        moduleStep("DataModule_Database", DataModule_Database),
        moduleStep("DataModule_ApplicationStartup", DataModule_ApplicationStartup),
        moduleStep("DataModule_AUTOINCREMENT", DataModule_AUTOINCREMENT),
        moduleStep("DataModule_APPLICATIONNOTES", DataModule_APPLICATIONNOTES),
        moduleStep("DataModule_APPLICATIONFIELDS", DataModule_APPLICATIONFIELDS),
        moduleStep("DataModule_SYSUSE", DataModule_SYSUSE),
        moduleStep("DataModule_BRIEFCASECONTAINER", DataModule_BRIEFCASECONTAINER),
        moduleStep("DataModule_VENDOR", DataModule_VENDOR),
        moduleStep("DataModule_VENDORUSER", DataModule_VENDORUSER),
        moduleStep("DataModule_VENDORADDRESS", DataModule_VENDORADDRESS),
        moduleStep("DataModule_CUSTOMER", DataModule_CUSTOMER),
        moduleStep("DataModule_CUSTOMERUSER", DataModule_CUSTOMERUSER),
        moduleStep("DataModule_CUSTOMERUSERNAME", DataModule_CUSTOMERUSERNAME),
        moduleStep("DataModule_CUSTOMERADDRESS", DataModule_CUSTOMERADDRESS),
        moduleStep("DataModule_BUSINESS", DataModule_BUSINESS),
        moduleStep("DataModule_BUSINESSUSER", DataModule_BUSINESSUSER),
        moduleStep("DataModule_CUSTOMERAUCTION", DataModule_CUSTOMERAUCTION),
        moduleStep("DataModule_CUSTOMERAUCTIONDETAIL", DataModule_CUSTOMERAUCTIONDETAIL),
        moduleStep("DataModule_CUSTOMERAUCTIONUSER", DataModule_CUSTOMERAUCTIONUSER),
        moduleStep("DataModule_CUSTOMERORDER", DataModule_CUSTOMERORDER),
        moduleStep("DataModule_CUSTOMERORDERDETAIL", DataModule_CUSTOMERORDERDETAIL),
        moduleStep("DataModule_CUSTOMERORDERUSER", DataModule_CUSTOMERORDERUSER),
        moduleStep("DataModule_VENDORAUCTION", DataModule_VENDORAUCTION),
        moduleStep("DataModule_VENDORAUCTIONITEM", DataModule_VENDORAUCTIONITEM),
        moduleStep("DataModule_VENDORAUCTIONUSER", DataModule_VENDORAUCTIONUSER),
        moduleStep("DataModule_VENDOREXPENSE", DataModule_VENDOREXPENSE),
        moduleStep("DataModule_VENDOREXPENSEDETAIL", DataModule_VENDOREXPENSEDETAIL),
        moduleStep("DataModule_VENDOREXPENSEUSER", DataModule_VENDOREXPENSEUSER),
        moduleStep("DataModule_SESSION", DataModule_SESSION),
        moduleStep("DataModule_SESSIONPACKAGE", DataModule_SESSIONPACKAGE),
        moduleStep("ReportModule_Application", ReportModule_Application),
        {"Form_Main",
         [](QObject*, const QStringList&) {
             // The window sets Form_Main itself as its creation begins.
             auto* window = new TForm_Main();
             window->show();
         },
         [] { delete Form_Main; }},
    };
    return steps;
}

QStringList TProgramBody::CreationOrder() {
    QStringList names;
    for (const Step& step : Steps())
        names << QString::fromLatin1(step.name);
    return names;
}

TProgramBody::TProgramBody(QObject* owner, const QStringList& arguments) {
    RegisterPopupTools();
    try {
        for (const Step& step : Steps()) {
            step.create(owner, arguments);
            ++created_;
        }
    } catch (...) {
        // Free what exists, in reverse order, before the error goes on.
        while (created_ > 0)
            Steps()[--created_].release();
        throw;
    }
}

TProgramBody::~TProgramBody() {
    // A calculator still open is destroyed first, so its settings are written.
    CommonPopupDisplay::ReleaseCalculator();
    // The main window first, then the modules in the reverse order of their creation.
    while (created_ > 0)
        Steps()[--created_].release();
}

QWidget* TProgramBody::MainWindow() const {
    return Form_Main;
}

void TProgramBody::RaiseMainWindow() const {
    QWidget* window = MainWindow();
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

void RunShutdownSteps() {
    VersionInformation::ClearVersionInfo();
    ClearApplicationGlobal();
    TraceLabelStack().Clear();
}
