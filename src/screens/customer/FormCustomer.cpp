// The member screen's handlers: creation, first activation, close, navigator, address tabs,
// sorting by title, searches and the detail-screen buttons.
#include "screens/customer/FormCustomer.h"

#include "common/AlterIncrementalSearch.h"
#include "common/CommonFormPlacement.h"
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/PendingInput.h"
#include "platform/widgets/SortImages.h"
#include "program/ProgramFolders.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/customer/MemberSearchBoxes.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenModuleClosing.h"
#include "screens/ScreenNavigator.h"
#include "screens/SubScreenShowing.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "screens/registration/FormCustomerRegistration.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Prefix for every trace scope label in this file; each handler appends its own name to it.
const QString ClassLabel = QStringLiteral("TForm_Customer.");
// Help context number set on the screen and on the Help button; BitBtn_HelpClick also uses it as
// the page fragment, giving "context-1100".
constexpr int HelpContext = 1100;

// Throws a DataSetError when the global member module is null, so a handler that needs the module
// fails with a named error instead of dereferencing null.
TDataModule_CUSTOMER& members() {
    if (!DataModule_CUSTOMER)
        throw pd::DataSetError(QStringLiteral("The member module does not exist"));
    return *DataModule_CUSTOMER;
}

} // namespace

// CreateControls builds every widget first, so FormCreate can bind and connect them without
// checking that they exist.
TForm_Customer::TForm_Customer(QWidget* parent) : QDialog(parent) {
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs after a failed constructor: the set-up is undone here, so the
        // screen's number and its open modules do not outlive it.
        FormDestroy();
        throw;
    }
}

// After a normal close closing_ is true, so FormDestroy only resets ActiveScreenCode here; after
// no close it also closes any module still active.
TForm_Customer::~TForm_Customer() {
    FormDestroy();
}

// ---- creation and activation ------------------------------------------------------------

