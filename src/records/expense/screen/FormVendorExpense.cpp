// The expense screen's handlers: creation, first activation with the vendor in the caption,
// close, navigator, the line buttons, the payments and the receipt.
#include "records/expense/screen/FormVendorExpense.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "records/LineCopyButtons.h"
#include "records/ScreenNavigator.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/expense/screen/ExpenseReceipt.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/screen/VendorScreenParts.h"
#include "shell/ApplicationGlobal.h"
#include "trace/DataModuleDebug.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"
#include "trace/ZrvDebugBox.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Prefix of the trace scope names, as in "TForm_VendorExpense.FormCreate".
const QString ClassLabel = QStringLiteral("TForm_VendorExpense.");
// Stored on the screen and on the help button, and used as the help page anchor, as in
// index.html#context-1720.
constexpr int HelpContext = 1720;
// A row of 97 '#' characters written to the trace between the creation steps.
const QString HashLine(97, QLatin1Char('#'));

TDataModule_VENDOREXPENSE& expenses() {
    return ProgramExpenseModule();
}

// True only in edit or insert mode.
bool editing(pd::DataSetState state) {
    return state == pd::DataSetState::dsEdit || state == pd::DataSetState::dsInsert;
}

// The modules the screen opens, in the order it opens them.
QList<EntityDataModule*> screenModules() {
    // Any of these globals can be null: FormCreate throws on a null one, and FormDestroy skips it.
    return {DataModule_VENDOREXPENSE, DataModule_VENDOREXPENSEDETAIL, DataModule_VENDOREXPENSEUSER,
            DataModule_SESSION};
}

} // namespace

// CreateControls builds every widget that FormCreate binds. If FormCreate throws, FormDestroy
// closes the modules already opened before the exception leaves, because the destructor does not
// run for an object whose constructor failed.
TForm_VendorExpense::TForm_VendorExpense(QWidget* parent) : QDialog(parent) {
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        FormDestroy();
        throw;
    }
}

TForm_VendorExpense::~TForm_VendorExpense() {
    FormDestroy();
}

void TForm_VendorExpense::FormCreate() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    // Keeps FormResize idle until the base heights have been recorded by FormPositioning.
    resizeReady_ = false;
    ActiveScreenCode = ScreenCodeVendorExpense;
    setProperty("HelpContext", HelpContext);
    BitBtn_Help->setProperty("HelpContext", HelpContext);
    CommonFormPlacement::ReadFormParameters(this);
    wwDBGrid_OrderUserFields->setKeyInsertEnabled(false);
    wwDBGrid_OrderUserFields->setKeyDeleteEnabled(false);

    // Modules open in screenModules order. The first missing one stops the creation with a
    // DataSetError and leaves the earlier ones open for FormDestroy to close.
    for (EntityDataModule* module : screenModules()) {
        if (!module)
            throw pd::DataSetError(QStringLiteral("The expense modules do not exist"));
        module->DataSetOpen();
        Trace::Write(HashLine);
    }
    // Bindings are made only once every module is open.
    DataSourceAssignment();
    Trace::Write(HashLine);
    FormPositioning();
    Trace::Write(HashLine);

    connect(CloseBtn, &QPushButton::clicked, this, &TForm_VendorExpense::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this, [] {
        // The help page is a local index.html under ProgramHelpPath, opened at the screen's
        // context anchor.
        QUrl page = QUrl::fromLocalFile(ProgramHelpPath + QStringLiteral("index.html"));
        page.setFragment(QStringLiteral("context-%1").arg(HelpContext));
        QDesktopServices::openUrl(page);
    });
    connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_VendorExpense::BitBtn_AddClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this, &TForm_VendorExpense::BitBtn_DeleteClick);
    connect(BitBtn_ExpenseReceipt, &QPushButton::clicked, this,
            &TForm_VendorExpense::BitBtn_ExpenseReceiptClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TForm_VendorExpense::BitBtn_ClearDebugWindowClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_VendorExpense::BitBtn1Click);
    // Typing in any of the three payment edits recomputes the total through PayAmountChange; the
    // total edit itself is not connected.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        connect(pay, &QLineEdit::textEdited, this, &TForm_VendorExpense::PayAmountChange);
    // The navigator flags the expense module before each action and restores focus after it.
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    // The pop-up tools, as the preferences screen offers them.
    connect(this, &QWidget::customContextMenuRequested, this, &TForm_VendorExpense::ShowPopupMenu);
    connect(NotePad1, &QAction::triggered, this, [] { CommonPopupDisplay::DisplayNotePad(); });
    connect(Calculator1, &QAction::triggered, this,
            [] { CommonPopupDisplay::DisplayCalculator(); });
    connect(Calendar1, &QAction::triggered, this, [] { CommonPopupDisplay::DisplayCalendar(); });

    // Resizing is enabled only now; it then runs once to lay out the boxes at the current height.
    resizeReady_ = true;
    // The two trace buttons are shown only while the trace window is shown.
    const bool traceShown = Trace::WindowShown();
    BitBtn_ClearDebugWindow->setVisible(traceShown);
    BitBtn1->setVisible(traceShown);
    FormResize();
}

