// The member screen's design: its controls with their names, captions, hints and places,
// the bindings made at creation, the fitting of the grids and searches, and the resize rule.
#include "common/AlterGrid.h"
#include "common/AlterIncrementalSearch.h"
#include "common/FrameApplicationAddress.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "records/AddressFrameBinding.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/customer/screen/FormCustomer.h"
#include "records/customer/screen/MemberSearchBoxes.h"
#include "records/customer/screen/ScreenNavigator.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;

namespace {

// The design size of the client area; the width is fixed, the height may grow.
constexpr int DesignWidth = 782;
// The minimum client height. FormResize shares any height above it among the list, notes and
// user-field boxes.
constexpr int DesignHeight = 556;
// The fixed height of the bottom panel that holds the navigator and the buttons. The navigator is
// centred vertically in it.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
constexpr int SearchHeight = 22;
// The fixed height of the address tabs. The two user-field boxes share what is left below the
// tabs, down to the list box's bottom edge.
constexpr int AddressTabsHeight = 134;

// The tooltip and the status-bar tip always carry the same text.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// adjustSize makes the label as wide as its text, so only its top-left corner is given.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = named(new QLabel(text, parent), name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Every name edit is 21 pixels high; only its place and width vary.
pw::DBEdit* nameEdit(QWidget* parent, const char* name, int x, int y, int width) {
    auto* edit = named(new pw::DBEdit(parent), name);
    edit->setGeometry(x, y, width, 21);
    return edit;
}

// The grid of a user-field copy: a fixed name column, no titles, editing with the editor
// shown, Tab between cells, no insert or delete by keyboard.
pw::DBGrid* userFieldGrid(QGroupBox* box, const char* name) {
    // The layout makes the grid follow the box, so the box geometry set in FormPositioning and
    // FormResize also sizes the grid.
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setTitlesVisible(false);
    grid->setIndicatorVisible(false);
    grid->setFixedColumns(1);
    grid->setAlwaysShowEditor(true);
    grid->setTabMovesBetweenCells(true);
    grid->setConfirmDelete(true);
    grid->setCancelOnExit(true);
    grid->setWordWrap(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(grid);
    return grid;
}

// The property marks the box for AlterIncrementalSearch. The 60-pixel width is replaced in
// FormPositioning, which sizes each box from its grid column.
pw::IncrementalSearch* search(QWidget* parent, const char* name, const QString& hint) {
    auto* box = named(new pw::IncrementalSearch(parent), name);
    box->setProperty(AlterIncrementalSearch::IncrementalSearchProperty, true);
    box->setCaseSensitive(false);
    setHint(box, hint);
    box->resize(60, SearchHeight);
    return box;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    const QRect& place) {
    auto* b = named(new QPushButton(caption, parent), name);
    setHint(b, hint);
    b->setGeometry(place);
    // With auto-default off, a button does not become the dialog's default button when it takes
    // focus.
    b->setAutoDefault(false);
    return b;
}

// The application's style with narrower tab padding.
class CompactTabStyle : public QProxyStyle {
public:
    // Halves only the horizontal padding of a tab; for example, a base of 24 gives 12. Every other
    // metric passes through unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        const int base = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? base / 2 : base;
    }
};

} // namespace