void TForm_Customer::FormCreate() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    // The word for a member comes from the key's label ("Member Id" gives "Member").
    const QString word = SearchBoxes().ApplyMemberWord(GroupBox_CustomerList);
    // The design title is already "Customer", so only a different word replaces it; FormActivate
    // later builds the status text from this title.
    if (word != QLatin1String("Customer"))
        setWindowTitle(word);
    // While false, FormResize returns at once, so resize events during set-up do nothing until
    // FormPositioning has stored the heights FormResize scales from.
    resizeReady_ = false;
    // The global screen code stays set while this screen lives and is cleared to 0 in FormDestroy.
    ActiveScreenCode = ScreenCodeCustomer;
    setProperty("HelpContext", HelpContext);
    BitBtn_Help->setProperty("HelpContext", HelpContext);
    // Restores the saved placement; FormClose writes it back with WriteFormParameters.
    CommonFormPlacement::ReadFormParameters(this);

    wwDBGrid_Customer->setTitleImages(pavilo::widgets::standardSortImages());
    // The user-field grids ignore the insert and delete keys, so their rows come only from the
    // modules.
    wwDBGrid_CustomerUserFields->setKeyInsertEnabled(false);
    wwDBGrid_CustomerUserFields->setKeyDeleteEnabled(false);
    wwDBGrid_CustomerUserNameFields->setKeyInsertEnabled(false);
    wwDBGrid_CustomerUserNameFields->setKeyDeleteEnabled(false);

    // Rows kept by a close that could not write its file are written before the modules
    // open afresh under this screen.
    WriteKeptScreenModules({DataModule_CUSTOMERADDRESS, DataModule_CUSTOMERUSER,
                            DataModule_CUSTOMERUSERNAME, DataModule_CUSTOMER});
    // The member table opens first through members(), which throws if that module is missing; the
    // user, user-name and address modules are then dereferenced without a null check.
    members().DataSetOpen();
    DataModule_CUSTOMERUSER->DataSetOpen();
    DataModule_CUSTOMERUSERNAME->DataSetOpen();
    DataModule_CUSTOMERADDRESS->DataSetOpen();

    // The design creates these two buttons blank, hidden and disabled; their captions and tips are
    // given here, and they are made visible without changing the enabled state.
    BitBtn_Need_Define_1->setText(QStringLiteral("&Register"));
    BitBtn_Need_Define_1->setToolTip(QStringLiteral("Navigate to the registration screen (Alt-r)"));
    BitBtn_Need_Define_2->setText(QStringLiteral("&Auction"));
    BitBtn_Need_Define_2->setToolTip(
        QStringLiteral("Navigate to the auction items bid screen (Alt-a)"));
    for (QPushButton* b : {BitBtn_Need_Define_1, BitBtn_Need_Define_2}) {
        // The status bar tip repeats the tool tip.
        b->setStatusTip(b->toolTip());
        b->setVisible(true);
    }

    // FormPositioning reads the grid's column widths, so it follows the binding of the grid to its
    // data source.
    DataSourceAssignment();
    FormPositioning();
    // Initial sort is the key ascending; SetIndx flips the direction only when the same title is
    // clicked again, so a first click on CSTMR_KEY gives direction -1.
    sortField_ = QStringLiteral("CSTMR_KEY");
    sortDirection_ = 1;

    // Handlers bound in the design.
    connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_Customer::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_Customer::BitBtn_HelpClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TForm_Customer::BitBtn_ClearDebugWindowClick);
    connect(BitBtn_Need_Define_1, &QPushButton::clicked, this,
            &TForm_Customer::BitBtn_Need_Define_1Click);
    connect(BitBtn_Need_Define_2, &QPushButton::clicked, this,
            &TForm_Customer::BitBtn_Need_Define_2Click);
    connect(TabControl_Address, &QTabWidget::currentChanged, this,
            &TForm_Customer::TabControl_AddressChange);
    // The navigator and grid callbacks drop the sender arguments, and the title colour callback
    // ignores the font.
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    wwDBGrid_Customer->OnTitleButtonClick = [this](pw::DBGrid&, const QString& field) {
        wwDBGrid_CustomerTitleButtonClick(field);
    };
    wwDBGrid_Customer->OnCalcTitleAttributes = [this](pw::DBGrid&, const QString& field, QFont&,
                                                      QColor& color) {
        wwDBGrid_CustomerCalcTitleAttributes(field, color);
    };
    wwDBGrid_Customer->OnCalcTitleImage = [this](pw::DBGrid&, const QString& field) {
        return wwDBGrid_CustomerCalcTitleImage(field);
    };
    // Only a search that matched calls AfterSearch, which empties the other three boxes; a search
    // that found nothing leaves them as they are.
    for (pw::IncrementalSearch* box :
         {wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
          wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst})
        box->OnAfterSearch = [this](pw::IncrementalSearch& found, bool matched) {
            if (matched)
                wwIncrementalSearch_AfterSearch(found);
        };

    // Layout is now in place; one FormResize call fits the boxes to the current height, which a
    // restored placement may have enlarged.
    resizeReady_ = true;
    // The clear button is shown only while the trace window is shown.
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
    FormResize();
}

// Tag 0 means the screen has not been activated yet; whichever comes first, this activation or
// showEvent, runs FormActivate, and it sets Tag so the work runs once.
bool TForm_Customer::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    // The titles are refreshed after the base handling of an activation change, so their colour
    // and image are recomputed each time the screen gains or loses activation.
    const bool handled = QDialog::event(event);
    // The titles' colour and sort image depend on this screen being the active one: a box
    // that took the activation for a while (a refused delete) must not leave them blank.
    if (event->type() == QEvent::ActivationChange && wwDBGrid_Customer)
        wwDBGrid_Customer->refreshTitles();
    return handled;
}

void TForm_Customer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Offscreen and on some desktops a shown window is never activated; the bindings are
    // completed at the first showing all the same.
    if (Tag == 0)
        FormActivate();
}

