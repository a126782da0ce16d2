// The vendor screen's design: its controls with their names, captions, hints and places,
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
#include "records/vendor/DataModuleVendor.h"
#include "records/vendor/DataModuleVendorAddress.h"
#include "records/vendor/DataModuleVendorUser.h"
#include "screens/AddressFrameBinding.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "screens/vendor/FormVendor.h"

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
// The minimum client height. FormResize measures growth from it.
constexpr int DesignHeight = 556;
// The panel's fixed height, which is also passed to the navigator.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
// The address tabs keep this height; the user-field box below them takes the rest of the column.
constexpr int AddressTabsHeight = 134;

} // namespace

void TForm_Vendor::CreateControls() {
    setObjectName(QStringLiteral("Form_Vendor"));
    setWindowTitle(QStringLiteral("Vendor"));
    // The width is fixed, and only the height can change.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    // A pixel size keeps the text in step with the fixed pixel coordinates used below.
    screenFont.setPixelSize(10);
    setFont(screenFont);
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);

    // Three rows with no margins: the bevel, the panel and the status bar.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The bevel fills what the panel and the status bar leave; everything else stands on it.
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // Stretch 1 gives the bevel all the extra height; the panel's height is fixed.
    layout->addWidget(Bevel1, 1);

    Label_BusinessName =
        label(Bevel1, "Label_BusinessName", QStringLiteral("Business Name"), Margin, 4);
    Label_LastName = label(Bevel1, "Label_LastName", QStringLiteral("Last Name"), 306, 4);
    Label_FirstName = label(Bevel1, "Label_FirstName", QStringLiteral("First Name"), 544, 4);
    DBEdit_BusinessName = nameEdit(Bevel1, "DBEdit_BusinessName", Margin, 19, 290);
    DBEdit_LastName = nameEdit(Bevel1, "DBEdit_LastName", 306, 19, 230);
    DBEdit_FirstName = nameEdit(Bevel1, "DBEdit_FirstName", 544, 19, 230);

    GroupBox_VendorList =
        named(new QGroupBox(QStringLiteral("Vendor List"), Bevel1), "GroupBox_VendorList");
    // The starting geometry. FormPositioning replaces the width to fit the grid and records the
    // height.
    GroupBox_VendorList->setGeometry(Margin, 46, 460, 322);
    wwDBGrid_Vendor = listGrid(GroupBox_VendorList, "wwDBGrid_Vendor");
    wwIncrementalSearch_VendorId =
        search(GroupBox_VendorList, "wwIncrementalSearch_VendorId",
               QStringLiteral("Vendor Number Lookup - type here to search"));
    wwIncrementalSearch_BusinessName =
        search(GroupBox_VendorList, "wwIncrementalSearch_BusinessName",
               QStringLiteral("Business Name Lookup - type here to search"));
    wwIncrementalSearch_VendorNameLast =
        search(GroupBox_VendorList, "wwIncrementalSearch_VendorNameLast",
               QStringLiteral("Vendor Last Name Lookup - type here to search"));
    wwIncrementalSearch_VendorNameFirst =
        search(GroupBox_VendorList, "wwIncrementalSearch_VendorNameFirst",
               QStringLiteral("Vendor First Name Lookup - type here to search"));

    TabControl_Address = addressTabs(Bevel1, this);
    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    wwDBGrid_VendorUserFields = userFieldGrid(GroupBox_UserDefined, "wwDBGrid_VendorUserFields");

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // The design width less both margins. FormPositioning later uses the bevel's real inner width.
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
    // Placed inside the panel; FormResize centres it horizontally.
    DBNavigator1 = navigator(Panel1, PanelHeight);

    QFont bold = font();
    bold.setBold(true);
    BitBtn_Need_Define_1 =
        button(Panel1, "BitBtn_Need_Define_1", QString(), QString(), {Margin, 17, 108, 28});
    BitBtn_Need_Define_2 =
        button(Panel1, "BitBtn_Need_Define_2", QString(), QString(), {Margin + 114, 17, 120, 28});
    for (QPushButton* b : {BitBtn_Need_Define_1, BitBtn_Need_Define_2}) {
        b->setFont(bold);
        b->setVisible(false);
    }

    // Its visibility is set in FormCreate from Trace::WindowShown.
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {564, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {594, 17, 84, 28});
    BitBtn_Close = button(Panel1, "BitBtn_Close", QStringLiteral("Close"),
                          QStringLiteral("Close this screen"), {686, 17, 84, 28});

    TFrame_ApplicationStatusBar1 = new TFrame_ApplicationStatusBar(this);
    TFrame_ApplicationStatusBar1->setObjectName(QStringLiteral("TFrame_ApplicationStatusBar1"));
    layout->addWidget(TFrame_ApplicationStatusBar1);
    // The bevel's place is known once the layout has run.
    this->layout()->activate();
}

void TForm_Vendor::DataSourceAssignment() {
    pavilo::data::DataSource* source = &ProgramVendorModule().DataSource_Vendor;
    // The navigator, list, names, notes and all four searches share the vendor source, so moving
    // in the list moves them all.
    DBNavigator1->setDataSource(source);
    wwDBGrid_Vendor->setDataSource(source);
    wwDBRichEdit_Note->setDataSource(source);
    for (pw::DBEdit* edit : {DBEdit_BusinessName, DBEdit_LastName, DBEdit_FirstName})
        edit->setDataSource(source);
    const QList<std::pair<pw::IncrementalSearch*, const char*>> searches{
        {wwIncrementalSearch_VendorId, "vndr_key"},
        {wwIncrementalSearch_BusinessName, "vndr_business_name"},
        {wwIncrementalSearch_VendorNameLast, "vndr_last_name"},
        {wwIncrementalSearch_VendorNameFirst, "vndr_first_name"}};
    for (const auto& [box, field] : searches) {
        box->setDataSource(source);
        box->setSearchField(QString::fromLatin1(field));
    }
    // The user fields and addresses are bound to their modules' proxy sources.
    wwDBGrid_VendorUserFields->setDataSource(&DataModule_VENDORUSER->DataSource_VendorUserProxy);
    // AddressFrame() returns null until this runs. ChainTabOrder reads the frame, so it must come
    // after.
    addressFrame_ =
        addressFrame(TabControl_Address, &DataModule_VENDORADDRESS->DataSource_VendorAddressProxy);
    ChainTabOrder();
}

