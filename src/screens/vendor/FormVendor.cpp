// The vendor screen's handlers: creation, first activation, close, navigator, address tabs,
// sorting by title, searches and the buttons of the expense and auction item screens.
#include "screens/vendor/FormVendor.h"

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
#include "records/auction/DataModuleVendorAuction.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenModuleClosing.h"
#include "screens/ScreenNavigator.h"
#include "screens/SubScreenShowing.h"
#include "screens/auction/FormVendorAuctionItem.h"
#include "screens/expense/FormVendorExpense.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Prefixed to every trace scope name in this file, so each trace entry reads as the class name
// followed by the handler's name.
const QString ClassLabel = QStringLiteral("TForm_Vendor.");
// Set on the screen and on its Help button, and used by BitBtn_HelpClick to build the page
// fragment, for example "context-1120".
constexpr int HelpContext = 1120;

// Returns the module given by ProgramVendorModule(). The code that tests whether the module exists
// (the deferred flag reset, the title callbacks and FormDestroy) uses the DataModule_VENDOR
// pointer instead.
TDataModule_VENDOR& vendors() {
    return ProgramVendorModule();
}

// Does nothing unless both the debug module and its box exist, so the buttons can call it without
// checking first.
void clearTraceWindow() {
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

} // namespace

// CreateControls runs outside the try, so FormDestroy runs only when FormCreate fails.
TForm_Vendor::TForm_Vendor(QWidget* parent) : QDialog(parent) {
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs after a failed constructor: the set-up is undone here, so the
        // screen's number and its open modules do not outlive it.
        FormDestroy();
        // The error is rethrown, so the creation never returns and the caller has no screen to
        // store in Form_Vendor.
        throw;
    }
}

// After a normal close closing_ is true, so FormDestroy only resets ActiveScreenCode here.
TForm_Vendor::~TForm_Vendor() {
    FormDestroy();
}

// ---- creation and activation ------------------------------------------------------------

