// The bid screen's handlers: creation, first activation, close, the Alt+P and Alt+X keys,
// navigator flag, line buttons, the two lookups with their refusals, payments and the receipt.
#include "screens/auction/FormCustomerAuctionItem.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/PendingInput.h"
#include "program/ScreenCodes.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "reports/modules/MemberReceipts.h"
#include "screens/ScreenModuleClosing.h"
#include "screens/ScreenNavigator.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Prefix for every trace scope name, e.g. "TForm_CustomerAuctionItem.FormCreate".
const QString ScreenLabel = QStringLiteral("TForm_CustomerAuctionItem.");
constexpr int HelpContext = 1220;
const QString SessionField = QStringLiteral("cstmr_actn_session");

// Throws DataSetError when the global module does not exist, so callers never dereference null.
// lineCopy and auctionItems guard their modules the same way.
TDataModule_CUSTOMERAUCTION& bids() {
    if (!DataModule_CUSTOMERAUCTION)
        throw pd::DataSetError(QStringLiteral("The bid transaction module does not exist"));
    return *DataModule_CUSTOMERAUCTION;
}

// Goes through bids(), so it throws in the same case.
pd::ClientDataSet& bidTable() {
    return bids().ClientDataSet_CustomerAuction;
}

// Returns the detail module's line copy, the table that the screen's line buttons add to and
// delete from.
pd::MemTable& lineCopy() {
    if (!DataModule_CUSTOMERAUCTIONDETAIL)
        throw pd::DataSetError(QStringLiteral("The bid line module does not exist"));
    return DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy;
}

TDataModule_VENDORAUCTIONITEM& auctionItems() {
    if (!DataModule_VENDORAUCTIONITEM)
        throw pd::DataSetError(QStringLiteral("The auction item module does not exist"));
    return *DataModule_VENDORAUCTIONITEM;
}

// True only in edit or insert state; browse and every other state give false.
bool editingOrInserting(const pd::DataSet& dataSet) {
    return dataSet.state() == pd::DataSetState::dsEdit ||
           dataSet.state() == pd::DataSetState::dsInsert;
}

// Describes the bid variant of the shared order screen: field prefix "cstmr_actn_", a line lookup
// on "proxy_item_no" showing 30 rows, and the amount column "proxy_bid".
OrderScreenLayout bidLayout() {
    OrderScreenLayout layout;
    layout.objectName = QStringLiteral("Form_CustomerAuctionItem");
    layout.caption = QStringLiteral("Auction Items Bid On");
    layout.fieldPrefix = QStringLiteral("cstmr_actn_");
    layout.lineComboName = QStringLiteral("wwDBLookupCombo_Item");
    layout.lineComboField = QStringLiteral("proxy_item_no");
    layout.lineComboRows = 30;
    layout.amountField = QStringLiteral("proxy_bid");
    layout.receiptCaption = QStringLiteral("&Receipt");
    layout.receiptHint = QStringLiteral("Receipt for the Transaction (Alt-r)");
    layout.entryLabelName = QStringLiteral("Label1");
    layout.modifiedLabelName = QStringLiteral("Label2");
    layout.helpHint = QStringLiteral("Help for this screen (Alt-h)");
    layout.closeHint = QStringLiteral("Close this screen (Esc)");
    layout.boxGap = 6;
    layout.helpContext = HelpContext;
    return layout;
}

} // namespace

TForm_CustomerAuctionItem::TForm_CustomerAuctionItem(QWidget* parent)
    : TOrderScreen(bidLayout(), parent), wwDBLookupCombo_Item(lineCombo_) {
    // Runs before FormCreate, which connects the two speed buttons' clicks.
    CreateSpeedButtons();
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs after a failed constructor: the opened modules close here.
        CloseModules();
        throw;
    }
}

// When closing_ is false, whatever is still open is closed here, with errors swallowed by
// CloseModules.
TForm_CustomerAuctionItem::~TForm_CustomerAuctionItem() {
    if (!closing_)
        CloseModules();
}

// ---- creation and activation ------------------------------------------------------------

