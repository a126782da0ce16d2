// The registration screen's handlers: creation, first activation, resize, close, navigator
// flag, line buttons, the two lookups with their refusals, payments and the receipt.
#include "screens/registration/FormCustomerRegistration.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "datastore/DataModuleDatabase.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "program/ScreenCodes.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/registration/DataModuleCustomerOrder.h"
#include "records/registration/DataModuleCustomerOrderDetail.h"
#include "records/registration/DataModuleCustomerOrderUser.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "reports/modules/MemberReceipts.h"
#include "screens/ScreenModuleClosing.h"
#include "screens/ScreenNavigator.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Trace prefixes: order-level handlers trace under the first, screen-level handlers under the
// second.
const QString OrderLabel = QStringLiteral("TForm_Order.");
const QString ScreenLabel = QStringLiteral("TForm_CustomerRegistration.");
constexpr int HelpContext = 1110;

// Throws DataSetError when the registration module does not exist, so callers get the module or an
// exception, never a null.
TDataModule_CUSTOMERORDER& registrations() {
    if (!DataModule_CUSTOMERORDER)
        throw pd::DataSetError(QStringLiteral("The registration module does not exist"));
    return *DataModule_CUSTOMERORDER;
}

pd::ClientDataSet& registrationTable() {
    return registrations().ClientDataSet_CustomerOrder;
}

// The lines are worked on through this proxy table of the line module; it throws the same way when
// that module is missing.
pd::MemTable& lineCopy() {
    if (!DataModule_CUSTOMERORDERDETAIL)
        throw pd::DataSetError(QStringLiteral("The registration line module does not exist"));
    return DataModule_CUSTOMERORDERDETAIL->kbmMemTable_CustomerOrderDetailProxy;
}

// True only in edit or insert state; browsing and every other state give false.
bool editingOrInserting(const pd::DataSet& dataSet) {
    return dataSet.state() == pd::DataSetState::dsEdit ||
           dataSet.state() == pd::DataSetState::dsInsert;
}

// The values the TOrderScreen base builds the screen from; fieldPrefix is the prefix of the
// registration table's field names.
OrderScreenLayout registrationLayout() {
    OrderScreenLayout layout;
    layout.objectName = QStringLiteral("Form_CustomerRegistration");
    layout.caption = QStringLiteral("Registration");
    layout.fieldPrefix = QStringLiteral("cstmr_ord_");
    layout.lineComboName = QStringLiteral("wwDBLookupCombo_Description");
    layout.lineComboField = QStringLiteral("proxy_description");
    layout.lineComboRows = 20;
    layout.amountField = QStringLiteral("proxy_calc_extended");
    layout.receiptCaption = QStringLiteral("Receipt");
    layout.receiptHint = QStringLiteral("Print the receipt of this registration");
    layout.entryLabelName = QStringLiteral("Label_EntryStamp");
    layout.modifiedLabelName = QStringLiteral("Label_ModifiedStamp");
    layout.helpHint = QStringLiteral("Help for this screen");
    layout.closeHint = QStringLiteral("Close this screen");
    layout.boxGap = 8;
    layout.helpContext = HelpContext;
    return layout;
}

} // namespace

// The base is built from the layout first, so lineCombo_ exists when wwDBLookupCombo_Description
// is initialised from it.
TForm_CustomerRegistration::TForm_CustomerRegistration(QWidget* parent)
    : TOrderScreen(registrationLayout(), parent), wwDBLookupCombo_Description(lineCombo_) {
    try {
        FormCreate();
    } catch (...) {
        // No destructor runs after a failed constructor: the opened modules close here.
        CloseModules(true);
        // The exception goes on to the creator after CloseModules has closed, errors swallowed,
        // whichever modules opened.
        throw;
    }
}

TForm_CustomerRegistration::~TForm_CustomerRegistration() {
    // When closing_ is unset, the modules are closed quietly here instead.
    if (!closing_)
        CloseModules(true);
}

// ---- creation and activation ------------------------------------------------------------