// Builds the screen in three bands in a vertical layout: the bevel, which stretches, then the
// fixed-height panel, then the status bar. Controls on the bevel get absolute design places, and
// FormPositioning later refits them to the real widths. Data sources are bound separately in
// DataSourceAssignment.
void TForm_Customer::CreateControls() {
    setObjectName(QStringLiteral("Form_Customer"));
    setWindowTitle(QStringLiteral("Customer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    // A 10-pixel font for the whole screen; child controls inherit it.
    screenFont.setPixelSize(10);
    setFont(screenFont);
    // The width is fixed and the height may only grow from DesignHeight, so FormResize only ever
    // handles extra height, never a shrink below the design.
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bevel fills what the panel and the status bar leave; everything else stands on it.
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // Stretch 1 gives the bevel all height that the panel's fixed height and the status bar do not
    // take.
    layout->addWidget(Bevel1, 1);

    Label_BusinessName =
        label(Bevel1, "Label_BusinessName", QStringLiteral("Business Name"), Margin, 4);
    Label_LastName = label(Bevel1, "Label_LastName", QStringLiteral("Last Name"), 306, 4);
    Label_FirstName = label(Bevel1, "Label_FirstName", QStringLiteral("First Name"), 544, 4);
    DBEdit_BusinessName = nameEdit(Bevel1, "DBEdit_BusinessName", Margin, 19, 290);
    DBEdit_LastName = nameEdit(Bevel1, "DBEdit_LastName", 306, 19, 230);
    DBEdit_FirstName = nameEdit(Bevel1, "DBEdit_FirstName", 544, 19, 230);

    GroupBox_CustomerList =
        named(new QGroupBox(QStringLiteral("Customer List"), Bevel1), "GroupBox_CustomerList");
    GroupBox_CustomerList->setGeometry(Margin, 46, 460, 322);
    // A read-only, row-selecting grid whose titles act as buttons.
    wwDBGrid_Customer = named(new pw::DBGrid(GroupBox_CustomerList), "wwDBGrid_Customer");
    wwDBGrid_Customer->setReadOnly(true);
    wwDBGrid_Customer->setRowSelect(true);
    wwDBGrid_Customer->setIndicatorVisible(false);
    wwDBGrid_Customer->setTitleButtons(true);
    wwDBGrid_Customer->setWordWrap(true);
    wwDBGrid_Customer->setTextElideMode(Qt::ElideRight);
    wwDBGrid_Customer->verticalHeader()->setDefaultSectionSize(20);
    // The grid's offset inside the box is fixed here. FormPositioning derives the box's width from
    // it, and LayoutListBox derives the grid's height from the box.
    wwDBGrid_Customer->move(6, 16);
    // These hints say "Customer". MemberSearchBoxes::ApplyMemberWord may later reword the key,
    // last-name and first-name hints.
    wwIncrementalSearch_CustomerId =
        search(GroupBox_CustomerList, "wwIncrementalSearch_CustomerId",
               QStringLiteral("Customer Number Lookup - type here to search"));
    wwIncrementalSearch_BusinessName =
        search(GroupBox_CustomerList, "wwIncrementalSearch_BusinessName",
               QStringLiteral("Business Name Lookup - type here to search"));
    wwIncrementalSearch_CustomerNameLast =
        search(GroupBox_CustomerList, "wwIncrementalSearch_CustomerNameLast",
               QStringLiteral("Customer Last Name Lookup - type here to search"));
    wwIncrementalSearch_CustomerNameFirst =
        search(GroupBox_CustomerList, "wwIncrementalSearch_CustomerNameFirst",
               QStringLiteral("Customer First Name Lookup - type here to search"));

    TabControl_Address = named(new QTabWidget(Bevel1), "TabControl_Address");
    // Without scroll buttons, all three tabs must fit the column's width; the compact style below
    // makes that possible.
    TabControl_Address->setUsesScrollButtons(false);
    // The three captions share the column's width: the tabs take less padding than the
    // style gives, so "Other Address" shows whole. The screen owns the style, which so
    // outlives the tab bar made before it.
    auto* compactTabs = new CompactTabStyle();
    compactTabs->setParent(this);
    TabControl_Address->tabBar()->setStyle(compactTabs);
    for (const QString& caption :
         {QStringLiteral("Mailing Address"), QStringLiteral("Shipping Address"),
          QStringLiteral("Other Address")}) {
        // One shared page area: the address frame stands over it for every tab.
        auto* page = new QWidget(TabControl_Address);
        TabControl_Address->addTab(page, caption);
    }
    TabControl_Address->setCurrentIndex(0);

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    // Both user-field grids get the same editing setup from userFieldGrid. Only their boxes and
    // data sources differ.
    wwDBGrid_CustomerUserFields =
        userFieldGrid(GroupBox_UserDefined, "wwDBGrid_CustomerUserFields");
    GroupBox_UserNameDefined =
        named(new QGroupBox(QStringLiteral("User Defined Name Fields"), Bevel1),
              "GroupBox_UserNameDefined");
    wwDBGrid_CustomerUserNameFields =
        userFieldGrid(GroupBox_UserNameDefined, "wwDBGrid_CustomerUserNameFields");

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // At design size the width is 782 - 2 × 8 = 766. FormPositioning refits it to the bevel's
    // contents width.
    GroupBox_Notes->setGeometry(Margin, 376, DesignWidth - 2 * Margin, 84);
    auto* notesLayout = new QVBoxLayout(GroupBox_Notes);
    notesLayout->setContentsMargins(6, 4, 6, 6);
    wwDBRichEdit_Note = named(new pw::DBRichEdit(GroupBox_Notes), "wwDBRichEdit_Note");
    wwDBRichEdit_Note->setEditorCaption(QStringLiteral("Edit Rich Text"));
    notesLayout->addWidget(wwDBRichEdit_Note);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel1);
    DBNavigator1 = named(new TScreenNavigator(Panel1), "DBNavigator1");
    // Only Insert, Delete, Edit, Post and Cancel are shown; no movement buttons appear.
    DBNavigator1->setVisibleButtons(
        pw::NavigateButtons(pw::navigateFlag(pw::NavigateButton::Insert)) |
        pw::navigateFlag(pw::NavigateButton::Delete) | pw::navigateFlag(pw::NavigateButton::Edit) |
        pw::navigateFlag(pw::NavigateButton::Post) | pw::navigateFlag(pw::NavigateButton::Cancel));
    DBNavigator1->setConfirmDelete(false);
    DBNavigator1->adjustSize();
    // Centred vertically: (62 - h) / 2, so a 30-pixel navigator sits at y 16. FormResize later
    // centres it horizontally.
    DBNavigator1->move(0, (PanelHeight - DBNavigator1->height()) / 2);

    // The detail-screen buttons stand in a box that stays disabled while their screens are
    // not part of the program; the member module still sets each button's own state.
    detailButtons_ = new QWidget(Panel1);
    detailButtons_->setGeometry(Margin, 17, 200, 28);
    QFont bold = font();
    bold.setBold(true);
    // Both buttons start with no caption or hint, hidden and disabled.
    BitBtn_Need_Define_1 =
        button(detailButtons_, "BitBtn_Need_Define_1", QString(), QString(), {0, 0, 96, 28});
    BitBtn_Need_Define_2 =
        button(detailButtons_, "BitBtn_Need_Define_2", QString(), QString(), {102, 0, 96, 28});
    for (QPushButton* b : {BitBtn_Need_Define_1, BitBtn_Need_Define_2}) {
        b->setFont(bold);
        b->setVisible(false);
        b->setEnabled(false);
    }
    detailButtons_->setEnabled(false);

    // A small lettered button at the panel's right, placed left of Help and Close.
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {564, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {594, 17, 84, 28});
    BitBtn_Close = button(Panel1, "BitBtn_Close", QStringLiteral("Close"),
                          QStringLiteral("Close this screen"), {686, 17, 84, 28});

    // The status bar is the last band of the layout, under the panel.
    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    layout->addWidget(TFrame_ApplicationStatusBar1);
    // The bevel's place is known once the layout has run.
    this->layout()->activate();
}

// DataModule_CUSTOMER, DataModule_CUSTOMERUSER, DataModule_CUSTOMERUSERNAME and
// DataModule_CUSTOMERADDRESS must all exist before this runs, because each one is dereferenced
// here.
void TForm_Customer::DataSourceAssignment() {
    TDataModule_CUSTOMER& members = *DataModule_CUSTOMER;
    // The member grid, navigator, notes, name edits and searches all share the member module's one
    // source, so they follow the same current row.
    pavilo::data::DataSource* source = &members.DataSource_Customer;
    DBNavigator1->setDataSource(source);
    wwDBGrid_Customer->setDataSource(source);
    wwDBRichEdit_Note->setDataSource(source);
    for (pw::DBEdit* edit : {DBEdit_BusinessName, DBEdit_LastName, DBEdit_FirstName})
        edit->setDataSource(source);
    SearchBoxes().Bind(source);
    // The user-field grids edit the modules' proxy copies, not their tables.
    wwDBGrid_CustomerUserFields->setDataSource(
        &DataModule_CUSTOMERUSER->DataSource_CustomerUserProxy);
    wwDBGrid_CustomerUserNameFields->setDataSource(
        &DataModule_CUSTOMERUSERNAME->DataSource_CustomerUserNameProxy);

    // The address frame goes with the screen through its parent, the tab control.
    addressFrame_ = new TFrame_ApplicationAddress();
    addressFrame_->setParent(TabControl_Address);
    // At (10, 28) inside the tab control, the frame sits below the tab bar, over the shared page
    // area.
    addressFrame_->move(10, 28);
    addressFrame_->setVisible(true);
    // raise keeps the frame above the tab pages, which are its siblings.
    addressFrame_->raise();
    // The frame's boxes become data-aware edits with the same names, hints and places.
    BindAddressFrame(*addressFrame_, &DataModule_CUSTOMERADDRESS->DataSource_CustomerAddressProxy,
                     {QStringLiteral("proxy_address_1"), QStringLiteral("proxy_address_2"),
                      QStringLiteral("proxy_address_city"), QStringLiteral("proxy_address_state"),
                      QStringLiteral("proxy_address_zip"),
                      QStringLiteral("proxy_address_country")});
    // Each edit names its field in messages as the address table's captions do.
    const std::pair<QLineEdit*, const char*> captions[] = {
        {addressFrame_->DBEdit_AddressLine1, "Address Line 1"},
        {addressFrame_->DBEdit_AddressLine2, "Address Line 2"},
        {addressFrame_->DBEdit_City, "City"},
        {addressFrame_->DBEdit_State, "State"},
        {addressFrame_->DBEdit_Zip, "Zip"},
        {addressFrame_->DBEdit_Country, "Country"}};
    // Only boxes that BindAddressFrame turned into DBEdits get a caption; any other box is
    // skipped.
    for (const auto& [box, caption] : captions)
        if (auto* edit = qobject_cast<pw::DBEdit*>(box))
            edit->setFieldCaption(QString::fromLatin1(caption));
    // Tabbing out of the tab control moves into the frame's first address line.
    QWidget::setTabOrder(TabControl_Address, addressFrame_->DBEdit_AddressLine1);
}

// Fits the screen to its grids. Each grid is refitted by AlterGridWidth to the bevel's contents
// width. The list box, the right column and the searches are then placed from the result. Finally
// the resulting heights are stored as the bases that FormResize grows from.
void TForm_Customer::FormPositioning() {
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid :
         {wwDBGrid_Customer, wwDBGrid_CustomerUserFields, wwDBGrid_CustomerUserNameFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    // Equal margins on both sides: width = container - 2 × x.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // The list box holds its fitted grid; the address and user-field column takes the rest.
    GroupBox_CustomerList->resize(wwDBGrid_Customer->width() + 2 * wwDBGrid_Customer->x(),
                                  GroupBox_CustomerList->height());
    // geometry().right() is x + width - 1. For a list at 8 with width 460, right is 467 + 8 = 475.
    const int right = GroupBox_CustomerList->geometry().right() + Margin;
    // The right column runs to one Margin from the bevel's edge. With a container of 780, it gets
    // 780 - 475 - 8 = 297.
    const int rightWidth = containerWidth - right - Margin;
    TabControl_Address->setGeometry(right, GroupBox_CustomerList->y(), rightWidth,
                                    AddressTabsHeight);
    const int userTop = TabControl_Address->geometry().bottom() + 4;
    // Two boxes with a 3-pixel gap between them. For a list at y 46, height 322 (bottom 367), and
    // tabs ending at 179, userTop is 183 and each box is (367 - 183 - 3) / 2 = 90 high. The second
    // box then starts at 276.
    const int userHeight = (GroupBox_CustomerList->geometry().bottom() - userTop - 3) / 2;
    GroupBox_UserDefined->setGeometry(right, userTop, rightWidth, userHeight);
    GroupBox_UserNameDefined->setGeometry(right, userTop + userHeight + 3, rightWidth, userHeight);

    // The searches stand under the list's first four columns.
    QHeaderView* header = wwDBGrid_Customer->horizontalHeader();
    // The first four header sections give the search widths, in the order id, business, last,
    // first.
    const int w0 = header->sectionSize(0);
    const int w1 = header->sectionSize(1);
    const int w2 = header->sectionSize(2);
    const int w3 = header->sectionSize(3);
    const int left = wwDBGrid_Customer->x();
    // Each search is one pixel narrower than its column, and the offsets gain 2 per column. With
    // w0 of 80, the business search starts at left + 82. Here y is 0; LayoutListBox sets the real
    // top.
    wwIncrementalSearch_CustomerId->setGeometry(left, 0, w0 - 1, SearchHeight);
    wwIncrementalSearch_BusinessName->setGeometry(left + w0 + 2, 0, w1 - 1, SearchHeight);
    wwIncrementalSearch_CustomerNameLast->setGeometry(left + w0 + w1 + 4, 0, w2 - 1, SearchHeight);
    wwIncrementalSearch_CustomerNameFirst->setGeometry(left + w0 + w1 + w2 + 6, 0, w3 - 1,
                                                       SearchHeight);
    // These heights belong to the minimum window height. FormResize adds its share of extra height
    // to them, so at minimum height they come back unchanged.
    listHeight_ = GroupBox_CustomerList->height();
    userHeight_ = GroupBox_UserDefined->height();
    userNameHeight_ = GroupBox_UserNameDefined->height();
    notesHeight_ = GroupBox_Notes->height();
    LayoutListBox();
}

// The grid fills the list box above the searches, which keep to its bottom edge.
void TForm_Customer::LayoutListBox() {
    // The searches sit 6 pixels above the box's bottom. For a 322-pixel box, searchTop is 322 - 22
    // - 6 = 294, and a grid at y 16 gets 294 - 16 - 3 = 275.
    const int searchTop = GroupBox_CustomerList->height() - SearchHeight - 6;
    wwDBGrid_Customer->resize(wwDBGrid_Customer->width(), searchTop - wwDBGrid_Customer->y() - 3);
    for (pw::IncrementalSearch* box :
         {wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
          wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst})
        box->move(box->x(), searchTop);
}

// Does nothing until resizeReady_ is set, because it relies on the base heights stored in
// FormPositioning.
void TForm_Customer::FormResize() {
    if (!resizeReady_)
        return;
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // Half the extra height goes to the list and to the notes each; a quarter goes to each
    // user-field box. A window 100 pixels over minimum gives d = 50 and e = 25. The right column
    // then grows by 50, as the list does.
    const int d = (height() - minimumHeight()) / 2;
    const int e = d / 2;
    GroupBox_CustomerList->resize(GroupBox_CustomerList->width(), listHeight_ + d);
    GroupBox_UserDefined->resize(GroupBox_UserDefined->width(), userHeight_ + e);
    // The name-field box follows the user-field box, 3 pixels below it.
    GroupBox_UserNameDefined->setGeometry(GroupBox_UserNameDefined->x(),
                                          GroupBox_UserDefined->y() +
                                              GroupBox_UserDefined->height() + 3,
                                          GroupBox_UserNameDefined->width(), userNameHeight_ + e);
    // The notes keep an 8-pixel gap under the list and take the same growth d.
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(),
                                GroupBox_CustomerList->y() + GroupBox_CustomerList->height() + 8,
                                GroupBox_Notes->width(), notesHeight_ + d);
    LayoutListBox();
}

// The order matches MemberSearchBoxes' fields: id, business, last, first.
MemberSearchBoxes TForm_Customer::SearchBoxes() const {
    return {wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
            wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst};
}