// Tab walks the vendor as it is read: the names, the address lines, the address tabs, the
// user fields, the notes, the panel's buttons, and then the list with its searches, from which
// Tab goes round to the names.
void TForm_Vendor::ChainTabOrder() {
    pw::setTabChain(
        QList<QWidget*>{DBEdit_BusinessName, DBEdit_LastName, DBEdit_FirstName} +
        AddressBoxes(*addressFrame_) +
        QList<QWidget*>{TabControl_Address, wwDBGrid_VendorUserFields, wwDBRichEdit_Note,
                        BitBtn_Need_Define_1, BitBtn_Need_Define_2, DBNavigator1,
                        BitBtn_ClearDebugWindow, BitBtn_Help, BitBtn_Close, wwDBGrid_Vendor,
                        wwIncrementalSearch_VendorId, wwIncrementalSearch_BusinessName,
                        wwIncrementalSearch_VendorNameLast, wwIncrementalSearch_VendorNameFirst});
}

void TForm_Vendor::FormPositioning() {
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid : {wwDBGrid_Vendor, wwDBGrid_VendorUserFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    // Keeps the box's left offset as the right margin too. Example: x 8 gives a width of the
    // container width minus 16.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // The list box holds its fitted grid; the address and user-field column takes the rest.
    GroupBox_VendorList->resize(wwDBGrid_Vendor->width() + 2 * wwDBGrid_Vendor->x(),
                                GroupBox_VendorList->height());
    // geometry().right() is x + width - 1. Example: a box at x 8 that is 460 wide gives 467, so
    // the column starts at 475.
    const int right = GroupBox_VendorList->geometry().right() + Margin;
    const int rightWidth = containerWidth - right - Margin;
    TabControl_Address->setGeometry(right, GroupBox_VendorList->y(), rightWidth, AddressTabsHeight);
    // The user-field box starts 4 below the tabs. The +1 makes its bottom edge match the list
    // box's bottom edge.
    const int userTop = TabControl_Address->geometry().bottom() + 4;
    GroupBox_UserDefined->setGeometry(right, userTop, rightWidth,
                                      GroupBox_VendorList->geometry().bottom() - userTop + 1);

    // The searches stand under the list's first four columns.
    QHeaderView* header = wwDBGrid_Vendor->horizontalHeader();
    // Each search matches its column's width less 1 and starts 2 pixels further right per column
    // before it. Example: w0 60 puts the second search at left + 62.
    const int w0 = header->sectionSize(0);
    const int w1 = header->sectionSize(1);
    const int w2 = header->sectionSize(2);
    const int w3 = header->sectionSize(3);
    const int left = wwDBGrid_Vendor->x();
    // y 0 is temporary; LayoutListBox moves every search to searchTop.
    wwIncrementalSearch_VendorId->setGeometry(left, 0, w0 - 1, SearchHeight);
    wwIncrementalSearch_BusinessName->setGeometry(left + w0 + 2, 0, w1 - 1, SearchHeight);
    wwIncrementalSearch_VendorNameLast->setGeometry(left + w0 + w1 + 4, 0, w2 - 1, SearchHeight);
    wwIncrementalSearch_VendorNameFirst->setGeometry(left + w0 + w1 + w2 + 6, 0, w3 - 1,
                                                     SearchHeight);
    // These heights are the bases that FormResize adds growth to.
    listHeight_ = GroupBox_VendorList->height();
    userHeight_ = GroupBox_UserDefined->height();
    notesHeight_ = GroupBox_Notes->height();
    LayoutListBox();
}

// The grid fills the list box above the searches, which keep to its bottom edge.
void TForm_Vendor::LayoutListBox() {
    // The searches sit SearchHeight + 6 above the box's bottom edge, and the grid ends 3 pixels
    // above them.
    const int searchTop = GroupBox_VendorList->height() - SearchHeight - 6;
    wwDBGrid_Vendor->resize(wwDBGrid_Vendor->width(), searchTop - wwDBGrid_Vendor->y() - 3);
    for (pw::IncrementalSearch* box :
         {wwIncrementalSearch_VendorId, wwIncrementalSearch_BusinessName,
          wwIncrementalSearch_VendorNameLast, wwIncrementalSearch_VendorNameFirst})
        box->move(box->x(), searchTop);
}

void TForm_Vendor::FormResize() {
    if (!resizeReady_)
        return;
    // Keeps the navigator centred in the panel at its current y.
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // Half of the extra height goes to the list and user boxes, and half to the notes. Example:
    // height 656 gives 50, so the list box is 372 high when its base is 322. An odd extra pixel is
    // dropped.
    const int growth = (height() - minimumHeight()) / 2;
    GroupBox_VendorList->resize(GroupBox_VendorList->width(), listHeight_ + growth);
    GroupBox_UserDefined->resize(GroupBox_UserDefined->width(), userHeight_ + growth);
    // The notes box follows 8 below the list box, so it moves down as the list grows.
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(),
                                GroupBox_VendorList->y() + GroupBox_VendorList->height() + 8,
                                GroupBox_Notes->width(), notesHeight_ + growth);
    LayoutListBox();
}