void TForm_CustomerRegistration::FormCreate() {
    Trace::Scope trace(OrderLabel + QStringLiteral("FormCreate"));
    // Stays false until every step below has run; set to true only at the end.
    created_ = false;
    ActiveScreenCode = ScreenCodeCustomerRegistration;
    CommonFormPlacement::ReadFormParameters(this);
    wwDBGrid_OrderUserFields->setKeyInsertEnabled(false);
    wwDBGrid_OrderUserFields->setKeyDeleteEnabled(false);

    WriteKeptScreenModules(
        {DataModule_CUSTOMERORDER, DataModule_CUSTOMERORDERDETAIL, DataModule_CUSTOMERORDERUSER});
    // registrations() throws if the registration module is missing; a failure in any of these
    // opens reaches the constructor's catch.
    registrations().DataSetOpen();
    DataModule_CUSTOMERORDERDETAIL->DataSetOpen();
    DataModule_CUSTOMERORDERUSER->DataSetOpen();
    DataModule_SESSION->DataSetOpen();
    DataModule_SESSIONPACKAGE->DataSetOpen();

    DataSourceAssignment();
    FormPositioning();

    // The Close button rejects the dialog instead of closing it directly.
    connect(CloseBtn, &QPushButton::clicked, this, &TForm_CustomerRegistration::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, &TForm_CustomerRegistration::ShowHelp);
    connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_CustomerRegistration::BitBtn_AddClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this,
            &TForm_CustomerRegistration::BitBtn_DeleteClick);
    connect(BitBtn_Need_Define_1, &QPushButton::clicked, this,
            &TForm_CustomerRegistration::BitBtn_Need_Define_1Click);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this, &TOrderScreen::ClearTraceWindow);
    connect(BitBtn1, &QPushButton::clicked, this, &TOrderScreen::WriteBlankTraceLines);
    // textEdited fires only on typing, not when the edits are set from code, so each keystroke in
    // any of the three pay fields recomputes the total.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        connect(pay, &QLineEdit::textEdited, this, &TForm_CustomerRegistration::PayAmountChange);
    connect(DBNavigator1, &pw::DBNavigator::entered, this,
            &TForm_CustomerRegistration::DBNavigator1Enter);
    // Entering the navigator raises NavigatorEnteredFlag; a click on any of its buttons lowers it
    // again.
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    LowerNavigatorMarkAfterEachAction(registrations().NavigatorEnteredFlag);
    // A refused drop-down is signalled by throwing pd::Abort out of the handler.
    wwDBLookupCombo_Session->OnDropDown = [this](pw::DBLookupCombo&) {
        if (!wwDBLookupCombo_SessionDropDown())
            throw pd::Abort();
    };
    wwDBLookupCombo_Session->OnCloseUp = [this](pw::DBLookupCombo&, bool modified) {
        wwDBLookupCombo_SessionCloseUp(modified);
    };
    wwDBLookupCombo_Description->OnDropDown = [this](pw::DBLookupCombo&) {
        if (!wwDBLookupCombo_DescriptionDropDown())
            throw pd::Abort();
    };
    wwDBLookupCombo_Description->OnCloseUp = [this](pw::DBLookupCombo&, bool modified) {
        wwDBLookupCombo_DescriptionCloseUp(modified);
    };
    // The pop-up tools, as the preferences screen offers them.
    CommonPopupDisplay::BindPopupTools(this, ScreenLabel, NotePad1, Calculator1, Calendar1);

    // The two trace buttons show only while the trace window is shown.
    created_ = true;
    const bool traceShown = Trace::WindowShown();
    BitBtn_ClearDebugWindow->setVisible(traceShown);
    BitBtn1->setVisible(traceShown);
}

