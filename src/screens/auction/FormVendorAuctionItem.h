#pragma once

#include "screens/vendor/VendorSubScreen.h"

// The auction item screen of the vendor current on the vendor screen: the vendor's auction
// transactions (one per session), the current transaction's items with their value and
// return, its user fields and notes, its entry and modification stamps, and the receipt. It
// sets the active-screen number, opens the auction, item, user-field, session and package
// modules (which hold every rule) and binds its controls.
//
// The vendor screen creates it, stores it in Form_VendorAuctionItem after the creation has
// returned, and releases it after it closed.
class TForm_VendorAuctionItem : public TVendorSubScreen {
    Q_OBJECT
public:
    explicit TForm_VendorAuctionItem(QWidget* parent = nullptr);

    // ---- controls of its own (objectName = the name) ----------------------------------------
    QLabel*& Label1 = EntryLabel_;
    QLabel*& Label2 = ModifiedLabel_;
    QPushButton*& BitBtn_ItemReceipt = ReceiptButton_;

private:
    void DataSourceAssignment() override;
    void FollowHeightExtras(int top) override;
    void ActivateTransactions() override;
    pavilo::data::MemTable& ItemCopy() override;
    void PrintReceipt() override;
};
