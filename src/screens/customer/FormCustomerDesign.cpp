// The member screen's design: its controls with their names, captions, hints and places,
// the bindings made at creation, the fitting of the grids and searches, and the resize rule.
#include "common/AlterGrid.h"
#include "common/FrameApplicationAddress.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "platform/widgets/TabChain.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/customer/DataModuleCustomerAddress.h"
#include "records/customer/DataModuleCustomerUser.h"
#include "records/customer/DataModuleCustomerUserName.h"
#include "records/customer/MemberSearchBoxes.h"
#include "screens/AddressFrameBinding.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "screens/customer/FormCustomer.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;
using namespace PartyScreenDesign;

namespace {

// The design size of the client area; the width is fixed, the height may grow.
constexpr int DesignWidth = 782;
// DesignHeight is also the minimum height, so FormResize shares out only the height above it.
constexpr int DesignHeight = 556;
// Fixed height of the bottom panel; the navigator is also given it for its own placement.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
// The address tabs keep this height; only the user-field boxes under them grow.
constexpr int AddressTabsHeight = 134;

} // namespace

// Places every control at fixed pixel positions on the bevel or the panel; FormPositioning and
// FormResize later adjust the widths and heights that depend on the grids and on the window
// height.
void TForm_Customer::CreateControls() {
    setObjectName(QStringLiteral("Form_Customer"));
    setWindowTitle(QStringLiteral("Customer"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    // A fixed 10-pixel font keeps the text matched to the fixed pixel positions below.
    screenFont.setPixelSize(10);
    setFont(screenFont);
    // The width is fixed at 782, and the height may run from 556 upward.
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
    // Stretch 1 gives the bevel all the extra height, while the panel and the status bar keep
    // their own heights.
    layout->addWidget(Bevel1, 1);

    // The labels sit at x 8, 306 and 544, above their edits at y 19 and the same x positions.
    Label_BusinessName =
        label(Bevel1, "Label_BusinessName", QStringLiteral("Business Name"), Margin, 4);
    Label_LastName = label(Bevel1, "Label_LastName", QStringLiteral("Last Name"), 306, 4);
    Label_FirstName = label(Bevel1, "Label_FirstName", QStringLiteral("First Name"), 544, 4);
    DBEdit_BusinessName = nameEdit(Bevel1, "DBEdit_BusinessName", Margin, 19, 290);
    DBEdit_LastName = nameEdit(Bevel1, "DBEdit_LastName", 306, 19, 230);
    DBEdit_FirstName = nameEdit(Bevel1, "DBEdit_FirstName", 544, 19, 230);

    GroupBox_CustomerList =
        named(new QGroupBox(QStringLiteral("Customer List"), Bevel1), "GroupBox_CustomerList");
    // Start geometry only: FormPositioning sets the width to fit the grid, and FormResize grows
    // the height.
    GroupBox_CustomerList->setGeometry(Margin, 46, 460, 322);
    wwDBGrid_Customer = listGrid(GroupBox_CustomerList, "wwDBGrid_Customer");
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

    TabControl_Address = addressTabs(Bevel1, this);

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    wwDBGrid_CustomerUserFields =
        userFieldGrid(GroupBox_UserDefined, "wwDBGrid_CustomerUserFields");
    GroupBox_UserNameDefined =
        named(new QGroupBox(QStringLiteral("User Defined Name Fields"), Bevel1),
              "GroupBox_UserNameDefined");
    wwDBGrid_CustomerUserNameFields =
        userFieldGrid(GroupBox_UserNameDefined, "wwDBGrid_CustomerUserNameFields");

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // The design width is 782 - 2*8 = 766; FormPositioning then sets the width from the bevel's
    // real contents width.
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
    DBNavigator1 = navigator(Panel1, PanelHeight);

    QFont bold = font();
    bold.setBold(true);
    // These stay blank, hidden and disabled until FormCreate gives them text and shows them.
    BitBtn_Need_Define_1 =
        button(Panel1, "BitBtn_Need_Define_1", QString(), QString(), {Margin, 17, 96, 28});
    BitBtn_Need_Define_2 =
        button(Panel1, "BitBtn_Need_Define_2", QString(), QString(), {Margin + 102, 17, 96, 28});
    for (QPushButton* b : {BitBtn_Need_Define_1, BitBtn_Need_Define_2}) {
        b->setFont(bold);
        b->setVisible(false);
        b->setEnabled(false);
    }

    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {564, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {594, 17, 84, 28});
    BitBtn_Close = button(Panel1, "BitBtn_Close", QStringLiteral("Close"),
                          QStringLiteral("Close this screen"), {686, 17, 84, 28});

    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    // The status bar is added last, so it sits under the panel.
    layout->addWidget(TFrame_ApplicationStatusBar1);
    // The bevel's place is known once the layout has run.
    this->layout()->activate();
}

void TForm_Customer::DataSourceAssignment() {
    // Runs from FormCreate after the modules are opened; members() there has already thrown if the
    // member module is missing.
    TDataModule_CUSTOMER& members = *DataModule_CUSTOMER;
    pavilo::data::DataSource* source = &members.DataSource_Customer;
    DBNavigator1->setDataSource(source);
    wwDBGrid_Customer->setDataSource(source);
    wwDBRichEdit_Note->setDataSource(source);
    for (pw::DBEdit* edit : {DBEdit_BusinessName, DBEdit_LastName, DBEdit_FirstName})
        edit->setDataSource(source);
    // The four search boxes are bound to the member source through a temporary MemberSearchBoxes.
    SearchBoxes().Bind(source);
    wwDBGrid_CustomerUserFields->setDataSource(
        &DataModule_CUSTOMERUSER->DataSource_CustomerUserProxy);
    wwDBGrid_CustomerUserNameFields->setDataSource(
        &DataModule_CUSTOMERUSERNAME->DataSource_CustomerUserNameProxy);

    // addressFrame_ must exist before ChainTabOrder, which reads its address boxes.
    addressFrame_ = addressFrame(TabControl_Address,
                                 &DataModule_CUSTOMERADDRESS->DataSource_CustomerAddressProxy);
    ChainTabOrder();
}

// Tab walks the member as it is read: the names, the address lines, the address tabs, the
// user fields, the notes, the panel's buttons, and then the list with its searches, from which
// Tab goes round to the names.
void TForm_Customer::ChainTabOrder() {
    pw::setTabChain(
        QList<QWidget*>{DBEdit_BusinessName, DBEdit_LastName, DBEdit_FirstName} +
        AddressBoxes(*addressFrame_) +
        QList<QWidget*>{TabControl_Address, wwDBGrid_CustomerUserFields,
                        wwDBGrid_CustomerUserNameFields, wwDBRichEdit_Note, BitBtn_Need_Define_1,
                        BitBtn_Need_Define_2, DBNavigator1, BitBtn_ClearDebugWindow, BitBtn_Help,
                        BitBtn_Close, wwDBGrid_Customer, wwIncrementalSearch_CustomerId,
                        wwIncrementalSearch_BusinessName, wwIncrementalSearch_CustomerNameLast,
                        wwIncrementalSearch_CustomerNameFirst});
}

void TForm_Customer::FormPositioning() {
    // Depends on the layout activated at the end of CreateControls; before that the bevel's size
    // is not known.
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid :
         {wwDBGrid_Customer, wwDBGrid_CustomerUserFields, wwDBGrid_CustomerUserNameFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    // The notes box is centred by its left offset: with x 8 and a contents width of 780 it becomes
    // 764 wide.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // The list box holds its fitted grid; the address and user-field column takes the rest.
    GroupBox_CustomerList->resize(wwDBGrid_Customer->width() + 2 * wwDBGrid_Customer->x(),
                                  GroupBox_CustomerList->height());
    // geometry().right() is x + width - 1, so a box at 8 that is 460 wide gives 467, and the right
    // column starts at 475.
    const int right = GroupBox_CustomerList->geometry().right() + Margin;
    const int rightWidth = containerWidth - right - Margin;
    TabControl_Address->setGeometry(right, GroupBox_CustomerList->y(), rightWidth,
                                    AddressTabsHeight);
    const int userTop = TabControl_Address->geometry().bottom() + 4;
    // The two user boxes split the space between the tabs and the list box bottom, with a 3-pixel
    // gap. The list spans 46..367 and the tabs 46..179, so userTop is 183 and each box is (367 -
    // 183 - 3) / 2 = 90 high.
    const int userHeight = (GroupBox_CustomerList->geometry().bottom() - userTop - 3) / 2;
    GroupBox_UserDefined->setGeometry(right, userTop, rightWidth, userHeight);
    GroupBox_UserNameDefined->setGeometry(right, userTop + userHeight + 3, rightWidth, userHeight);

    // The searches stand under the list's first four columns.
    QHeaderView* header = wwDBGrid_Customer->horizontalHeader();
    const int w0 = header->sectionSize(0);
    const int w1 = header->sectionSize(1);
    const int w2 = header->sectionSize(2);
    const int w3 = header->sectionSize(3);
    const int left = wwDBGrid_Customer->x();
    // Each search is 1 pixel narrower than its column and shifts 2 pixels further per preceding
    // column; y 0 is replaced when LayoutListBox moves them.
    wwIncrementalSearch_CustomerId->setGeometry(left, 0, w0 - 1, SearchHeight);
    wwIncrementalSearch_BusinessName->setGeometry(left + w0 + 2, 0, w1 - 1, SearchHeight);
    wwIncrementalSearch_CustomerNameLast->setGeometry(left + w0 + w1 + 4, 0, w2 - 1, SearchHeight);
    wwIncrementalSearch_CustomerNameFirst->setGeometry(left + w0 + w1 + w2 + 6, 0, w3 - 1,
                                                       SearchHeight);
    // The fitted heights are stored as the base that FormResize adds growth to.
    listHeight_ = GroupBox_CustomerList->height();
    userHeight_ = GroupBox_UserDefined->height();
    userNameHeight_ = GroupBox_UserNameDefined->height();
    notesHeight_ = GroupBox_Notes->height();
    LayoutListBox();
}

// The grid fills the list box above the searches, which keep to its bottom edge.
void TForm_Customer::LayoutListBox() {
    // The searches sit 6 pixels above the box bottom, and the grid ends 3 pixels above them.
    const int searchTop = GroupBox_CustomerList->height() - SearchHeight - 6;
    wwDBGrid_Customer->resize(wwDBGrid_Customer->width(), searchTop - wwDBGrid_Customer->y() - 3);
    for (pw::IncrementalSearch* box :
         {wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
          wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst})
        box->move(box->x(), searchTop);
}

// Shares the height above the minimum: d, half of it, goes to the list and to the notes, and e, a
// quarter, to each user box. At a height of 656 the extra is 100, so d = 50 and e = 25, and the
// right column grows by the same 50 as the list.
void TForm_Customer::FormResize() {
    if (!resizeReady_)
        return;
    // Keeps the navigator centred in the panel.
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    const int d = (height() - minimumHeight()) / 2;
    const int e = d / 2;
    GroupBox_CustomerList->resize(GroupBox_CustomerList->width(), listHeight_ + d);
    GroupBox_UserDefined->resize(GroupBox_UserDefined->width(), userHeight_ + e);
    // The user-name box moves so that it stays 3 pixels under the grown user box.
    GroupBox_UserNameDefined->setGeometry(GroupBox_UserNameDefined->x(),
                                          GroupBox_UserDefined->y() +
                                              GroupBox_UserDefined->height() + 3,
                                          GroupBox_UserNameDefined->width(), userNameHeight_ + e);
    // The notes box moves so that it stays 8 pixels under the grown list box.
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(),
                                GroupBox_CustomerList->y() + GroupBox_CustomerList->height() + 8,
                                GroupBox_Notes->width(), notesHeight_ + d);
    LayoutListBox();
}

MemberSearchBoxes TForm_Customer::SearchBoxes() const {
    // Builds a fresh value over the four search boxes each time; it is used for the member word
    // and for the binding.
    return {wwIncrementalSearch_CustomerId, wwIncrementalSearch_BusinessName,
            wwIncrementalSearch_CustomerNameLast, wwIncrementalSearch_CustomerNameFirst};
}