void TForm_CustomerRegistration::FormActivate() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("FormActivate"));
    ShowMemberInCaption(AddInformationToCaption());
    // The trace window lets pending window messages run when it meets a new block: a close
    // among them shuts the modules, and activation must stop there.
    TDataModule_CUSTOMERORDER& module = registrations();
    // Each closing_ check follows a call that may let a pending close run; activated_ stays false
    // when one did.
    module.SetCommonSettings(&module.ClientDataSet_CustomerOrder);
    if (closing_)
        return;
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
    module.FormButtonEvaluation();
    if (closing_)
        return;
    wwDBGrid_OrderItems->setColumnFooter(
        QStringLiteral("proxy_calc_extended"),
        DataModule_CUSTOMERORDERDETAIL->GetWorkingAmountSumAsStr());
    if (closing_)
        return;
    // Narrows the sessions to the registration's session, and only while the session set is open.
    if (DataModule_SESSION->ClientDataSet().active())
        DataModule_SESSION->SessionRegisterFilter(
            registrationTable().fieldByName(QStringLiteral("cstmr_ord_session")).asString());
    activated_ = !closing_;
}

QString TForm_CustomerRegistration::AddInformationToCaption() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("AddInformationToCaption"));
    return MemberCaption(QStringLiteral("Member"));
}

void TForm_CustomerRegistration::contextMenuEvent(QContextMenuEvent* event) {
    // The screen's menu opens at the pointer's screen position.
    PopupMenu1->popup(event->globalPos());
}

// ---- closing -----------------------------------------------------------------------------

bool TForm_CustomerRegistration::FormCloseQuery() {
    Trace::Scope trace(OrderLabel + QStringLiteral("FormCloseQuery"));
    // What is still being typed reaches the registration and its lines before the question.
    SettleTyping();
    // The close goes ahead or stops on the registration module's answer.
    return registrations().QueryForActiveRecord();
}

void TForm_CustomerRegistration::FormClose() {
    Trace::Scope trace(OrderLabel + QStringLiteral("FormClose"));
    try {
        // A registration still being edited is discarded with its table. The sessions close
        // last: the registration's last steps still choose the packages of its session.
        if (editingOrInserting(registrationTable()))
            registrations().CancelUnpostedEdit();
        // The three registration modules close before the session and package sets.
        CloseScreenModules({DataModule_CUSTOMERORDER, DataModule_CUSTOMERORDERUSER,
                            DataModule_CUSTOMERORDERDETAIL});
        DataModule_SESSION->DataSetClose();
        DataModule_SESSIONPACKAGE->DataSetClose();
        CommonFormPlacement::WriteFormParameters(this);
    } catch (...) {
        // On any failure the rest is closed quietly and the user sees one message; the exception
        // goes no further.
        CloseModules(true);
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

// Closes whatever is still open of the screen's modules, errors swallowed: after a failed
// creation or close nothing of the screen stays open behind it.
void TForm_CustomerRegistration::CloseModules(bool quietly) {
    // Null modules and closed sets are skipped. Quietly, each failure is swallowed and the loop
    // goes on; otherwise the first failure is rethrown and the remaining modules stay open.
    for (EntityDataModule* module : std::initializer_list<EntityDataModule*>{
             DataModule_CUSTOMERORDER, DataModule_CUSTOMERORDERUSER, DataModule_CUSTOMERORDERDETAIL,
             DataModule_SESSION, DataModule_SESSIONPACKAGE}) {
        try {
            if (module && module->ClientDataSet().active())
                module->DataSetClose();
        } catch (...) {
            if (!quietly)
                throw;
        }
    }
}

// ---- navigator and lines -----------------------------------------------------------------

void TForm_CustomerRegistration::DBNavigator1Enter() {
    Trace::Scope trace(OrderLabel + QStringLiteral("DBNavigator1Enter"));
    registrations().NavigatorEnteredFlag = true;
}

void TForm_CustomerRegistration::DBNavigator1Click() {
    Trace::Scope trace(OrderLabel + QStringLiteral("DBNavigator1Click"));
    registrations().NavigatorEnteredFlag = false;
}

void TForm_CustomerRegistration::BitBtn_AddClick() {
    Trace::Scope trace(OrderLabel + QStringLiteral("BitBtn_AddClick"));
    AddLine(lineCopy());
}

void TForm_CustomerRegistration::BitBtn_DeleteClick() {
    Trace::Scope trace(OrderLabel + QStringLiteral("BitBtn_DeleteClick"));
    DeleteLine(lineCopy());
}

// ---- lookups -----------------------------------------------------------------------------

bool TForm_CustomerRegistration::CheckProxyDetail() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("CheckProxyDetail"));
    // True when the line copy holds any line, or a line being edited or inserted already has a
    // description; zero lines while inserting with "Day pass" typed also gives true.
    pd::MemTable& copy = lineCopy();
    if (copy.recordCount() > 0)
        return true;
    return editingOrInserting(copy) &&
           !copy.fieldByName(QStringLiteral("proxy_description")).asString().isEmpty();
}

