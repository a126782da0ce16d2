#pragma once

#include <QDialog>
#include <QString>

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

// The registration screen of the member chosen on the member screen: the member's
// registrations with their session, the lines of the current one (packages of its session
// with price and count), its user-defined fields, notes, discount, shipping, sales tax, total
// and payments, and the receipt. Every rule lives in the registration modules; the screen
// binds its controls to them, guards the two lookups and keeps its placement.
//
// The member screen creates it, stores it in Form_CustomerRegistration after the creation
// has returned, shows it modally and empties the global after releasing it.
class TForm_CustomerRegistration : public QDialog {
    Q_OBJECT
public:
    // Opens the registration, line, user-field, session and package modules; an error of
    // theirs ends the creation with the opened ones closed again.
    explicit TForm_CustomerRegistration(QWidget* parent = nullptr);
    ~TForm_CustomerRegistration() override;

    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Bevel1;
    QGroupBox* GroupBox_Orders;
    pavilo::widgets::DBGrid* wwDBGrid_Order;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Session;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Order;
    QGroupBox* GroupBox_Items;
    pavilo::widgets::DBGrid* wwDBGrid_OrderItems;
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Description;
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

    // 0 until the first activation has begun.
    int Tag = 0;
    // True once the first activation has run to its end with the screen still open.
    bool Activated() const { return activated_; }

    // The member part of the caption: "    (Member key;  first last of business)" and its
    // two shorter forms, from the member table's current row.
    static QString AddInformationToCaption();
    // True when the lines' copy holds a line, or its pending row has a description.
    static bool CheckProxyDetail();

    // Closes the screen as Escape and Close do: asks first when a registration is edited.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Design and handlers, in the order they run.
    void CreateControls();
    void FormCreate();
    void DataSourceAssignment();
    void FormPositioning();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void CloseModules(bool quietly);
    void DBNavigator1Enter();
    void DBNavigator1Click();
    void BitBtn_AddClick();
    void BitBtn_DeleteClick();
    void BitBtn_Need_Define_1Click();
    void BitBtn_ClearDebugWindowClick();
    void BitBtn1Click();
    void PayAmountChange();
    bool wwDBLookupCombo_SessionDropDown();
    void wwDBLookupCombo_SessionCloseUp(bool modified);
    bool wwDBLookupCombo_DescriptionDropDown();
    void wwDBLookupCombo_DescriptionCloseUp(bool modified);
    void BitBtn_HelpClick();

    bool created_ = false;
    bool closing_ = false;
    bool activated_ = false;
    int transactionBaseHeight_ = 0;
    int userDefinedBaseHeight_ = 0;
    int notesBaseHeight_ = 0;
};
