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
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBRichEdit;
class IncrementalSearch;
} // namespace pavilo::widgets

// The expense screen of the vendor current on the vendor screen: the vendor's expenses
// (session, date, reference id), the current expense's lines with their amounts and the
// running total in the footer, the three payments and their total, the expense's user
// fields and notes, its entry and modification stamps, and the receipt. It sets the
// active-screen number, opens the expense, line, user-field and session modules (which hold
// every rule) and binds its controls.
//
// The vendor screen creates it, stores it in Form_VendorExpense after the creation has
// returned, and releases it after it closed. Escape or Close ends it; a pending edit is
// confirmed first and dropped.
class TForm_VendorExpense : public QDialog {
    Q_OBJECT
public:
    explicit TForm_VendorExpense(QWidget* parent = nullptr);
    ~TForm_VendorExpense() override;

    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Bevel1;
    QGroupBox* GroupBox_Orders;
    pavilo::widgets::DBGrid* wwDBGrid_Order;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Order;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Session;
    QGroupBox* GroupBox_Items;
    pavilo::widgets::DBGrid* wwDBGrid_OrderItems;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Item;
    QPushButton* BitBtn_Add;
    QPushButton* BitBtn_Delete;
    QGroupBox* GroupBox_UserDefined;
    pavilo::widgets::DBGrid* wwDBGrid_OrderUserFields;
    QLabel* Label_PayCash;
    QLabel* Label_PayCredit;
    QLabel* Label_PayOther;
    QLabel* Label_PayTotalAmt;
    pavilo::widgets::DBEdit* wwDBEdit_PayCash;
    pavilo::widgets::DBEdit* wwDBEdit_PayCredit;
    pavilo::widgets::DBEdit* wwDBEdit_PayOther;
    pavilo::widgets::DBEdit* wwDBEdit_PayTotalAmt;
    QGroupBox* GroupBox_Notes;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Note;
    QFrame* Panel1;
    QLabel* Label_Entry;
    QLabel* Label_Modified;
    QLabel* fcLabel_EntryStamp;
    QLabel* fcLabel_ModifiedStamp;
    TScreenNavigator* DBNavigator1;
    QPushButton* BitBtn_ExpenseReceipt;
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

    // Closes the screen as Escape and Close do: asks first when an expense is being edited.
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
    void BitBtn_ExpenseReceiptClick();
    void BitBtn_ClearDebugWindowClick();
    void BitBtn1Click();
    void PayAmountChange();
    void ShowPopupMenu(const QPoint& at);

    bool resizeReady_ = false;
    bool closing_ = false;
    int ordersHeight_ = 0;
    int userHeight_ = 0;
    int notesHeight_ = 0;
};
