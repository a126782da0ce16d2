// The auction item screen's design: its controls with their names, captions, hints and places,
// the bindings made at creation, the fitting of the grids, and the resize rule.
#include "common/AlterGrid.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/NamedWidget.h"
#include "records/PartyScreenDesign.h"
#include "records/ScreenNavigator.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/auction/screen/FormVendorAuctionItem.h"
#include "records/session/DataModuleSession.h"
#include "records/vendor/screen/VendorScreenParts.h"
#include "shell/ApplicationGlobal.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::widgets::named;
using namespace PartyScreenDesign;

namespace {

// The design size in pixels. The width is fixed, the height is the minimum, and FormResize shares
// any extra height among the three stacked boxes.
constexpr int DesignWidth = 782;
constexpr int DesignHeight = 552;
// Height of the bottom panel that holds the stamps, navigator and buttons.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
// Starting height of the transaction box, which the items box copies.
constexpr int OrdersHeight = 210;
constexpr int UserHeight = 104;
// Vertical space between stacked boxes.
constexpr int Gap = 6;
// Height of the item Add and Delete buttons, which FormResize uses to place them.
constexpr int ButtonHeight = 24;

// Places a grid at (6,16) inside its group box, below the box title. FormPositioning and
// FormResize use the grid's x and y as insets, so the box ends up 12 pixels wider than the grid.
pw::DBGrid* boxGrid(QGroupBox* box, const char* name) {
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setTitlesVisible(true);
    grid->setIndicatorVisible(true);
    grid->setWordWrap(false);
    grid->setTabMovesBetweenCells(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->move(6, 16);
    return grid;
}

} // namespace

void TForm_VendorAuctionItem::CreateControls() {
    setObjectName(QStringLiteral("Form_VendorAuctionItem"));
    setWindowTitle(QStringLiteral("Auction Items To Sell"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    screenFont.setPixelSize(11);
    setFont(screenFont);
    // Only the height can change: the width is fixed, the minimum is the design height and the
    // maximum is unbounded.
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);
    // With a custom policy, a right click emits customContextMenuRequested, which FormCreate
    // connects to ShowPopupMenu.
    setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // With stretch 1, Bevel1 takes all the height the panel and status bar leave. The boxes inside
    // it are placed by hand, not by a layout.
    layout->addWidget(Bevel1, 1);

    GroupBox_Orders =
        named(new QGroupBox(QStringLiteral("Transaction"), Bevel1), "GroupBox_Orders");
    // The width of 180 is a placeholder that FormPositioning replaces with the grid's fitted
    // width.
    GroupBox_Orders->setGeometry(Margin, 4, 180, OrdersHeight);
    wwDBGrid_Order = boxGrid(GroupBox_Orders, "wwDBGrid_Order");
    wwDBGrid_Order->setConfirmDelete(true);
    QPalette info = wwDBGrid_Order->palette();
    // The transaction grid's base colour becomes the palette's tooltip base.
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    wwDBGrid_Order->setPalette(info);
    // The combo is a hidden child of the transaction grid. DataSourceAssignment makes it the
    // editor of the session column.
    wwDBLookupCombo_Session =
        named(new pw::DBLookupCombo(wwDBGrid_Order), "wwDBLookupCombo_Session");
    wwDBLookupCombo_Session->setDropDownRows(30);
    wwDBLookupCombo_Session->setVisible(false);

    GroupBox_Items = named(new QGroupBox(QStringLiteral("Items"), Bevel1), "GroupBox_Items");
    // The left edge of 196 and width of 570 are both recomputed in FormPositioning.
    GroupBox_Items->setGeometry(196, 4, 570, OrdersHeight);
    wwDBGrid_OrderItems = boxGrid(GroupBox_Items, "wwDBGrid_OrderItems");
    wwDBGrid_OrderItems->setTitleButtons(true);
    wwDBGrid_OrderItems->setFooterVisible(true);
    BitBtn_Add =
        button(GroupBox_Items, "BitBtn_Add", QStringLiteral("&Add"),
               QStringLiteral("Item Insert - press here to add an item"), {6, 0, 64, ButtonHeight});
    BitBtn_Delete = button(GroupBox_Items, "BitBtn_Delete", QStringLiteral("&Delete"),
                           QStringLiteral("Item Remove - press here to delete an item"),
                           {74, 0, 64, ButtonHeight});

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    // The user box sits below the transaction box, at 4 + 210 + 6 = 220.
    GroupBox_UserDefined->setGeometry(Margin, 4 + OrdersHeight + Gap, 400, UserHeight);
    wwDBGrid_OrderUserFields = userFieldGrid(GroupBox_UserDefined, "wwDBGrid_OrderUserFields");
    wwDBGrid_OrderUserFields->setCancelOnExit(true);

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // QRect bottom is top + height - 1. The user box's bottom is 220 + 104 - 1 = 323, so the notes
    // start at 323 + 1 + 6 = 330, with width 782 - 16 = 766.
    GroupBox_Notes->setGeometry(Margin, GroupBox_UserDefined->geometry().bottom() + 1 + Gap,
                                DesignWidth - 2 * Margin, 120);
    auto* notesLayout = new QVBoxLayout(GroupBox_Notes);
    notesLayout->setContentsMargins(6, 4, 6, 6);
    wwDBRichEdit_Note = named(new pw::DBRichEdit(GroupBox_Notes), "wwDBRichEdit_Note");
    wwDBRichEdit_Note->setEditorCaption(QStringLiteral("Edit Rich Text"));
    notesLayout->addWidget(wwDBRichEdit_Note);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel1);
    Label1 = label(Panel1, "Label1", QStringLiteral("Entry"), Margin, 12);
    Label2 = label(Panel1, "Label2", QStringLiteral("Modified"), Margin, 34);
    fcLabel_EntryStamp = named(new StampLabel(Panel1), "fcLabel_EntryStamp");
    fcLabel_ModifiedStamp = named(new StampLabel(Panel1), "fcLabel_ModifiedStamp");
    fcLabel_EntryStamp->setGeometry(60, 12, 150, 16);
    fcLabel_ModifiedStamp->setGeometry(60, 34, 150, 16);
    QPalette navy = fcLabel_EntryStamp->palette();
    // setColor without a color group sets navy for every group, so these disabled labels still
    // draw in navy.
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    for (QLabel* greyed : {Label1, Label2, fcLabel_EntryStamp, fcLabel_ModifiedStamp}) {
        greyed->setPalette(navy);
        greyed->setEnabled(false);
    }
    // FormResize later centres the navigator horizontally in the panel.
    DBNavigator1 = navigator(Panel1, PanelHeight);
    BitBtn_ItemReceipt = button(Panel1, "BitBtn_ItemReceipt", QStringLiteral("Receipt"),
                                QStringLiteral("Receipt for value of items provided for auction"),
                                {500, 17, 80, 28});
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {586, 19, 24, 24});
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("L"), QStringLiteral("Clear Debug Window"),
                     {612, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {640, 17, 62, 28});
    CloseBtn = button(Panel1, "CloseBtn", QStringLiteral("Close"),
                      QStringLiteral("Close this screen"), {706, 17, 64, 28});