void TForm_CustomerAuctionItem::FormCreate() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("FormCreate"));
    ActiveScreenCode = ScreenCodeCustomerAuctionItem;
    CommonFormPlacement::ReadFormParameters(this);
    // The user-field grid takes no insert or delete from the keyboard, and cancels an edit when
    // focus leaves it.
    wwDBGrid_OrderUserFields->setKeyInsertEnabled(false);
    wwDBGrid_OrderUserFields->setKeyDeleteEnabled(false);
    wwDBGrid_OrderUserFields->setCancelOnExit(true);
    // The payments have no mask: each takes an amount with no more decimals than it shows;
    // both totals follow each field change.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        pay->setPictureMask(QString());

    // Rows kept by an earlier failed close are written first, so the opens below start from the
    // files. If a file still cannot be written, the error reaches the constructor's catch, which
    // closes the modules and rethrows.
    WriteKeptScreenModules({DataModule_CUSTOMERAUCTION, DataModule_CUSTOMERAUCTIONDETAIL,
                            DataModule_CUSTOMERAUCTIONUSER, DataModule_VENDORAUCTIONITEM});
    bids().DataSetOpen();
    DataModule_CUSTOMERAUCTIONDETAIL->DataSetOpen();
    DataModule_CUSTOMERAUCTIONUSER->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    DataModule_SESSIONPACKAGE->DataSetOpen();
    auctionItems().DataSetOpen();

    DataSourceAssignment();
    FormPositioning();

    connect(CloseBtn, &QPushButton::clicked, this, &TForm_CustomerAuctionItem::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_CustomerAuctionItem::ShowHelp);
    connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_CustomerAuctionItem::BitBtn_AddClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this,
            &TForm_CustomerAuctionItem::BitBtn_DeleteClick);
    connect(BitBtn_Need_Define_1, &QPushButton::clicked, this,
            &TForm_CustomerAuctionItem::BitBtn_Need_Define_1Click);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this, &TOrderScreen::ClearTraceWindow);
    connect(BitBtn1, &QPushButton::clicked, this, &TOrderScreen::WriteBlankTraceLines);
    connect(SpeedButton_AltPforPost, &QToolButton::clicked, this,
            &TForm_CustomerAuctionItem::SpeedButton_AltPforPostClick);
    connect(SpeedButton_AltXforCancel, &QToolButton::clicked, this,
            &TForm_CustomerAuctionItem::SpeedButton_AltXforCancelClick);
    connect(DBNavigator1, &pw::DBNavigator::entered, this,
            &TForm_CustomerAuctionItem::DBNavigator1Enter);
    // NavigatorEnteredFlag is raised when the navigator is entered and lowered again on a
    // navigator click.
    LowerNavigatorMarkAfterEachAction(bids().NavigatorEnteredFlag);
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    // A refused drop-down becomes pd::Abort thrown out of the handler. The same pattern is used
    // for the item combo.
    wwDBLookupCombo_Session->OnDropDown = [this](pw::DBLookupCombo&) {
        if (!wwDBLookupCombo_SessionDropDown())
            throw pd::Abort();
    };
    wwDBLookupCombo_Session->OnCloseUp = [this](pw::DBLookupCombo&, bool modified) {
        wwDBLookupCombo_SessionCloseUp(modified);
    };
    wwDBLookupCombo_Item->OnDropDown = [this](pw::DBLookupCombo&) {
        if (!wwDBLookupCombo_ItemDropDown())
            throw pd::Abort();
    };
    wwDBLookupCombo_Item->OnCloseUp = [this](pw::DBLookupCombo&, bool modified) {
        wwDBLookupCombo_ItemCloseUp(modified);
    };
    // The pop-up tools, as the preferences screen offers them.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &TForm_CustomerAuctionItem::ShowPopupMenu);
    CommonPopupDisplay::BindPopupTools(this, ScreenLabel, NotePad1, Calculator1, Calendar1);

    // The clear-trace and blank-line buttons are visible only if the trace window is shown at
    // creation; this is not checked again later.
    const bool traceShown = Trace::WindowShown();
    BitBtn_ClearDebugWindow->setVisible(traceShown);
    BitBtn1->setVisible(traceShown);
}

