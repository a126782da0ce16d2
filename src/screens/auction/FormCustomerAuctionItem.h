#pragma once

#include "screens/OrderScreen.h"

class QToolButton;

// The bid screen of the member chosen on the member screen: the member's bid transactions
// with their session, the bid lines of the current one (auction items of its session with
// the bid), its user-defined fields, notes, discount, shipping, sales tax, total and
// payments, and the receipt. It offers only the open items of the chosen session, none
// before a session is chosen, and keeps the session of a transaction with lines. Every rule
// lives in the bid modules; the screen binds its controls to them and guards the lookups.
//
// The member screen creates it, stores it in Form_CustomerAuctionItem after the creation has
// returned, shows it modally and empties the global after releasing it.
class TForm_CustomerAuctionItem : public TOrderScreen {
    Q_OBJECT
public:
    // Opens the bid, line, user-field, session, package and auction item modules; an error
    // of theirs ends the creation with the opened ones closed again.
    explicit TForm_CustomerAuctionItem(QWidget* parent = nullptr);
    ~TForm_CustomerAuctionItem() override;

    // The lines' item lookup (objectName = the name).
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Item;
    // Alt+P posts, Alt+X cancels the transaction; the buttons have no height.
    QToolButton* SpeedButton_AltPforPost;
    QToolButton* SpeedButton_AltXforCancel;

    // "    (Bidder key;  first last of business)" and its two shorter forms, from the member
    // table's current row.
    static QString AddInformationToCaption();
    // True when the line copy holds a line, or its pending row has an item.
    static bool CheckProxyDetail();

private:
    void CreateSpeedButtons();
    void FormCreate();
    void DataSourceAssignment();
    void FormPositioning();
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void CloseModules();
    void SpeedButton_AltPforPostClick();
    void SpeedButton_AltXforCancelClick();
    void DBNavigator1Enter();
    void DBNavigator1Click();
    void BitBtn_AddClick();
    void BitBtn_DeleteClick();
    void BitBtn_Need_Define_1Click();
    bool wwDBLookupCombo_SessionDropDown();
    void wwDBLookupCombo_SessionCloseUp(bool modified);
    bool wwDBLookupCombo_ItemDropDown();
    void wwDBLookupCombo_ItemCloseUp(bool modified);
};