void TForm_Vendor::FormCreate() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    // Resize events that arrive during set-up must not move controls before FormPositioning has
    // recorded the three base heights that FormResize grows from.
    resizeReady_ = false;
    // Set for the screen's lifetime; FormDestroy puts it back to 0.
    ActiveScreenCode = ScreenCodeVendor;
    setProperty("HelpContext", HelpContext);
    BitBtn_Help->setProperty("HelpContext", HelpContext);
    // Reads the placement that FormClose saved through WriteFormParameters.
    CommonFormPlacement::ReadFormParameters(this);

    wwDBGrid_Vendor->setTitleImages(pavilo::widgets::standardSortImages());
    // Insert and Delete keys do nothing on the user-field grid, so its rows can be edited but not
    // added or removed from the keyboard.
    wwDBGrid_VendorUserFields->setKeyInsertEnabled(false);
    wwDBGrid_VendorUserFields->setKeyDeleteEnabled(false);

    // Rows kept by a close that could not write its file are written before the modules
    // open afresh under this screen.
    WriteKeptScreenModules({DataModule_VENDORADDRESS, DataModule_VENDORUSER, DataModule_VENDOR});
    // The vendor module opens before its user and address modules, and FormClose closes them in
    // the reverse order.
    vendors().DataSetOpen();
    DataModule_VENDORUSER->DataSetOpen();
    DataModule_VENDORADDRESS->DataSetOpen();

    // Builds the address frame and the tab chain, which FormPositioning relies on when it places
    // TabControl_Address.
    DataSourceAssignment();

    BitBtn_Need_Define_1->setText(QStringLiteral("&Expense"));
    BitBtn_Need_Define_1->setToolTip(QStringLiteral("Navigate to the expense items screen"));
    BitBtn_Need_Define_2->setText(QStringLiteral("&Auction Item"));
    BitBtn_Need_Define_2->setToolTip(QStringLiteral("Navigate to the auction items screen"));
    // CreateControls hid both buttons; they appear only once their captions are set. The status
    // tip repeats the tooltip.
    for (QPushButton* b : {BitBtn_Need_Define_1, BitBtn_Need_Define_2}) {
        b->setStatusTip(b->toolTip());
        b->setVisible(true);
    }

    FormPositioning();
    // A first click on a title named exactly VNDR_KEY reverses the direction: SetIndx then builds
    // X-1VNDR_KEY.
    sortField_ = QStringLiteral("VNDR_KEY");
    sortDirection_ = 1;

    // Handlers bound in the design.
    connect(BitBtn_Close, &QPushButton::clicked, this, &TForm_Vendor::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_Vendor::BitBtn_HelpClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TForm_Vendor::BitBtn_ClearDebugWindowClick);
    connect(BitBtn_Need_Define_1, &QPushButton::clicked, this,
            &TForm_Vendor::BitBtn_Need_Define_1Click);
    connect(BitBtn_Need_Define_2, &QPushButton::clicked, this,
            &TForm_Vendor::BitBtn_Need_Define_2Click);
    connect(TabControl_Address, &QTabWidget::currentChanged, this,
            &TForm_Vendor::TabControl_AddressChange);
    // BeforeAction raises the module's navigator flag, and OnClick (or the deferred reset) lowers
    // it again.
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    wwDBGrid_Vendor->OnTitleButtonClick = [this](pw::DBGrid&, const QString& field) {
        wwDBGrid_VendorTitleButtonClick(field);
    };
    // The font is ignored; only the title colour is computed.
    wwDBGrid_Vendor->OnCalcTitleAttributes = [this](pw::DBGrid&, const QString& field, QFont&,
                                                    QColor& color) {
        wwDBGrid_VendorCalcTitleAttributes(field, color);
    };
    wwDBGrid_Vendor->OnCalcTitleImage = [this](pw::DBGrid&, const QString& field) {
        return wwDBGrid_VendorCalcTitleImage(field);
    };
    // All four searches share one handler. Only a search that matched clears the text of the other
    // three.
    for (pw::IncrementalSearch* box :
         {wwIncrementalSearch_VendorId, wwIncrementalSearch_BusinessName,
          wwIncrementalSearch_VendorNameLast, wwIncrementalSearch_VendorNameFirst})
        box->OnAfterSearch = [this](pw::IncrementalSearch& found, bool matched) {
            if (matched)
                wwIncrementalSearch_AfterSearch(found);
        };

    // From here on, resizes move controls. FormResize is called directly so the layout matches the
    // current height even if no resize event follows.
    resizeReady_ = true;
    // The clear button is shown only while the trace window is shown.
    BitBtn_ClearDebugWindow->setVisible(Trace::WindowShown());
    FormResize();
}

bool TForm_Vendor::event(QEvent* event) {
    // Tag stays 0 until the first activation, so the bindings are completed once however many
    // activations follow.
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    const bool handled = QDialog::event(event);
    // The titles' colour and sort image depend on this screen being the active one.
    if (event->type() == QEvent::ActivationChange && wwDBGrid_Vendor)
        wwDBGrid_Vendor->refreshTitles();
    return handled;
}

void TForm_Vendor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Offscreen and on some desktops a shown window is never activated; the bindings are
    // completed at the first showing all the same.
    if (Tag == 0)
        FormActivate();
}

