#pragma once

#include "screens/vendor/VendorSubScreen.h"

namespace pavilo::widgets {
class DBEdit;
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
// returned, and releases it after it closed.
class TForm_VendorExpense : public TVendorSubScreen {
    Q_OBJECT
public:
    explicit TForm_VendorExpense(QWidget* parent = nullptr);

    // ---- controls of its own (objectName = the name) ----------------------------------------
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Order;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_Item;
    QLabel* Label_PayCash;
    QLabel* Label_PayCredit;
    QLabel* Label_PayOther;
    QLabel* Label_PayTotalAmt;
    pavilo::widgets::DBEdit* wwDBEdit_PayCash;
    pavilo::widgets::DBEdit* wwDBEdit_PayCredit;
    pavilo::widgets::DBEdit* wwDBEdit_PayOther;
    pavilo::widgets::DBEdit* wwDBEdit_PayTotalAmt;
    QLabel*& Label_Entry = EntryLabel_;
    QLabel*& Label_Modified = ModifiedLabel_;
    QPushButton*& BitBtn_ExpenseReceipt = ReceiptButton_;

private:
    void CreateOrderExtras() override;
    void CreateItemExtras() override;
    void CreateUserFieldExtras() override;
    void DataSourceAssignment() override;
    void PositionExtras() override;
    void FollowHeightExtras(int top) override;
    void ConnectExtras() override;
    void ActivateTransactions() override;
    void BeforeClose() override;
    pavilo::data::MemTable& ItemCopy() override;
    void PrintReceipt() override;
    void PayAmountChange();
};