bool TForm_VendorExpense::event(QEvent* event) {
    // Both the first window activation and the first show can call FormActivate; Tag lets only the
    // first of them do the work.
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    return QDialog::event(event);
}

void TForm_VendorExpense::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Tag == 0)
        FormActivate();
}

void TForm_VendorExpense::FormActivate() {
    if (Tag != 0)
        return;
    // Tag is set before the work, so a nested activation returns at once.
    Tag = 1;
    Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    // The status text uses the title before the vendor suffix is appended, as in "Expense
    // Information".
    fcStatusBar1->Panel_Status_MainText->setText(windowTitle() + QStringLiteral(" Information"));
    setWindowTitle(windowTitle() + VendorCaptionSuffix());
    expenses().SetCommonSettings(&expenses().ClientDataSet_VendorExpense);
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
    // The items footer shows the working amount sum under PROXY_CALC_EXTENDED, but only when the
    // line module exists.
    if (DataModule_VENDOREXPENSEDETAIL)
        wwDBGrid_OrderItems->setColumnFooter(
            QStringLiteral("PROXY_CALC_EXTENDED"),
            DataModule_VENDOREXPENSEDETAIL->GetWorkingAmountSumAsStr());
}

void TForm_VendorExpense::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Trace::Scope trace(ClassLabel + QStringLiteral("FormResize"));
    FormResize();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_VendorExpense::reject() {
    // Ignores a second close while the first one is running or after it has finished.
    if (closing_)
        return;
    // A refused query leaves the screen open with its modules untouched.
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

bool TForm_VendorExpense::FormCloseQuery() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCloseQuery"));
    // A focused data edit first writes its text to the record, so QueryForActiveRecord sees the
    // pending change.
    if (auto* edit = qobject_cast<pw::DBEdit*>(QApplication::focusWidget()))
        edit->updateRecord();
    return expenses().QueryForActiveRecord();
}

