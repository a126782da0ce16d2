// The auction item screen's handlers: creation, first activation with the vendor in the
// caption, close, navigator, the item buttons and the receipt.
#include "records/auction/screen/FormVendorAuctionItem.h"

#include "common/CommonFormPlacement.h"
#include "common/CommonPopupDisplay.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "records/LineCopyButtons.h"
#include "records/ScreenNavigator.h"
#include "records/ToolScreenParts.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/auction/screen/AuctionItemReceipt.h"
#include "records/session/DataModuleSession.h"
#include "records/session/DataModuleSessionPackage.h"
#include "records/vendor/screen/VendorScreenParts.h"
#include "shell/ApplicationGlobal.h"
#include "trace/TraceCalls.h"
#include "trace/TraceScope.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;

namespace {

// Prefix for trace scope names, for example "TForm_VendorAuctionItem." plus "FormCreate".
const QString ClassLabel = QStringLiteral("TForm_VendorAuctionItem.");
constexpr int HelpContext = 1820;
// A separator of 97 '#' characters, written to the trace after each module opens and after each
// setup step.
const QString HashLine(97, QLatin1Char('#'));

TDataModule_VENDORAUCTION& auctions() {
    return ProgramVendorAuctionModule();
}

// The modules the screen opens, in the order it opens them.
QList<EntityDataModule*> screenModules() {
    // FormCreate opens these in this order and FormDestroy walks the same list. A null entry stops
    // the creation with DataSetError.
    return {DataModule_VENDORAUCTION, DataModule_VENDORAUCTIONITEM, DataModule_VENDORAUCTIONUSER,
            DataModule_SESSION, DataModule_SESSIONPACKAGE};
}

} // namespace

// The controls exist before FormCreate binds them. A throwing constructor never reaches the
// destructor, so FormDestroy is called here to close any modules already opened, and the exception
// is then rethrown.
TForm_VendorAuctionItem::TForm_VendorAuctionItem(QWidget* parent) : QDialog(parent) {
    CreateControls();
    try {
        FormCreate();
    } catch (...) {
        FormDestroy();
        throw;
    }
}

TForm_VendorAuctionItem::~TForm_VendorAuctionItem() {
    // After a normal close, closing_ is already set and FormDestroy returns at once.
    FormDestroy();
}

void TForm_VendorAuctionItem::FormCreate() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCreate"));
    // Resize events during setup reach FormResize. This flag keeps it idle until FormPositioning
    // has stored the box heights it grows from.
    resizeReady_ = false;
    ActiveScreenCode = ScreenCodeVendorAuctionItem;
    setProperty("HelpContext", HelpContext);
    BitBtn_Help->setProperty("HelpContext", HelpContext);
    CommonFormPlacement::ReadFormParameters(this);
    wwDBGrid_OrderUserFields->setKeyInsertEnabled(false);
    wwDBGrid_OrderUserFields->setKeyDeleteEnabled(false);

    // A null module throws part way through, leaving the earlier modules open for the
    // constructor's catch to close.
    for (EntityDataModule* module : screenModules()) {
        if (!module)
            throw pd::DataSetError(QStringLiteral("The auction item modules do not exist"));
        module->DataSetOpen();
        Trace::Write(HashLine);
    }
    DataSourceAssignment();
    Trace::Write(HashLine);
    FormPositioning();
    Trace::Write(HashLine);

    connect(CloseBtn, &QPushButton::clicked, this, &TForm_VendorAuctionItem::reject);
    connect(BitBtn_Help, &QPushButton::clicked, this,
            [] { ToolScreenParts::ShowHelp(HelpContext); });
    connect(BitBtn_Add, &QPushButton::clicked, this, &TForm_VendorAuctionItem::BitBtn_AddClick);
    connect(BitBtn_Delete, &QPushButton::clicked, this,
            &TForm_VendorAuctionItem::BitBtn_DeleteClick);
    connect(BitBtn_ItemReceipt, &QPushButton::clicked, this,
            &TForm_VendorAuctionItem::BitBtn_ItemReceiptClick);
    connect(BitBtn_ClearDebugWindow, &QPushButton::clicked, this,
            &TForm_VendorAuctionItem::BitBtn_ClearDebugWindowClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_VendorAuctionItem::BitBtn1Click);
    DBNavigator1->BeforeAction = [this](pw::DBNavigator&, pw::NavigateButton) {
        DBNavigator1BeforeAction();
    };
    DBNavigator1->OnClick = [this](pw::DBNavigator&, pw::NavigateButton) { DBNavigator1Click(); };
    // The pop-up tools, as the preferences screen offers them.
    connect(this, &QWidget::customContextMenuRequested, this,
            &TForm_VendorAuctionItem::ShowPopupMenu);
    connect(NotePad1, &QAction::triggered, this, [] { CommonPopupDisplay::DisplayNotePad(); });
    connect(Calculator1, &QAction::triggered, this,
            [] { CommonPopupDisplay::DisplayCalculator(); });
    connect(Calendar1, &QAction::triggered, this, [] { CommonPopupDisplay::DisplayCalendar(); });

    // Only now may FormResize act, and it is run once so the boxes take the current height.
    resizeReady_ = true;
    // The two trace buttons are shown only while the trace window is shown.
    const bool traceShown = Trace::WindowShown();
    BitBtn_ClearDebugWindow->setVisible(traceShown);
    BitBtn1->setVisible(traceShown);
    FormResize();
}