// Completes the bindings once per screen. A later activation or showing finds Tag set and returns.
void TForm_Customer::FormActivate() {
    if (Tag != 0)
        return;
    // Tag is set before any work, so a failure further down is not retried at the next activation.
    Tag = 1;
    Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    TDataModule_CUSTOMER& module = members();
    // With the title "Customer" this shows "Customer Information"; a member word from FormCreate
    // changes it accordingly.
    TFrame_ApplicationStatusBar1->Panel_Status_MainText->setText(windowTitle() +
                                                                 QStringLiteral(" Information"));
    // The navigator buttons and the status message follow the current state of the member table;
    // both are skipped when there is no database module.
    const pd::DataSetState state = module.ClientDataSet_Customer.state();
    if (DataModule_Database) {
        DataModule_Database->CommonSetNavigatorButtons(DBNavigator1, state, 0);
        DataModule_Database->CommonSetfcStatusMessage(TFrame_ApplicationStatusBar1, state);
    }
    const QList<std::pair<pw::DBEdit*, const char*>> edits{
        {DBEdit_BusinessName, "cstmr_business_name"},
        {DBEdit_LastName, "cstmr_last_name"},
        {DBEdit_FirstName, "cstmr_first_name"}};
    // Each edit is bound to its field and also carries the field name as a dynamic "dataField"
    // property.
    for (const auto& [edit, field] : edits) {
        edit->setDataField(QString::fromLatin1(field));
        edit->setProperty("dataField", QString::fromLatin1(field));
    }
    wwDBRichEdit_Note->setDataField(QStringLiteral("cstmr_blob"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("cstmr_blob"));
    module.FormButtonEvaluation();
    wwDBGrid_Customer->setFocus(Qt::OtherFocusReason);
}

// Every resize runs FormResize, which does nothing until FormCreate has set resizeReady_.
void TForm_Customer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Trace::Scope trace(ClassLabel + QStringLiteral("FormResize"));
    FormResize();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_Customer::reject() {
    // A close under way (one of its boxes is open) is not started again.
    if (closing_)
        return;
    // A refused close leaves the screen open and closing_ unchanged.
    if (!FormCloseQuery())
        return;
    // Set before FormClose, so a reentrant reject returns at once and FormDestroy does not close
    // the modules a second time.
    closing_ = true;
    try {
        FormClose();
    } catch (...) {
        // A failed close leaves the screen as it was: it can be closed again.
        closing_ = false;
        throw;
    }
    // The dialog is hidden only after the modules have closed and the placement has been written.
    QDialog::reject();
}

bool TForm_Customer::FormCloseQuery() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCloseQuery"));
    // Text still being typed reaches the member before the question.
    pw::settlePendingInput(this);
    // The member module decides whether the close may go on.
    return members().EvaluateFormClose();
}

void TForm_Customer::FormClose() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    // The detail modules are closed before the member module; members() throws here if the member
    // module is gone.
    CloseScreenModules({DataModule_CUSTOMERADDRESS, DataModule_CUSTOMERUSER,
                        DataModule_CUSTOMERUSERNAME, &members()});
    // The placement is written only when CloseScreenModules returned without throwing.
    CommonFormPlacement::WriteFormParameters(this);
}

void TForm_Customer::FormDestroy() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormDestroy"));
    // A screen that never closed (its creation failed) leaves no module open behind it.
    if (!closing_) {
        // Every active module is closed on its own, and each failure is swallowed, so one module's
        // error neither stops the others nor escapes the destructor.
        for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
                 DataModule_CUSTOMERADDRESS, DataModule_CUSTOMERUSER, DataModule_CUSTOMERUSERNAME,
                 DataModule_CUSTOMER}) {
            try {
                if (module && module->ClientDataSet().active())
                    module->DataSetClose();
            } catch (...) {
            }
        }
    }
    // The screen code is cleared on every path, closed or not.
    ActiveScreenCode = 0;
}

// ---- navigator and address tabs ----------------------------------------------------------

void TForm_Customer::DBNavigator1BeforeAction() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    // The flag is raised before the navigator acts. OnClick lowers it; otherwise the zero-delay
    // timer lowers it on the next pass of the event loop.
    members().NavigatorActionFlag = true;
    // A refused or failed action never reaches OnClick; the flag must not outlive it.
    QTimer::singleShot(0, this, [] {
        if (DataModule_CUSTOMER)
            DataModule_CUSTOMER->NavigatorActionFlag = false;
    });
}

void TForm_Customer::DBNavigator1Click() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1Click"));
    members().NavigatorActionFlag = false;
    // After a navigator action, focus goes to the control found for "cstmr_business_name", if
    // there is one.
    if (QWidget* control = FindFieldControl(this, QStringLiteral("cstmr_business_name")))
        control->setFocus(Qt::OtherFocusReason);
}

void TForm_Customer::TabControl_AddressChange(int index) {
    Trace::Scope trace(ClassLabel + QStringLiteral("TabControl_AddressChange"));
    // The tab index is handed to the address module's NavigateRecord; nothing happens when that
    // module is missing.
    if (DataModule_CUSTOMERADDRESS)
        DataModule_CUSTOMERADDRESS->NavigateRecord(index);
}

// ---- sorting and searching ---------------------------------------------------------------

void TForm_Customer::wwDBGrid_CustomerTitleButtonClick(const QString& fieldName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("wwDBGrid_CustomerTitleButtonClick"));
    SetIndx(fieldName);
}

