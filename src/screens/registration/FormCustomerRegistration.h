#pragma once

#include "screens/OrderScreen.h"

// The registration screen of the member chosen on the member screen: the member's
// registrations with their session, the lines of the current one (packages of its session
// with price and count), its user-defined fields, notes, discount, shipping, sales tax, total
// and payments, and the receipt. Every rule lives in the registration modules; the screen
// binds its controls to them, guards the two lookups and keeps its placement.
//
// The member screen creates it, stores it in Form_CustomerRegistration after the creation
// has returned, shows it modally and empties the global after releasing it.
class TForm_CustomerRegistration : public TOrderScreen {
    Q_OBJECT
public:
    // Opens the registration, line, user-field, session and package modules; an error of
    // theirs ends the creation with the opened ones closed again.
    explicit TForm_CustomerRegistration(QWidget* parent = nullptr);
    ~TForm_CustomerRegistration() override;

    // The lines' package lookup (objectName = the name).
    pavilo::widgets::DBLookupCombo* wwDBLookupCombo_Description;

    // The member part of the caption: "    (Member key;  first last of business)" and its
    // two shorter forms, from the member table's current row.
    static QString AddInformationToCaption();
    // True when the lines' copy holds a line, or its pending row has a description.
    static bool CheckProxyDetail();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Handlers, in the order they run.
    void FormCreate();
    void DataSourceAssignment();
    void FormPositioning();
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void CloseModules(bool quietly);
    void DBNavigator1Enter();
    void DBNavigator1Click();
    void BitBtn_AddClick();
    void BitBtn_DeleteClick();
    void BitBtn_Need_Define_1Click();
    void PayAmountChange();
    bool wwDBLookupCombo_SessionDropDown();
    void wwDBLookupCombo_SessionCloseUp(bool modified);
    bool wwDBLookupCombo_DescriptionDropDown();
    void wwDBLookupCombo_DescriptionCloseUp(bool modified);

    bool created_ = false;
};