void TForm_CustomerAuctionItem::FormActivate() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("FormActivate"));
    // The caption is set before the module settings, which may let a close run.
    ShowMemberInCaption(AddInformationToCaption());
    // A close among the messages the trace window lets run shuts the modules: stop there.
    TDataModule_CUSTOMERAUCTION& module = bids();
    module.SetCommonSettings(&module.ClientDataSet_CustomerAuction);
    if (closing_)
        return;
    // Focus goes to the order grid before the buttons are evaluated.
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
    module.FormButtonEvaluation();
    if (closing_)
        return;
    // The footer of the bid column shows the detail module's working sum as text.
    wwDBGrid_OrderItems->setColumnFooter(
        QStringLiteral("PROXY_BID"), DataModule_CUSTOMERAUCTIONDETAIL->GetWorkingAmountSumAsStr());
    // Auction items are filtered to the session of the current bid row.
    auctionItems().SessionBidFilter(bidTable().fieldByName(SessionField).asString());
    // Set only when activation ran to the end without a close starting.
    activated_ = !closing_;
}

QString TForm_CustomerAuctionItem::AddInformationToCaption() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("AddInformationToCaption"));
    return MemberCaption(QStringLiteral("Bidder"));
}

// ---- closing -----------------------------------------------------------------------------

bool TForm_CustomerAuctionItem::FormCloseQuery() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("FormCloseQuery"));
    SettleTyping();
    // The close goes on only when the bid module's query agrees.
    return bids().QueryForActiveRecord();
}

void TForm_CustomerAuctionItem::FormClose() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("FormClose"));
    // The close-up handlers are cleared first, so none of them runs while the tables below are
    // closing.
    wwDBLookupCombo_Item->OnCloseUp = nullptr;
    wwDBLookupCombo_Session->OnCloseUp = nullptr;
    try {
        // An unposted transaction is dropped with its item flags: its cancel rolls them back,
        // and the item table closes first, dropping whatever no post committed, before its
        // briefcase file is written.
        if (editingOrInserting(bidTable()))
            bids().CancelUnpostedEdit();
        auctionItems().DataSetClose();
        DataModule_SESSION->DataSetClose();
        DataModule_SESSIONPACKAGE->DataSetClose();
        // This step may ask the user to retry, once for each module whose file cannot be written.
        CloseScreenModules({DataModule_CUSTOMERAUCTION, DataModule_CUSTOMERAUCTIONUSER,
                            DataModule_CUSTOMERAUCTIONDETAIL});
        // The window placement is saved only when every close succeeded.
        CommonFormPlacement::WriteFormParameters(this);
    } catch (...) {
        // On any failure, whatever is still open is closed and a plain message is shown; the error
        // goes no further.
        CloseModules();
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

// Closes whatever is still open of the screen's modules, errors swallowed: after a failed
// creation or close nothing of the screen stays open behind it. The item table goes first,
// so that flags no post committed never reach its file.
void TForm_CustomerAuctionItem::CloseModules() {
    for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
             DataModule_VENDORAUCTIONITEM, DataModule_SESSION, DataModule_SESSIONPACKAGE,
             DataModule_CUSTOMERAUCTION, DataModule_CUSTOMERAUCTIONUSER,
             DataModule_CUSTOMERAUCTIONDETAIL}) {
        try {
            // A module that is null or already closed is skipped. Each close has its own try, so
            // one failure does not stop the rest.
            if (module && module->ClientDataSet().active())
                module->DataSetClose();
        } catch (...) {
        }
    }
}

// ---- keys, navigator and lines -----------------------------------------------------------

void TForm_CustomerAuctionItem::SpeedButton_AltPforPostClick() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("SpeedButton_AltPforPostClick"));
    // A refused post has said why (or asked) already, as the navigator's post does.
    try {
        SettleTyping();
        // Only an edit or insert is posted; in browse the key does nothing.
        if (editingOrInserting(bidTable()))
            bidTable().post();
    } catch (const pd::Abort&) {
    }
}

void TForm_CustomerAuctionItem::SpeedButton_AltXforCancelClick() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("SpeedButton_AltXforCancelClick"));
    try {
        // Pending typed input is discarded before the cancel, so nothing typed is posted by the
        // cancel.
        pw::discardPendingInput(this);
        if (editingOrInserting(bidTable()))
            bidTable().cancel();
    } catch (const pd::Abort&) {
    }
}

