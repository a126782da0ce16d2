#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;

namespace pavilo::data {
class DataSet;
class DataSource;
class MemTable;
} // namespace pavilo::data

namespace pavilo::widgets {
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBRichEdit;
class IncrementalSearch;
} // namespace pavilo::widgets

// What differs between the screens of a member's transactions (registrations, bids): names,
// captions, the field prefix of the transaction table and the line column the charges stand
// under.
struct OrderScreenLayout {
    QString objectName;
    QString caption;
    // The transaction table's fields are this prefix + "session", "discnt_amt", ...
    QString fieldPrefix;
    QString lineComboName;
    // The line copy's field the combo edits.
    QString lineComboField;
    int lineComboRows = 20;
    // The line column (its copy field) the charges stand under.
    QString amountField;
    QString receiptCaption;
    QString receiptHint;
    QString entryLabelName;
    QString modifiedLabelName;
    QString helpHint;
    QString closeHint;
    // Between the stacked boxes when the window grows.
    int boxGap = 8;
    int helpContext = 0;
};

// The screen of a member's transactions for a session: the transaction list with its session
// lookup, the current transaction's lines with their lookup, its user fields, the totals
// block under the amount column, the notes, and the bottom panel with receipt, navigator,
// stamps, trace, help and close buttons, the status bar and the pop-up tools. Only the
// window's height may change; the three stacked boxes share the extra height.
class TOrderScreen : public QDialog {
    Q_OBJECT
public:
    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Bevel1;
    QGroupBox* GroupBox_Orders;
    pavilo::widgets::DBGrid* wwDBGrid_Order;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Session;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Order;
    QGroupBox* GroupBox_Items;
    pavilo::widgets::DBGrid* wwDBGrid_OrderItems;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Item;
    QPushButton* BitBtn_Add;
    QPushButton* BitBtn_Delete;
    QGroupBox* GroupBox_UserDefined;
    pavilo::widgets::DBGrid* wwDBGrid_OrderUserFields;
    QGroupBox* GroupBox_Notes;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Note;
    QLabel* Label_Discount;
    QLabel* Label_Shipping;
    QLabel* Label_SalesTax;
    QLabel* Label_Total;
    QLabel* Label_PayCash;
    QLabel* Label_PayCredit;
    QLabel* Label_PayOther;
    QLabel* Label_PayTotal;
    pavilo::widgets::DBEdit* wwDBEdit_DiscountPrcnt;
    pavilo::widgets::DBEdit* wwDBEdit_DiscountAmt;
    pavilo::widgets::DBEdit* wwDBEdit_ShippingAmt;
    pavilo::widgets::DBEdit* wwDBEdit_SalesTaxPrcnt;
    pavilo::widgets::DBEdit* wwDBEdit_SalesTaxAmt;
    pavilo::widgets::DBEdit* wwDBEdit_ChargeTotalAmt;
    pavilo::widgets::DBEdit* wwDBEdit_PayCash;
    pavilo::widgets::DBEdit* wwDBEdit_PayCredit;
    pavilo::widgets::DBEdit* wwDBEdit_PayOther;
    pavilo::widgets::DBEdit* wwDBEdit_PayTotalAmt;
    QFrame* Panel1;
    QPushButton* BitBtn_Need_Define_1;
    TScreenNavigator* DBNavigator1;
    QLabel* Label_EntryStamp;
    QLabel* Label_ModifiedStamp;
    pavilo::widgets::DBEdit* fcLabel_EntryStamp;
    pavilo::widgets::DBEdit* fcLabel_ModifiedStamp;
    QPushButton* BitBtn_ClearDebugWindow;
    QPushButton* BitBtn1;
    QPushButton* BitBtn_Help;
    QPushButton* CloseBtn;
    TFrame_ApplicationStatusBar* fcStatusBar1;
    QMenu* PopupMenu1;
    QAction* NotePad1;
    QAction* Calculator1;
    QAction* Calendar1;

    // 0 until the first activation has begun.
    int Tag = 0;
    // True once the first activation has run to its end with the screen still open.
    bool Activated() const { return activated_; }

    // Closes the screen as Escape and Close do: asks first when a transaction is edited.
    void reject() override;

protected:
    explicit TOrderScreen(const OrderScreenLayout& layout, QWidget* parent);

    // The line copy's lookup combo (named by the layout).
    pavilo::widgets::DBLookupCombo* lineCombo_ = nullptr;

    // Binds the controls: transactions, their session lookup and search, the amounts and
    // stamps, notes, the line copy with its lookup over `lineLookup`, its search, the
    // picture masks of the line columns and the user-field copy.
    void AssignOrderSources(pavilo::data::DataSource* transactions, pavilo::data::DataSet* sessions,
                            pavilo::data::DataSource* lines, pavilo::data::DataSet* lineLookup,
                            const QString& lineLookupField,
                            const QList<std::pair<QString, QString>>& lineMasks,
                            pavilo::data::DataSource* userFields);
    // Fits the grids to their columns, sizes the boxes and searches after them, puts the
    // charges under the amount column and the line buttons after the line search; notes the
    // design heights of the stacked boxes.
    void PositionOrderControls();
    // The stacked boxes share the height above the minimum: each third of it goes to the
    // transaction and item boxes, the user-field box and the notes; the totals block keeps
    // beside the user fields.
    void FollowHeight();

    // The line buttons: post a pending line and start a new one; drop a new line, or else
    // cancel a pending edit and delete the current line without a question.
    void AddLine(pavilo::data::MemTable& copy);
    void DeleteLine(pavilo::data::MemTable& copy);
    // What is still being typed (a cell, an amount box) reaches its record before a post, a
    // cancel or the close question; a refusal names the box and stops the step.
    void SettleTyping();
    void ShowHelp();
    // The pop-up tools that are part of the program, enabled.
    void ShowPopupMenu(const QPoint& at);
    static void ClearTraceWindow();
    static void WriteBlankTraceLines();

    // The first activation (offscreen a shown window may never be activated: the first
    // showing completes it); the close question and the close.
    virtual void FormActivate() = 0;
    virtual bool FormCloseQuery() = 0;
    virtual void FormClose() = 0;
    // The status text names the screen; the caption gains the member's text.
    void ShowMemberInCaption(const QString& member);
    // "    (<word> key;  first last of business)" and its two shorter forms, from the member
    // table's current row.
    static QString MemberCaption(const QString& word);
    void FocusSessionField();
    // The navigator's mark (raised when the navigator takes the focus, lowered after its
    // action) is lowered after every action as well: a refused or failed action (a post
    // stopped by the pay question) never reaches the click step, and a mark left raised would
    // let a later cancel from the keyboard drop the edit without asking.
    void LowerNavigatorMarkAfterEachAction(bool& mark);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    bool closing_ = false;
    bool activated_ = false;

private:
    void ActivateOnce();

    void CreateOrderControls();
    void CreatePanel();
    void ChainTabOrder();
    // Centres the navigator in the bottom panel as far as the receipt button and the stamps
    // leave room: its width follows the buttons the state shows, and it never covers them.
    void PlaceNavigator();

    OrderScreenLayout layout_;
    bool positioned_ = false;
    int transactionBaseHeight_ = 0;
    int userDefinedBaseHeight_ = 0;
    int notesBaseHeight_ = 0;
};