    fcStatusBar1 = new TFrame_ApplicationStatusBar(this);
    fcStatusBar1->setObjectName(QStringLiteral("fcStatusBar1"));
    fcStatusBar1->Panel_Status_MainText->setText(QStringLiteral("Main Text"));
    fcStatusBar1->Panel_Status_SecondaryText->setText(QStringLiteral("Secondary Text"));
    layout->addWidget(fcStatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    NotePad1 = PopupMenu1->addAction(QStringLiteral("Note Pad..."));
    Calculator1 = PopupMenu1->addAction(QStringLiteral("Calculator..."));
    Calendar1 = PopupMenu1->addAction(QStringLiteral("Calendar..."));
    NotePad1->setObjectName(QStringLiteral("NotePad1"));
    Calculator1->setObjectName(QStringLiteral("Calculator1"));
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    // Activating the layout gives Bevel1 its size now, before FormPositioning reads its contents
    // width.
    this->layout()->activate();
}

void TForm_VendorAuctionItem::DataSourceAssignment() {
    // The navigator, transaction grid, session lookup, notes and stamps all share the auction
    // module's source.
    pd::DataSource* source = &ProgramVendorAuctionModule().DataSource_VendorAuction;
    DBNavigator1->setDataSource(source);
    wwDBGrid_Order->setDataSource(source);
    wwDBGrid_Order->setColumnEditor(QStringLiteral("VNDR_ACTN_SESSION"), wwDBLookupCombo_Session);
    // The lookup is bound to its field also outside the cell it edits.
    wwDBLookupCombo_Session->setDataSource(source);
    wwDBLookupCombo_Session->setDataField(QStringLiteral("vndr_actn_session"));
    wwDBRichEdit_Note->setDataSource(source);
    wwDBRichEdit_Note->setDataField(QStringLiteral("vndr_actn_blob"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("vndr_actn_blob"));
    static_cast<StampLabel*>(fcLabel_EntryStamp)
        ->bind(source, QStringLiteral("vndr_actn_date_entry"));
    static_cast<StampLabel*>(fcLabel_ModifiedStamp)
        ->bind(source, QStringLiteral("vndr_actn_date_modify"));

    TDataModule_VENDORAUCTIONITEM& items = *DataModule_VENDORAUCTIONITEM;
    // The item grid shows the module's editing copy of the items, not the item table itself.
    wwDBGrid_OrderItems->setDataSource(&items.DataSource_VendorAuctionItemProxy);
    // Any copy field whose upper-cased name contains one of the three markers gets the decimal
    // mask. Because the match uses contains, a name such as proxy_item_value_total would get it as
    // well.
    for (const pd::Field* field : items.kbmMemTable_VendorAuctionItemProxy.fields()) {
        const QString name = field->fieldName().toUpper();
        for (const char* money :
             {"PROXY_ITEM_VALUE", "PROXY_ITEM_RETURN_PERCENT", "PROXY_ITEM_RETURN_MINIMUM"}) {
            if (name.contains(QLatin1String(money)))
                wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), MaskDecimal7x2);
        }
    }
    wwDBGrid_OrderUserFields->setDataSource(
        &DataModule_VENDORAUCTIONUSER->DataSource_VendorAuctionUserProxy);
    // The session lookup lists its choices from the session table's ssn_session field.
    wwDBLookupCombo_Session->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
    wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
}