void TForm_CustomerAuctionItem::DBNavigator1Enter() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("DBNavigator1Enter"));
    bids().NavigatorEnteredFlag = true;
}

void TForm_CustomerAuctionItem::DBNavigator1Click() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("DBNavigator1Click"));
    bids().NavigatorEnteredFlag = false;
}

void TForm_CustomerAuctionItem::BitBtn_AddClick() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("BitBtn_AddClick"));
    AddLine(lineCopy());
}

void TForm_CustomerAuctionItem::BitBtn_DeleteClick() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("BitBtn_DeleteClick"));
    DeleteLine(lineCopy());
}

// ---- lookups -----------------------------------------------------------------------------

bool TForm_CustomerAuctionItem::CheckProxyDetail() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("CheckProxyDetail"));
    pd::MemTable& copy = lineCopy();
    if (copy.recordCount() > 0)
        return true;
    return editingOrInserting(copy) &&
           copy.fieldByName(QStringLiteral("proxy_item_no")).asInteger() > 0;
}

// Returns true, letting the list drop down, when no lines exist. Otherwise it focuses the session
// field, explains why, and returns false.
bool TForm_CustomerAuctionItem::wwDBLookupCombo_SessionDropDown() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_SessionDropDown"));
    if (!CheckProxyDetail())
        return true;
    FocusSessionField();
    pavilo::dialogs::information(
        QStringLiteral("The Session field cannot be changed when there are item entries based on "
                       "the original session value..."));
    return false;
}

void TForm_CustomerAuctionItem::wwDBLookupCombo_SessionCloseUp(bool modified) {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_SessionCloseUp"));
    // The combo and the grid viewport are repainted so the chosen session shows at once.
    wwDBLookupCombo_Session->update();
    wwDBGrid_Order->viewport()->update();
    // The filter uses "ssn_session" from the session table's current row, and only when the
    // selection changed.
    if (modified)
        auctionItems().SessionBidFilter(
            DataModule_SESSION->ClientDataSet_Session.fieldByName(QStringLiteral("ssn_session"))
                .asString());
    // A line of 97 '#' marks the close-up in the trace.
    Trace::Write(QString(97, QLatin1Char('#')));
    Trace::Write(QStringLiteral("wwDBLookupCombo_Session.text = ") +
                 wwDBLookupCombo_Session->currentText());
    Trace::Write(QStringLiteral("fillTable.FieldByName(cas).AsString = ") +
                 bidTable().fieldByName(SessionField).asString());
}

bool TForm_CustomerAuctionItem::wwDBLookupCombo_ItemDropDown() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_ItemDropDown"));
    // A session that is blank after trimming refuses the drop-down, so spaces alone count as
    // empty.
    if (!bidTable().fieldByName(SessionField).asString().trimmed().isEmpty())
        return true;
    FocusSessionField();
    pavilo::dialogs::information(
        QStringLiteral("The Session field must be populated before an %1 can be selected...")
            .arg(QStringLiteral("Item No.")));
    return false;
}

void TForm_CustomerAuctionItem::wwDBLookupCombo_ItemCloseUp(bool modified) {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_ItemCloseUp"));
    Trace::Write(QStringLiteral("wwDBLookupCombo_Item.text = ") +
                 wwDBLookupCombo_Item->currentText());
    // An unchanged selection leaves the line as it was.
    if (!modified)
        return;
    pd::MemTable& copy = lineCopy();
    // A browsing copy is put into edit before the picked item's description is copied from the
    // auction item table's current row.
    if (!editingOrInserting(copy))
        copy.edit();
    copy.fieldByName(QStringLiteral("proxy_description"))
        .setValue(auctionItems()
                      .ClientDataSet_VendorAuctionItem
                      .fieldByName(QStringLiteral("vndr_actn_item_description"))
                      .value());
}

// ---- receipt ----------------------------------------------------------------

void TForm_CustomerAuctionItem::BitBtn_Need_Define_1Click() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("BitBtn_Need_Define_1Click"));
    // The receipt button goes straight to RunBidReceipt.
    RunBidReceipt();
}
