/*
 * Maps the names of the main window's actions to functions that open their screens.
 * ScreenOpenerFor looks a name up in a static hash built on the first call. For a name with no
 * entry, such as exit, help contents or any unknown name, it returns an empty function, so the
 * caller must test the result before calling it. Every opener goes through RunModalScreen, which
 * sets the screen's global, runs the screen modally and empties the global again; the preferences,
 * backup and restore openers first empty the trace window. ShowDemonstrationNotice differs from
 * the others: it schedules its screen on a timer rather than opening it at once.
 */
#include "shell/MainFormScreens.h"

#include "maintenance/FormBackupAndRestore.h"
#include "records/applicationfields/DataModuleApplicationFields.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/vendor/DataModuleVendor.h"
#include "reports/labels/FormReportSelectMailingLabels.h"
#include "reports/labels/FormReportSelectNameTags.h"
#include "reports/lists/FormReportSelectCustomerAuctionBidList.h"
#include "reports/lists/FormReportSelectCustomerCompetitorList.h"
#include "reports/lists/FormReportSelectCustomerRegistrationCountList.h"
#include "reports/lists/FormReportSelectCustomerRegistrationList.h"
#include "reports/lists/FormReportSelectVendorAuctionItemList.h"
#include "reports/lists/FormReportSelectVendorExpenseList.h"
#include "reports/lists/FormReportSelectVendorPercentReturnList.h"
#include "screens/customer/FormCustomer.h"
#include "screens/preferences/FormPreferences.h"
#include "screens/vendor/FormVendor.h"
#include "shell/AboutForm.h"
#include "shell/DemonstrationForm.h"
#include "shell/ModalScreen.h"
#include "shell/update/FormCheckForUpdate.h"
#include "trace/DataModuleDebug.h"
#include "trace/ZrvDebugBox.h"

#include <QHash>
#include <QTimer>

namespace {

// Both pointers are tested, so clearing is skipped rather than dereferencing null when the debug
// module or its box does not exist.
void ClearTraceWindow() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

// The backup screen set to back up (0) or to restore (1).
void RunBackupAndRestore(int opType) {
    // The trace window is emptied before the screen is created, so afterwards it holds only what
    // this backup or restore run writes.
    ClearTraceWindow();
    // TScreen is given explicitly because a lambda cannot deduce the std::function parameter;
    // TGlobal is deduced from the global. The prepare step runs after construction and before the
    // screen is shown, so the screen opens already set to the captured opType (0 backup, 1
    // restore).
    RunModalScreen<TForm_BackupAndRestore>(
        Form_BackupAndRestore, ScreenDisposal::Free,
        [opType](TForm_BackupAndRestore& screen) { screen.SetOperation(opType); });
}

} // namespace

// Each entry opens one screen. A screen joins the program by its line here:
//   {"Action_FormCustomer",
//    [] { RunModalScreen<TForm_Customer>(Form_Customer, ScreenDisposal::Release); }},
// the member and vendor screens released, the others freed (ScreenDisposal::Free); the
// restore action's line runs the backup screen set to restore (the main window runs the
// store choice again afterwards).
ScreenOpener ScreenOpenerFor(const QString& actionName) {
    // The hash is built once, on the first call. Each key must equal an action's object name in
    // MainActionTable exactly; a key that is misspelled leaves that action with no opener.
    static const QHash<QString, ScreenOpener> openers{
        {QStringLiteral("Action_FormCustomer"),
         [] { RunModalScreen<TForm_Customer>(Form_Customer, ScreenDisposal::Release); }},
        {QStringLiteral("Action_FormVendor"),
         [] { RunModalScreen<TForm_Vendor>(Form_Vendor, ScreenDisposal::Release); }},
        {QStringLiteral("Action_FormPreferences"),
         [] {
             ClearTraceWindow();
             // Freed means deleted as soon as the modal run returns or throws.
             RunModalScreen<TForm_Preferences>(Form_Preferences, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportMailingLabels"),
         [] {
             RunModalScreen<TForm_ReportSelectMailingLabels>(Form_ReportSelectMailingLabels,
                                                             ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportNameTags"),
         [] {
             RunModalScreen<TForm_ReportSelectNameTags>(Form_ReportSelectNameTags,
                                                        ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportAuctionBidList"),
         [] {
             RunModalScreen<TForm_ReportSelectCustomerAuctionBidList>(
                 Form_ReportSelectCustomerAuctionBidList, ScreenDisposal::Free);
         }},
        // The main window keeps this action disabled.
        {QStringLiteral("Action_ReportCompetitorList"),
         [] {
             RunModalScreen<TForm_ReportSelectCustomerCompetitorList>(
                 Form_ReportSelectCustomerCompetitorList, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportRegistrationCountList"),
         [] {
             RunModalScreen<TForm_ReportSelectCustomerRegistrationCountList>(
                 Form_ReportSelectCustomerRegistrationCountList, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportRegistrationList"),
         [] {
             RunModalScreen<TForm_ReportSelectCustomerRegistrationList>(
                 Form_ReportSelectCustomerRegistrationList, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportAuctionItemList"),
         [] {
             RunModalScreen<TForm_ReportSelectVendorAuctionItemList>(
                 Form_ReportSelectVendorAuctionItemList, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportAuctionPercentReturnList"),
         [] {
             RunModalScreen<TForm_ReportSelectVendorPercentReturnList>(
                 Form_ReportSelectVendorPercentReturnList, ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_ReportExpenseList"),
         [] {
             RunModalScreen<TForm_ReportSelectVendorExpenseList>(Form_ReportSelectVendorExpenseList,
                                                                 ScreenDisposal::Free);
         }},
        {QStringLiteral("Action_FormBackup"), [] { RunBackupAndRestore(0); }},
        {QStringLiteral("Action_FormRestore"), [] { RunBackupAndRestore(1); }},
        {QStringLiteral("Action_CheckForUpdate"),
         [] { RunModalScreen<TForm_CheckForUpdate>(Form_CheckForUpdate, ScreenDisposal::Free); }},
        {QStringLiteral("Action_HelpAbout"),
         [] { RunModalScreen<TForm_About>(Form_About, ScreenDisposal::Free); }},
    };
    // QHash::value returns a default-constructed, and so empty, std::function for a missing key.
    // Calling an empty std::function throws std::bad_function_call.
    return openers.value(actionName);
}

// Returns at once, always with true, whether or not the notice will ever appear. The screen opens
// from the event loop after DemonstrationNoticeDelay. If the context object is destroyed first,
// the timed call is dropped.
bool ShowDemonstrationNotice(QObject* context) {
    QTimer::singleShot(DemonstrationNoticeDelay, context, [] {
        // The screen is created only when the timer fires, so Form_Demonstration stays null until
        // then and is emptied again once the screen closes.
        RunModalScreen<TForm_Demonstration>(Form_Demonstration, ScreenDisposal::Free);
    });
    return true;
}