void TForm_VendorAuctionItem::FormPositioning() {
    // Every later width is measured against the inner width of Bevel1.
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid : {wwDBGrid_Order, wwDBGrid_OrderItems, wwDBGrid_OrderUserFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    // The transaction box is its grid's width plus twice the grid's left inset; a 300-pixel grid
    // gives a 312-pixel box.
    GroupBox_Orders->resize(wwDBGrid_Order->width() + 2 * wwDBGrid_Order->x(),
                            GroupBox_Orders->height());
    // The window keeps its width: the items box ends at its right margin, and the description
    // column gives up what the items' columns would run past it.
    const int itemsLeft = GroupBox_Orders->x() + GroupBox_Orders->width() + Margin;
    const int itemsInset = 2 * wwDBGrid_OrderItems->x();
    LimitGridWidth(wwDBGrid_OrderItems, containerWidth - Margin - itemsLeft - itemsInset,
                   wwDBGrid_OrderItems->columnOfField(QStringLiteral("proxy_item_description")));
    GroupBox_Items->setGeometry(itemsLeft, GroupBox_Items->y(),
                                wwDBGrid_OrderItems->width() + itemsInset,
                                GroupBox_Items->height());
    GroupBox_UserDefined->resize(wwDBGrid_OrderUserFields->width() +
                                     2 * wwDBGrid_OrderUserFields->x(),
                                 GroupBox_UserDefined->height());
    // The notes box spans the container less its left offset on each side.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // These fitted heights are the base that FormResize adds its growth to.
    ordersHeight_ = GroupBox_Orders->height();
    userHeight_ = GroupBox_UserDefined->height();
    notesHeight_ = GroupBox_Notes->height();
}

void TForm_VendorAuctionItem::FormResize() {
    // This stays idle until FormCreate has positioned the boxes and stored their heights.
    if (!resizeReady_)
        return;
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // The height above the minimum is split three ways by integer division. At height 613 the
    // growth is (613 - 552) / 3 = 20 for each box, and the one leftover pixel stays unused.
    const int growth = (height() - minimumHeight()) / 3;
    GroupBox_Orders->resize(GroupBox_Orders->width(), ordersHeight_ + growth);
    // The items box always matches the transaction box's height.
    GroupBox_Items->resize(GroupBox_Items->width(), GroupBox_Orders->height());
    // The user box, and the notes below it, are stacked under the resized transaction box.
    const int top = GroupBox_Orders->y() + GroupBox_Orders->height() + Gap;
    GroupBox_UserDefined->setGeometry(GroupBox_UserDefined->x(), top, GroupBox_UserDefined->width(),
                                      userHeight_ + growth);
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(), top + GroupBox_UserDefined->height() + Gap,
                                GroupBox_Notes->width(), notesHeight_ + growth);
    // The transaction grid fills its box; the item grid stands above its buttons.
    wwDBGrid_Order->resize(wwDBGrid_Order->width(),
                           GroupBox_Orders->height() - wwDBGrid_Order->y() - 6);
    // Example: an items box 230 high puts the buttons at 230 - 24 - 6 = 200. The grid's height
    // becomes 200 - 16 - 3 = 181.
    const int buttonsTop = GroupBox_Items->height() - ButtonHeight - 6;
    wwDBGrid_OrderItems->resize(wwDBGrid_OrderItems->width(),
                                buttonsTop - wwDBGrid_OrderItems->y() - 3);
    BitBtn_Add->move(BitBtn_Add->x(), buttonsTop);
    BitBtn_Delete->move(BitBtn_Delete->x(), buttonsTop);
}