void TForm_VendorExpense::FormClose() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    // Detaches the payment edits from this screen before the tables are closed.
    for (pw::DBEdit* pay : {wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        disconnect(pay, nullptr, this, nullptr);
    // Modules close in the order session, expense, user fields, lines, and each one cancels its
    // unposted edit before closing; a null one is skipped. Any std::exception, including one from
    // saving the placement, shows a single message and is not rethrown, so reject still closes the
    // dialog.
    try {
        // A pending expense edit is dropped with the table; its lines and user fields with it.
        for (EntityDataModule* module :
             {static_cast<EntityDataModule*>(DataModule_SESSION),
              static_cast<EntityDataModule*>(DataModule_VENDOREXPENSE),
              static_cast<EntityDataModule*>(DataModule_VENDOREXPENSEUSER),
              static_cast<EntityDataModule*>(DataModule_VENDOREXPENSEDETAIL)}) {
            if (!module)
                continue;
            module->CancelUnpostedEdit();
            module->DataSetClose();
        }
        CommonFormPlacement::WriteFormParameters(this);
    } catch (const std::exception&) {
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

void TForm_VendorExpense::FormDestroy() {
    // After a normal close the modules are already closed.
    if (closing_)
        return;
    // A screen that never closed (its creation failed) leaves no module open behind it.
    for (EntityDataModule* module : screenModules()) {
        // Each module is closed on its own, and an exception from one is swallowed. The others
        // still close, and the destructor throws nothing.
        try {
            if (module && module->ClientDataSet().active())
                module->DataSetClose();
        } catch (...) {
        }
    }
}

// ---- navigator, lines and payments -------------------------------------------------------

void TForm_VendorExpense::DBNavigator1BeforeAction() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    // Set before the navigator acts. The zero-delay timer clears the flag once control returns to
    // the event loop, unless DBNavigator1Click has cleared it already. The timer reads the global,
    // so it does nothing if the module is gone.
    expenses().NavigatorActionFlag = true;
    QTimer::singleShot(0, this, [] {
        if (DataModule_VENDOREXPENSE)
            DataModule_VENDOREXPENSE->NavigatorActionFlag = false;
    });
}

void TForm_VendorExpense::DBNavigator1Click() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1Click"));
    expenses().NavigatorActionFlag = false;
    // After the action, focus returns to the orders grid on the current row, moved to the session
    // column when the grid has one.
    const int column = wwDBGrid_Order->columnOfField(QStringLiteral("vndr_exp_session"));
    if (column >= 0) {
        wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
        wwDBGrid_Order->setCurrentIndex(
            wwDBGrid_Order->model()->index(wwDBGrid_Order->currentIndex().row(), column));
    }
}

void TForm_VendorExpense::BitBtn_AddClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_AddClick"));
    // Add and Delete work on the line module's editing copy shown in the items grid; the line
    // module global is dereferenced unchecked.
    AddCopyLine(*wwDBGrid_OrderItems,
                DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy);
}

void TForm_VendorExpense::BitBtn_DeleteClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_DeleteClick"));
    DeleteCopyLine(*wwDBGrid_OrderItems,
                   DataModule_VENDOREXPENSEDETAIL->kbmMemTable_VendorExpenseDetailProxy);
}

void TForm_VendorExpense::PayAmountChange() {
    // The total is recomputed only while the expense is in edit or insert; typing in browse mode
    // changes nothing.
    if (editing(expenses().ClientDataSet_VendorExpense.state()))
        expenses().SetTotalPay();
}

// ---- receipt and trace buttons -----------------------------------------------------------

void TForm_VendorExpense::BitBtn_ExpenseReceiptClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_ExpenseReceiptClick"));
    PrintExpenseReceipt();
}

void TForm_VendorExpense::BitBtn_ClearDebugWindowClick() {
    // Does nothing when the debug module or its box is absent.
    if (DataModule_Debug && DataModule_Debug->zrvDebugBox1)
        DataModule_Debug->zrvDebugBox1->Clear();
}

void TForm_VendorExpense::BitBtn1Click() {
    // Writes five lines of 18 spaces to the trace as a visual break.
    for (int i = 0; i < 5; ++i)
        Trace::Write(QString(18, QLatin1Char(' ')));
}

void TForm_VendorExpense::ShowPopupMenu(const QPoint& at) {
    // Each tool is enabled only while it is registered, checked each time the menu opens; the
    // click point is mapped to screen coordinates.
    NotePad1->setEnabled(CommonPopupDisplay::IsNotePadRegistered());
    Calculator1->setEnabled(CommonPopupDisplay::IsCalculatorRegistered());
    Calendar1->setEnabled(CommonPopupDisplay::IsCalendarRegistered());
    PopupMenu1->popup(mapToGlobal(at));
}