void TForm_Vendor::FormActivate() {
    if (Tag != 0)
        return;
    // Tag is set before any work is done, so the second caller (event or showEvent) returns at
    // once.
    Tag = 1;
    Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    TDataModule_VENDOR& module = vendors();
    // The table's state chooses the navigator buttons and the status message.
    const pd::DataSetState state = module.ClientDataSet_Vendor.state();
    if (DataModule_Database) {
        DataModule_Database->CommonSetNavigatorButtons(DBNavigator1, state, 0);
        DataModule_Database->CommonSetfcStatusMessage(TFrame_ApplicationStatusBar1, state);
    }
    TFrame_ApplicationStatusBar1->Panel_Status_MainText->setText(windowTitle() +
                                                                 QStringLiteral(" Information"));
    // Each field name is set on the edit and also stored as the dynamic property dataField.
    const QList<std::pair<pw::DBEdit*, const char*>> edits{
        {DBEdit_BusinessName, "vndr_business_name"},
        {DBEdit_LastName, "vndr_last_name"},
        {DBEdit_FirstName, "vndr_first_name"}};
    for (const auto& [edit, field] : edits) {
        edit->setDataField(QString::fromLatin1(field));
        edit->setProperty("dataField", QString::fromLatin1(field));
    }
    wwDBRichEdit_Note->setDataField(QStringLiteral("vndr_blob"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("vndr_blob"));
    module.FormButtonEvaluation();
    // The list has focus when the screen opens.
    wwDBGrid_Vendor->setFocus(Qt::OtherFocusReason);
}

void TForm_Vendor::resizeEvent(QResizeEvent* event) {
    // The base runs first, so FormResize reads the new height. The trace label shows resizeReady_
    // as 1 or 0.
    QDialog::resizeEvent(event);
    Trace::Scope trace(QStringLiteral("TForm_Vendor.FormResize ################################ ") +
                       (resizeReady_ ? QStringLiteral("1") : QStringLiteral("0")));
    FormResize();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_Vendor::reject() {
    // A close under way (one of its boxes is open) is not started again.
    if (closing_)
        return;
    // A refused close leaves closing_ false and the screen open.
    if (!FormCloseQuery())
        return;
    // Set before FormClose, so a reject that arrives while one of its boxes is open returns at
    // once, and FormDestroy later skips closing the modules.
    closing_ = true;
    try {
        FormClose();
    } catch (...) {
        // A failed close leaves the screen as it was: it can be closed again.
        closing_ = false;
        throw;
    }
    // The dialog hides only after FormClose has returned without an error.
    QDialog::reject();
}

bool TForm_Vendor::FormCloseQuery() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCloseQuery"));
    // Text still being typed reaches the vendor before the question.
    pw::settlePendingInput(this);
    return vendors().EvaluateFormClose();
}

void TForm_Vendor::FormClose() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    // Address, user, then vendor: the reverse of the order in which FormCreate opened them.
    CloseScreenModules({DataModule_VENDORADDRESS, DataModule_VENDORUSER, &vendors()});
    CommonFormPlacement::WriteFormParameters(this);
}

void TForm_Vendor::FormDestroy() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormDestroy"));
    // A screen that never closed (its creation failed) leaves no module open behind it.
    if (!closing_) {
        // Same order as FormClose. Each close is caught on its own, so one failure does not stop
        // the others and nothing escapes the destructor.
        for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
                 DataModule_VENDORADDRESS, DataModule_VENDORUSER, DataModule_VENDOR}) {
            try {
                if (module && module->ClientDataSet().active())
                    module->DataSetClose();
            } catch (...) {
            }
        }
    }
    // Reset on every path, whether or not the screen closed.
    ActiveScreenCode = 0;
}

// ---- navigator and address tabs ----------------------------------------------------------

void TForm_Vendor::DBNavigator1BeforeAction() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    vendors().NavigatorActionFlag = true;
    // A refused or failed action never reaches OnClick; the flag must not outlive it.
    QTimer::singleShot(0, this, [] {
        if (DataModule_VENDOR)
            DataModule_VENDOR->NavigatorActionFlag = false;
    });
}

void TForm_Vendor::DBNavigator1Click() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1Click"));
    vendors().NavigatorActionFlag = false;
    // After an action, focus goes to the control bound to vndr_business_name, if one is found.
    if (QWidget* control = FindFieldControl(this, QStringLiteral("vndr_business_name")))
        control->setFocus(Qt::OtherFocusReason);
}

void TForm_Vendor::TabControl_AddressChange(int index) {
    Trace::Scope trace(ClassLabel + QStringLiteral("TabControl_AddressChange"));
    // The tab index is passed to NavigateRecord as it is.
    if (DataModule_VENDORADDRESS)
        DataModule_VENDORADDRESS->NavigateRecord(index);
}

// ---- sorting and searching ---------------------------------------------------------------

