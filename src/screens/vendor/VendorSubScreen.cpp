// The handlers the vendor's sub-screens share: creation, first activation with the vendor in
// the caption, close, navigator, the line buttons, the receipt, help, the pop-up tools and the
// trace buttons.
#include "screens/vendor/VendorSubScreen.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/PendingInput.h"
#include "program/ScreenCodes.h"
#include "records/EntityDataModule.h"
#include "screens/LineCopyButtons.h"
#include "screens/ScreenNavigator.h"
#include "screens/ToolScreenParts.h"
#include "screens/vendor/VendorScreenParts.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// A row of 97 '#' characters, written to the trace between the creation's steps to separate their
// output.
const QString HashLine(97, QLatin1Char('#'));

} // namespace

TVendorSubScreen::TVendorSubScreen(const VendorSubScreenLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {}

TVendorSubScreen::~TVendorSubScreen() {
    // Closes any modules a failed creation left open. After a normal close, closing_ makes this do
    // nothing.
    FormDestroy();
}

void TVendorSubScreen::Build() {
    // Controls come first, because FormCreate wires signals to them and assigns data sources to
    // the grids.
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        FormDestroy();
        throw;
    }
}

QString TVendorSubScreen::TraceLabel(const QString& routine) const {
    // The layout's traceClass ends in a dot, so the label reads as class name, dot, routine name.
    return layout_.traceClass + routine;
}

void TVendorSubScreen::FormCreate() {
    Trace::Scope trace(TraceLabel(QStringLiteral("FormCreate")));
    // Keeps FormResize from moving boxes until FormPositioning has recorded their base heights;
    // the flag turns true only near the end.
    resizeReady_ = false;
    ActiveScreenCode = layout_.screenCode;
    setProperty("HelpContext", layout_.helpContext);
    BitBtn_Help->setProperty("HelpContext", layout_.helpContext);
    CommonFormPlacement::ReadFormParameters(this);
    wwDBGrid_OrderUserFields->setKeyInsertEnabled(false);
    wwDBGrid_OrderUserFields->setKeyDeleteEnabled(false);

    // Modules open in the layout's order. A null entry aborts the creation with the layout's
    // message, and Build then closes the modules that were already opened.
    for (EntityDataModule* module : layout_.openedModules()) {
        if (!module)
            throw pd::DataSetError(layout_.missingModulesText);
        module->DataSetOpen();
        Trace::Write(HashLine);
    }
    DataSourceAssignment();
    Trace::Write(HashLine);
    FormPositioning();
    Trace::Write(HashLine);

    connect(CloseBtn, &QPushButton::clicked, this, &TVendorSubScreen::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this,
            [context = layout_.helpContext] { ToolScreenParts::ShowHelp(context); });
    connect(BitBtn_Add, &QPushButton::clicked, this, &TVendorSubScreen::BitBtn_AddClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this, &TVendorSubScreen::BitBtn_DeleteClick);
    connect(ReceiptButton_, &QPushButton::clicked, this, &TVendorSubScreen::ReceiptClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            [] { ToolScreenParts::ClearTraceWindow(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TVendorSubScreen::BitBtn1Click);
    ConnectExtras();
    // The navigator's hooks drop the navigator and button arguments; both handlers act only on the
    // transaction module.
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    // The pop-up tools, as the preferences screen offers them.
    connect(this, &QWidget::customContextMenuRequested, this, &TVendorSubScreen::ShowPopupMenu);
    CommonPopupDisplay::BindPopupTools(this, TraceLabel(QString()), NotePad1, Calculator1,
                                       Calendar1);

    // Now that the base heights are known, the first FormResize lays the boxes out for the current
    // height.
    resizeReady_ = true;
    const bool traceShown = Trace::WindowShown();
    // The two trace buttons are visible only while the trace window is shown.
    BitBtn_ClearDebugWindow->setVisible(traceShown);
    BitBtn1->setVisible(traceShown);
    FormResize();
}

bool TVendorSubScreen::event(QEvent* event) {
    // Activation runs on whichever comes first, the first window activation or the first show; Tag
    // keeps it from running twice.
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    return QDialog::event(event);
}

void TVendorSubScreen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Tag == 0)
        FormActivate();
}

void TVendorSubScreen::FormActivate() {
    if (Tag != 0)
        return;
    // Set before the steps below, so any activation that arrives while they run returns at once.
    Tag = 1;
    Trace::Scope trace(TraceLabel(QStringLiteral("FormActivate")));
    // The status text uses the bare caption, read before the vendor suffix is appended; swapping
    // these two lines would repeat the vendor in the status bar.
    fcStatusBar1->Panel_Status_MainText->setText(windowTitle() + QStringLiteral(" Information"));
    setWindowTitle(windowTitle() + VendorCaptionSuffix());
    ActivateTransactions();
}

void TVendorSubScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Trace::Scope trace(TraceLabel(QStringLiteral("FormResize")));
    FormResize();
}

// ---- closing -----------------------------------------------------------------------------

void TVendorSubScreen::reject() {
    // closing_ makes a second Escape or Close do nothing once the close has started, and tells
    // FormDestroy the modules are already closed.
    if (closing_)
        return;
    // A false answer from the query leaves the screen open with its pending edit.
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

bool TVendorSubScreen::FormCloseQuery() {
    Trace::Scope trace(TraceLabel(QStringLiteral("FormCloseQuery")));
    // What is still being typed (a cell, a payment) reaches its record before the question.
    pw::settlePendingInput(this);
    return layout_.transactions().QueryForActiveRecord();
}

void TVendorSubScreen::FormClose() {
    Trace::Scope trace(TraceLabel(QStringLiteral("FormClose")));
    // The screen's own step runs while the modules are still open.
    BeforeClose();
    try {
        // A pending transaction edit is dropped with the table; its items and user fields
        // with it.
        for (EntityDataModule* module : layout_.closedModules()) {
            if (!module)
                continue;
            // Each module's unposted edit is cancelled before its table closes; null entries in
            // the list are skipped.
            module->CancelUnpostedEdit();
            module->DataSetClose();
        }
        CommonFormPlacement::WriteFormParameters(this);
    } catch (const std::exception&) {
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

void TVendorSubScreen::FormDestroy() {
    if (closing_)
        return;
    // A screen that never closed (its creation failed) leaves no module open behind it.
    for (EntityDataModule* module : layout_.openedModules()) {
        // Each module is closed on its own and its errors are swallowed, because this runs from
        // the destructor or from a creation that is about to rethrow.
        try {
            if (module && module->ClientDataSet().active())
                module->DataSetClose();
        } catch (...) {
        }
    }
}

// ---- navigator and items -----------------------------------------------------------------

void TVendorSubScreen::DBNavigator1BeforeAction() {
    Trace::Scope trace(TraceLabel(QStringLiteral("DBNavigator1BeforeAction")));
    layout_.transactions().NavigatorActionFlag = true;
    // An action that fails never reaches DBNavigator1Click: the flag still comes down, so a
    // later cancel from elsewhere asks its question.
    QTimer::singleShot(0, this, [ifAny = layout_.transactionsIfAny] {
        if (EntityDataModule* module = ifAny())
            module->NavigatorActionFlag = false;
    });
}

void TVendorSubScreen::DBNavigator1Click() {
    Trace::Scope trace(TraceLabel(QStringLiteral("DBNavigator1Click")));
    layout_.transactions().NavigatorActionFlag = false;
    // Moves focus to the session column of the current row. When the grid has no such column (-1),
    // the focus is left where it is.
    const int column = wwDBGrid_Order->columnOfField(layout_.sessionField);
    if (column >= 0) {
        wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
        wwDBGrid_Order->setCurrentIndex(
            wwDBGrid_Order->model()->index(wwDBGrid_Order->currentIndex().row(), column));
    }
}

void TVendorSubScreen::BitBtn_AddClick() {
    Trace::Scope trace(TraceLabel(QStringLiteral("BitBtn_AddClick")));
    // The add and delete buttons work on the screen's editing copy of the items.
    AddCopyLine(*wwDBGrid_OrderItems, ItemCopy());
}

void TVendorSubScreen::BitBtn_DeleteClick() {
    Trace::Scope trace(TraceLabel(QStringLiteral("BitBtn_DeleteClick")));
    DeleteCopyLine(*wwDBGrid_OrderItems, ItemCopy());
}

// ---- receipt, trace buttons and pop-up tools ---------------------------------------------

void TVendorSubScreen::ReceiptClick() {
    // The routine's trace name is the layout's receipt name followed by "Click", matching the
    // receipt button's object name.
    Trace::Scope trace(TraceLabel(layout_.receiptName + QStringLiteral("Click")));
    PrintReceipt();
}

void TVendorSubScreen::BitBtn1Click() {
    // Writes five lines of 18 spaces to the trace, leaving a visible gap in its output.
    for (int i = 0; i < 5; ++i)
        Trace::Write(QString(18, QLatin1Char(' ')));
}

void TVendorSubScreen::ShowPopupMenu(const QPoint& at) {
    // The context-menu request gives a point in the screen's coordinates, while popup needs global
    // ones.
    PopupMenu1->popup(mapToGlobal(at));
}