bool TForm_VendorAuctionItem::event(QEvent* event) {
    // Both activation and the first show can start FormActivate. Tag lets only the first of them
    // through.
    if (event->type() == QEvent::WindowActivate && Tag == 0)
        FormActivate();
    return QDialog::event(event);
}

void TForm_VendorAuctionItem::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (Tag == 0)
        FormActivate();
}

void TForm_VendorAuctionItem::FormActivate() {
    if (Tag != 0)
        return;
    // Tag is raised before any work, so an activation set off by this method's own steps returns
    // at once.
    Tag = 1;
    Trace::Scope trace(ClassLabel + QStringLiteral("FormActivate"));
    // The status text takes the title before the vendor suffix is added, giving "Auction Items To
    // Sell Information".
    fcStatusBar1->Panel_Status_MainText->setText(windowTitle() + QStringLiteral(" Information"));
    setWindowTitle(windowTitle() + VendorCaptionSuffix());
    auctions().SetCommonSettings(&auctions().ClientDataSet_VendorAuction);
    // The receipt is offered while a stored transaction is shown, as on the bid screen.
    auctions().FormButtonEvaluation();
    wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
}

void TForm_VendorAuctionItem::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Trace::Scope trace(ClassLabel + QStringLiteral("FormResize"));
    FormResize();
}

// ---- closing -----------------------------------------------------------------------------

void TForm_VendorAuctionItem::reject() {
    // closing_ stops a second Escape or Close from running FormClose twice. When FormCloseQuery
    // returns false, the screen stays open.
    if (closing_)
        return;
    if (!FormCloseQuery())
        return;
    closing_ = true;
    FormClose();
    QDialog::reject();
}

bool TForm_VendorAuctionItem::FormCloseQuery() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormCloseQuery"));
    // Any cell still being edited in the item grid is committed before the active record is
    // queried.
    wwDBGrid_OrderItems->commitEditor();
    return auctions().QueryForActiveRecord();
}

void TForm_VendorAuctionItem::FormClose() {
    Trace::Scope trace(ClassLabel + QStringLiteral("FormClose"));
    try {
        // A pending transaction edit is dropped with the table; its items and user fields
        // with it.
        for (EntityDataModule* module :
             {static_cast<EntityDataModule*>(DataModule_SESSION),
              static_cast<EntityDataModule*>(DataModule_SESSIONPACKAGE),
              static_cast<EntityDataModule*>(DataModule_VENDORAUCTION),
              static_cast<EntityDataModule*>(DataModule_VENDORAUCTIONUSER),
              static_cast<EntityDataModule*>(DataModule_VENDORAUCTIONITEM)}) {
            // Unlike FormCreate, a null module is skipped here rather than treated as an error.
            if (!module)
                continue;
            module->CancelUnpostedEdit();
            module->DataSetClose();
        }
        // Placement is written only when every module closed without an exception. Otherwise the
        // error dialog is shown and placement is not saved.
        CommonFormPlacement::WriteFormParameters(this);
    } catch (const std::exception&) {
        pavilo::dialogs::information(QStringLiteral("Database Close Error"));
    }
}

