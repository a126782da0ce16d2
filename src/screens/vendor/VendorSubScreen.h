#pragma once

#include <QDialog>
#include <QList>
#include <QRect>
#include <QString>

class EntityDataModule;
class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;

namespace pavilo::data {
class MemTable;
}

namespace pavilo::widgets {
class DBGrid;
class DBLookupCombo;
class DBRichEdit;
} // namespace pavilo::widgets

// What differs between the screens the vendor screen opens (expenses, auction items): names,
// captions, the modules and the few controls one of them sets up otherwise.
struct VendorSubScreenLayout {
    QString objectName;
    QString caption;
    // The caption of the transactions box, and its design width (the items box takes the rest).
    QString ordersCaption;
    int ordersWidth = 0;
    QString entryLabelName;
    QString modifiedLabelName;
    QString receiptName;
    QString receiptHint;
    int screenCode = 0;
    int helpContext = 0;
    // Trace label of the screen's routines: class name + ".".
    QString traceClass;
    // Thrown when a module the screen opens does not exist.
    QString missingModulesText;
    // The transactions' session field, where the navigator leaves the focus.
    QString sessionField;
    // The modules the screen opens, in that order; the same in the order it closes them; the
    // transaction module (refused when it does not exist), and the same or null. Asked each
    // time.
    QList<EntityDataModule*> (*openedModules)() = nullptr;
    QList<EntityDataModule*> (*closedModules)() = nullptr;
    EntityDataModule& (*transactions)() = nullptr;
    EntityDataModule* (*transactionsIfAny)() = nullptr;
    // The auction item screen's grids move between cells with Tab, its transaction grid asks
    // before a delete, its session lookup stands in the grid it edits, its item titles are
    // buttons and its stamp labels navy.
    bool tabBetweenCells = false;
    bool confirmTransactionDelete = false;
    bool sessionComboInGrid = false;
    bool itemTitleButtons = false;
    bool navyStamps = false;
    // The line buttons' places in the items box.
    QRect addPlace;
    QRect deletePlace;
};

// A screen of the vendor current on the vendor screen: the vendor's transactions with their
// session lookup, the current transaction's items, its user fields and notes, and the bottom
// panel with stamps, navigator, receipt, trace, help and close buttons, the status bar and the
// pop-up tools. It sets the active-screen number and opens its modules (which hold every rule).
// Only the window's height may change; the three stacked boxes share the extra height.
//
// The vendor screen creates it, stores it after the creation has returned, and releases it
// after it closed. Escape or Close ends it; a pending edit is confirmed first and dropped.
class TVendorSubScreen : public QDialog {
    Q_OBJECT
public:
    ~TVendorSubScreen() override;

    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Bevel1;
    QGroupBox* GroupBox_Orders;
    pavilo::widgets::DBGrid* wwDBGrid_Order;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Session;
    QGroupBox* GroupBox_Items;
    pavilo::widgets::DBGrid* wwDBGrid_OrderItems;
    QPushButton* BitBtn_Add;
    QPushButton* BitBtn_Delete;
    QGroupBox* GroupBox_UserDefined;
    pavilo::widgets::DBGrid* wwDBGrid_OrderUserFields;
    QGroupBox* GroupBox_Notes;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Note;
    QFrame* Panel1;
    QLabel* fcLabel_EntryStamp;
    QLabel* fcLabel_ModifiedStamp;
    TScreenNavigator* DBNavigator1;
    QPushButton* BitBtn_Help;
    QPushButton* CloseBtn;
    QPushButton* BitBtn_ClearDebugWindow;
    QPushButton* BitBtn1;
    TFrame_ApplicationStatusBar* fcStatusBar1;
    QMenu* PopupMenu1;
    QAction* NotePad1;
    QAction* Calculator1;
    QAction* Calendar1;

    // 0 until the first activation.
    int Tag = 0;

    // Closes the screen as Escape and Close do: asks first when a transaction is being edited.
    void reject() override;

protected:
    TVendorSubScreen(const VendorSubScreenLayout& layout, QWidget* parent);

    // Makes the controls and runs the creation; a failed creation closes the modules it
    // opened. The screen calls it from its constructor, so that the steps below are its own.
    void Build();

    // ---- the screen's own steps ------------------------------------------------------------
    // Controls made between the shared ones, in the order they take the focus: after the
    // transaction grid, after the item grid, after the user-field grid.
    virtual void CreateOrderExtras() {}
    virtual void CreateItemExtras() {}
    virtual void CreateUserFieldExtras() {}
    virtual void DataSourceAssignment() = 0;
    // After the grids and boxes are fitted; after the stacked boxes followed the height
    // (`top` is where the user-field box begins).
    virtual void PositionExtras() {}
    virtual void FollowHeightExtras(int top) = 0;
    virtual void ConnectExtras() {}
    // The first activation after the caption names the vendor.
    virtual void ActivateTransactions() = 0;
    virtual void BeforeClose() {}
    // The editing copy of the items the line buttons work on.
    virtual pavilo::data::MemTable& ItemCopy() = 0;
    virtual void PrintReceipt() = 0;

    // Trace label of one of the screen's routines.
    QString TraceLabel(const QString& routine) const;

    // Named by the layout: the receipt button and the stamp caption labels.
    QPushButton* ReceiptButton_ = nullptr;
    QLabel* EntryLabel_ = nullptr;
    QLabel* ModifiedLabel_ = nullptr;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void CreatePanel();
    void FormCreate();
    void FormPositioning();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void DBNavigator1BeforeAction();
    void DBNavigator1Click();
    void BitBtn_AddClick();
    void BitBtn_DeleteClick();
    void ReceiptClick();
    void BitBtn1Click();
    void ShowPopupMenu(const QPoint& at);

    VendorSubScreenLayout layout_;
    bool resizeReady_ = false;
    bool closing_ = false;
    int ordersHeight_ = 0;
    int userHeight_ = 0;
    int notesHeight_ = 0;
};
