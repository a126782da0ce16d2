#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TFrame_ApplicationAddress;
class TFrame_ApplicationStatusBar;
class TScreenNavigator;

namespace pavilo::widgets {
class DBEdit;
class DBGrid;
class DBRichEdit;
class IncrementalSearch;
} // namespace pavilo::widgets

// The vendor screen: a sortable list of vendors with four incremental searches, the selected
// vendor's names, three addresses on tabs, user-defined fields and notes, all edited through
// one navigator, and the buttons that open the expense and auction item screens of the
// vendor. It sets the active-screen number, opens the vendor modules (which hold every vendor
// rule), binds its controls and keeps its placement.
//
// The code that opens it stores it in Form_Vendor after the creation has returned and
// empties the global after releasing it. Escape or Close ends it; a pending edit is
// confirmed first.
class TForm_Vendor : public QDialog {
    Q_OBJECT
public:
    // Opens the vendor modules; an error of theirs ends the creation.
    explicit TForm_Vendor(QWidget* parent = nullptr);
    ~TForm_Vendor() override;

    // ---- controls (objectName = the name) -------------------------------------------------
    QFrame* Bevel1;
    QLabel* Label_BusinessName;
    QLabel* Label_LastName;
    QLabel* Label_FirstName;
    pavilo::widgets::DBEdit* DBEdit_BusinessName;
    pavilo::widgets::DBEdit* DBEdit_LastName;
    pavilo::widgets::DBEdit* DBEdit_FirstName;
    QTabWidget* TabControl_Address;
    QGroupBox* GroupBox_UserDefined;
    pavilo::widgets::DBGrid* wwDBGrid_VendorUserFields;
    QGroupBox* GroupBox_VendorList;
    pavilo::widgets::DBGrid* wwDBGrid_Vendor;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_VendorId;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_BusinessName;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_VendorNameLast;
    pavilo::widgets::IncrementalSearch* wwIncrementalSearch_VendorNameFirst;
    QGroupBox* GroupBox_Notes;
    pavilo::widgets::DBRichEdit* wwDBRichEdit_Note;
    QFrame* Panel1;
    TScreenNavigator* DBNavigator1;
    QPushButton* BitBtn_Need_Define_1;
    QPushButton* BitBtn_Need_Define_2;
    QPushButton* BitBtn_Help;
    QPushButton* BitBtn_ClearDebugWindow;
    QPushButton* BitBtn_Close;
    TFrame_ApplicationStatusBar* TFrame_ApplicationStatusBar1;

    // The address frame made at creation (in the address tab control).
    TFrame_ApplicationAddress* AddressFrame() const { return addressFrame_; }

    // 0 until the first activation has completed the bindings.
    int Tag = 0;

    // The sort field of the list.
    const QString& SortField() const { return sortField_; }

    // Sorts the vendor list by the field, reversing the direction when it is the sort field.
    void SetIndx(const QString& fieldName);

    // Closes the screen as Escape and Close do: asks first when a vendor is being edited.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Design and handlers, in the order they run.
    void CreateControls();
    void FormCreate();
    void DataSourceAssignment();
    void ChainTabOrder();
    void FormPositioning();
    void LayoutListBox();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void DBNavigator1BeforeAction();
    void DBNavigator1Click();
    void TabControl_AddressChange(int index);
    void wwDBGrid_VendorTitleButtonClick(const QString& fieldName);
    void wwDBGrid_VendorCalcTitleAttributes(const QString& fieldName, QColor& color) const;
    int wwDBGrid_VendorCalcTitleImage(const QString& fieldName) const;
    void wwIncrementalSearch_AfterSearch(pavilo::widgets::IncrementalSearch& search);
    void BitBtn_Need_Define_1Click();
    void BitBtn_Need_Define_2Click();
    void BitBtn_ClearDebugWindowClick();
    void BitBtn_HelpClick();
    bool VendorEditing() const;

    TFrame_ApplicationAddress* addressFrame_ = nullptr;
    bool resizeReady_ = false;
    bool closing_ = false;
    QString sortField_;
    int sortDirection_ = 1;
    int listHeight_ = 0;
    int userHeight_ = 0;
    int notesHeight_ = 0;
};