void TForm_VendorAuctionItem::FormDestroy() {
    // After a normal close the modules are already closed. Otherwise each active one is closed,
    // and its errors are swallowed so destruction goes on.
    if (closing_)
        return;
    // A screen that never closed (its creation failed) leaves no module open behind it.
    for (EntityDataModule* module : screenModules()) {
        try {
            if (module && module->ClientDataSet().active())
                module->DataSetClose();
        } catch (...) {
        }
    }
}

// ---- navigator and items -----------------------------------------------------------------

void TForm_VendorAuctionItem::DBNavigator1BeforeAction() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1BeforeAction"));
    // The flag is raised before each navigator action and lowered in DBNavigator1Click. The
    // zero-delay timer also lowers it once control returns to the event loop. Because it is bound
    // to this screen, it is dropped if the screen is destroyed first.
    auctions().NavigatorActionFlag = true;
    // An action that fails never reaches DBNavigator1Click: the flag still comes down, so a
    // later cancel from elsewhere asks its question.
    QTimer::singleShot(0, this, [] {
        if (DataModule_VENDORAUCTION)
            DataModule_VENDORAUCTION->NavigatorActionFlag = false;
    });
}

void TForm_VendorAuctionItem::DBNavigator1Click() {
    Trace::Scope trace(ClassLabel + QStringLiteral("DBNavigator1Click"));
    auctions().NavigatorActionFlag = false;
    // After navigation the cell cursor moves to the session column of the current row. When the
    // field has no column, columnOfField gives a negative number and nothing moves.
    const int column = wwDBGrid_Order->columnOfField(QStringLiteral("vndr_actn_session"));
    if (column >= 0) {
        wwDBGrid_Order->setFocus(Qt::OtherFocusReason);
        wwDBGrid_Order->setCurrentIndex(
            wwDBGrid_Order->model()->index(wwDBGrid_Order->currentIndex().row(), column));
    }
}

void TForm_VendorAuctionItem::BitBtn_AddClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_AddClick"));
    // Adding works on the item copy through the item grid, not on the item table.
    AddCopyLine(*wwDBGrid_OrderItems,
                DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy);
}

void TForm_VendorAuctionItem::BitBtn_DeleteClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_DeleteClick"));
    // Deleting likewise removes from the item copy, through the item grid.
    DeleteCopyLine(*wwDBGrid_OrderItems,
                   DataModule_VENDORAUCTIONITEM->kbmMemTable_VendorAuctionItemProxy);
}

// ---- receipt and trace buttons -----------------------------------------------------------

void TForm_VendorAuctionItem::BitBtn_ItemReceiptClick() {
    Trace::Scope trace(ClassLabel + QStringLiteral("BitBtn_ItemReceiptClick"));
    // The receipt is printed for the transaction current when the button is pressed.
    PrintAuctionItemReceipt();
}

void TForm_VendorAuctionItem::BitBtn_ClearDebugWindowClick() {
    ToolScreenParts::ClearTraceWindow();
}

void TForm_VendorAuctionItem::BitBtn1Click() {
    // Writes five lines of 18 spaces to the trace.
    for (int i = 0; i < 5; ++i)
        Trace::Write(QString(18, QLatin1Char(' ')));
}

void TForm_VendorAuctionItem::ShowPopupMenu(const QPoint& at) {
    // Each tool is enabled only while it is registered. The menu opens at the click point, mapped
    // to screen coordinates.
    NotePad1->setEnabled(CommonPopupDisplay::IsNotePadRegistered());
    Calculator1->setEnabled(CommonPopupDisplay::IsCalculatorRegistered());
    Calendar1->setEnabled(CommonPopupDisplay::IsCalendarRegistered());
    PopupMenu1->popup(mapToGlobal(at));
}