void TForm_Vendor::wwDBGrid_VendorTitleButtonClick(const QString& fieldName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("wwDBGrid_VendorTitleButtonClick"));
    Trace::Write(QStringLiteral("Clicked field = ") + fieldName);
    SetIndx(fieldName);
}

// Field names compare exactly; the index is found whatever the case of its name.
void TForm_Vendor::SetIndx(const QString& fieldName) {
    Trace::Scope trace(ClassLabel + QStringLiteral("SetIndx"));
    // A new field keeps the current direction, and the same field flips it. Example: sort VNDR_KEY
    // with direction 1; clicking vndr_last_name gives X1vndr_last_name, and clicking it again
    // gives X-1vndr_last_name.
    if (fieldName != sortField_)
        sortField_ = fieldName;
    else
        sortDirection_ = -sortDirection_;
    const QString index = QStringLiteral("X") + QString::number(sortDirection_) + sortField_;
    Trace::Write(QStringLiteral("TmpIndexNameStr = ") + index);
    pd::ClientDataSet& data = vendors().ClientDataSet_Vendor;
    // The index is set only when its name differs from the current one.
    if (index != data.indexName())
        data.setIndexName(index);
    // Redraws the titles so the sort image follows the new index.
    wwDBGrid_Vendor->refreshTitles();
}

bool TForm_Vendor::VendorEditing() const {
    // A missing module counts as inactive, so it is not editing.
    const pd::DataSetState state = DataModule_VENDOR
                                       ? DataModule_VENDOR->ClientDataSet_Vendor.state()
                                       : pd::DataSetState::dsInactive;
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

void TForm_Vendor::wwDBGrid_VendorCalcTitleAttributes(const QString&, QColor& color) const {
    // While the screen is inactive, the grid's own colour stands.
    if (!isActiveWindow())
        return;
    // White while a vendor is being edited or inserted, black otherwise.
    color = VendorEditing() ? QColor(Qt::white) : QColor(Qt::black);
}

int TForm_Vendor::wwDBGrid_VendorCalcTitleImage(const QString& fieldName) const {
    // -1 gives no image: the screen is inactive or the module is absent.
    if (!isActiveWindow() || !DataModule_VENDOR)
        return -1;
    return PartyScreenDesign::sortImage(DataModule_VENDOR->ClientDataSet_Vendor.indexName(),
                                        fieldName, VendorEditing());
}

void TForm_Vendor::wwIncrementalSearch_AfterSearch(pw::IncrementalSearch& search) {
    AlterIncrementalSearch::ClearOtherSearches(this, &search);
}

// ---- buttons -----------------------------------------------------------------------------

void TForm_Vendor::BitBtn_Need_Define_1Click() {
    // The trace window is cleared before the sub-screen opens. The braces end the trace scope
    // before the log is saved after it closes.
    clearTraceWindow();
    {
        Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_Need_Define_1Click"));
        // Shows the expense screen modally, through the Form_VendorExpense global.
        ShowSubScreenModally<TForm_VendorExpense>(this, Form_VendorExpense);
    }
    // Saved only when the debug module exists.
    if (DataModule_Debug)
        DataModule_Debug->SaveTraceLog(QStringLiteral("Vendor Form Debug Log File.txt"));
}

void TForm_Vendor::BitBtn_Need_Define_2Click() {
    clearTraceWindow();
    {
        Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_Need_Define_2Click"));
        ShowSubScreenModally<TForm_VendorAuctionItem>(this, Form_VendorAuctionItem);
    }
    if (DataModule_Debug)
        DataModule_Debug->SaveTraceLog(QStringLiteral("Vendor Form Debug Log File.txt"));
}

void TForm_Vendor::BitBtn_ClearDebugWindowClick() {
    clearTraceWindow();
}

void TForm_Vendor::BitBtn_HelpClick() {
    // ProgramHelpPath is joined without a separator, so it must end with one.
    QUrl page = QUrl::fromLocalFile(ProgramHelpPath + QStringLiteral("index.html"));
    page.setFragment(QStringLiteral("context-%1").arg(HelpContext));
    QDesktopServices::openUrl(page);
}
