#pragma once

#include <QDialog>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;

namespace pavilo::widgets {
class DBGrid;
class DBLookupCombo;
class DBRichEdit;
} // namespace pavilo::widgets

// The auction item screen of the vendor current on the vendor screen: the vendor's auction
// transactions (one per session), the current transaction's items with their value and
// return, its user fields and notes, its entry and modification stamps, and the receipt. It
// sets the active-screen number, opens the auction, item, user-field, session and package
// modules (which hold every rule) and binds its controls.
//
// The vendor screen creates it, stores it in Form_VendorAuctionItem after the creation has
// returned, and releases it after it closed. Escape or Close ends it; a pending edit is
// confirmed first and dropped.
class TForm_VendorAuctionItem : public QDialog {
    Q_OBJECT
public:
    explicit TForm_VendorAuctionItem(QWidget* parent = nullptr);
    ~TForm_VendorAuctionItem() override;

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
    QLabel* Label1;
    QLabel* Label2;
    QLabel* fcLabel_EntryStamp;
    QLabel* fcLabel_ModifiedStamp;
    TScreenNavigator* DBNavigator1;
    QPushButton* BitBtn_ItemReceipt;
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
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void DataSourceAssignment();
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
    void BitBtn_ItemReceiptClick();
    void BitBtn_ClearDebugWindowClick();
    void BitBtn1Click();
    void ShowPopupMenu(const QPoint& at);

    bool resizeReady_ = false;
    bool closing_ = false;
    int ordersHeight_ = 0;
    int userHeight_ = 0;
    int notesHeight_ = 0;
};