bool TForm_CustomerRegistration::wwDBLookupCombo_SessionDropDown() {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_SessionDropDown"));
    // With no lines the session may change; otherwise the field takes focus, the user is told why
    // and the drop-down is refused.
    if (!CheckProxyDetail())
        return true;
    FocusSessionField();
    pavilo::dialogs::information(
        QStringLiteral("The Session field cannot be changed when there are entries based on the "
                       "original session value..."));
    return false;
}

void TForm_CustomerRegistration::wwDBLookupCombo_SessionCloseUp(bool modified) {
    Trace::Scope trace(ScreenLabel + QStringLiteral("wwDBLookupCombo_SessionCloseUp"));
    wwDBLookupCombo_Session->update();
    wwDBGrid_Order->viewport()->update();
    // Only a changed choice refilters, by the ssn_session of the session set's current record.
    if (modified)
        DataModule_SESSION->SessionRegisterFilter(
            DataModule_SESSION->ClientDataSet_Session.fieldByName(QStringLiteral("ssn_session"))
                .asString());
}

bool TForm_CustomerRegistration::wwDBLookupCombo_DescriptionDropDown() {
    Trace::Scope trace(OrderLabel + QStringLiteral("wwDBLookupCombo_DescriptionDropDown"));
    // A session of only spaces counts as empty, so "  " also refuses the description list.
    if (!registrationTable()
             .fieldByName(QStringLiteral("cstmr_ord_session"))
             .asString()
             .trimmed()
             .isEmpty())
        return true;
    FocusSessionField();
    pavilo::dialogs::information(QStringLiteral(
        "The Session field must be populated before a description can be determined..."));
    return false;
}

void TForm_CustomerRegistration::wwDBLookupCombo_DescriptionCloseUp(bool modified) {
    Trace::Scope trace(OrderLabel + QStringLiteral("wwDBLookupCombo_DescriptionCloseUp"));
    // A close-up without a change leaves the line untouched.
    if (!modified)
        return;
    pd::MemTable& copy = lineCopy();
    // The line is put into edit first when it is neither edited nor inserted, so the price can be
    // written.
    if (!editingOrInserting(copy))
        copy.edit();
    // The price comes from the package set's current record at close-up.
    copy.fieldByName(QStringLiteral("proxy_price"))
        .setValue(DataModule_SESSIONPACKAGE->ClientDataSet_SessionPackage
                      .fieldByName(QStringLiteral("ssnp_price"))
                      .value());
}

// ---- payments, receipt and trace buttons -------------------------------------------------

void TForm_CustomerRegistration::PayAmountChange() {
    Trace::Scope trace(OrderLabel + QStringLiteral("PayAmountChange"));
    // Totals are recomputed only while the registration is being edited or inserted; typing while
    // it is browsed changes no total.
    if (editingOrInserting(registrationTable()))
        registrations().SetTotalPay();
}

void TForm_CustomerRegistration::BitBtn_Need_Define_1Click() {
    Trace::Scope trace(OrderLabel + QStringLiteral("BitBtn_Need_Define_1Click"));
    RunRegistrationReceipt();
}