// Builds the index name as "X", then the direction, then the upper-case field. A first click on
// "cstmr_last_name" with direction 1 gives "X1CSTMR_LAST_NAME", and a second click gives
// "X-1CSTMR_LAST_NAME". Switching to another field keeps the current direction.
void TForm_Customer::SetIndx(const QString& fieldName) {
    Trace::Scope trace(QStringLiteral("TForm_Verdanta.SetIndx"));
    const QString field = fieldName.toUpper();
    if (field != sortField_)
        sortField_ = field;
    else
        sortDirection_ = -sortDirection_;
    const QString index = QStringLiteral("X") + QString::number(sortDirection_) + sortField_;
    pd::ClientDataSet& data = members().ClientDataSet_Customer;
    // The index is set only when the name differs from the current one.
    if (index != data.indexName())
        data.setIndexName(index);
    // The titles are redrawn so the sort image follows the new index.
    wwDBGrid_Customer->refreshTitles();
}

bool TForm_Customer::MemberEditing() const {
    // A missing member module counts as inactive, so the result is not editing.
    const pd::DataSetState state = DataModule_CUSTOMER
                                       ? DataModule_CUSTOMER->ClientDataSet_Customer.state()
                                       : pd::DataSetState::dsInactive;
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

void TForm_Customer::wwDBGrid_CustomerCalcTitleAttributes(const QString&, QColor& color) const {
    // While the screen is not active the colour is left as the grid passed it; otherwise titles
    // are white while editing and black when not.
    if (!isActiveWindow())
        return;
    color = MemberEditing() ? QColor(Qt::white) : QColor(Qt::black);
}

int TForm_Customer::wwDBGrid_CustomerCalcTitleImage(const QString& fieldName) const {
    // -1 means no title image, used when the screen is inactive or the member module is missing;
    // otherwise the image is chosen from the index name, the field and the editing state.
    if (!isActiveWindow() || !DataModule_CUSTOMER)
        return -1;
    return PartyScreenDesign::sortImage(DataModule_CUSTOMER->ClientDataSet_Customer.indexName(),
                                        fieldName.toUpper(), MemberEditing());
}

void TForm_Customer::wwIncrementalSearch_AfterSearch(pw::IncrementalSearch& search) {
    // Empties every search box except the one that matched.
    AlterIncrementalSearch::ClearOtherSearches(this, &search);
}

// ---- buttons -----------------------------------------------------------------------------

void TForm_Customer::BitBtn_Need_Define_1Click() {
    // The debug box is emptied before the registration screen opens, so it shows only this visit.
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
    {
        Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_Need_Define_1Click"));
        // The global is set only once the creation has returned, and emptied after release.
        auto screen = std::make_unique<TForm_CustomerRegistration>(this);
        Form_CustomerRegistration = screen.get();
        // The guard empties the global on every exit, a throw from ExecScreen included.
        const auto release = qScopeGuard([] { Form_CustomerRegistration = nullptr; });
        ExecScreen(*screen);
        // On the normal path the screen is deleted while the global still points at it, and the
        // guard then empties the global. On a throw the guard runs first and unique_ptr deletes
        // the screen afterwards.
        screen.reset();
    }
    if (DataModule_Debug)
        DataModule_Debug->SaveTraceLog(QStringLiteral("Order Form Debug Log File.txt"));
}

void TForm_Customer::BitBtn_Need_Define_2Click() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
    {
        Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_Need_Define_2Click"));
        ShowSubScreenModally<TForm_CustomerAuctionItem>(this, Form_CustomerAuctionItem);
        // Focus returns to the member number search only when it holds text.
        if (!wwIncrementalSearch_CustomerId->text().trimmed().isEmpty())
            wwIncrementalSearch_CustomerId->setFocus(Qt::OtherFocusReason);
    }
    if (DataModule_Debug)
        DataModule_Debug->SaveTraceLog(QStringLiteral("Order Form Debug Log File.txt"));
}

void TForm_Customer::BitBtn_ClearDebugWindowClick() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

void TForm_Customer::BitBtn_HelpClick() {
    // Opens the local help page at its context anchor, for example "index.html#context-1100" under
    // ProgramHelpPath.
    QUrl page = QUrl::fromLocalFile(ProgramHelpPath + QStringLiteral("index.html"));
    page.setFragment(QStringLiteral("context-%1").arg(HelpContext));
    QDesktopServices::openUrl(page);
}
