// The design the vendor's sub-screens share: their controls with their names, captions, hints
// and places, the fitting of the grids and boxes, and the resize rule of the stacked boxes.
#include "common/AlterGrid.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/NamedWidget.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "screens/vendor/VendorScreenParts.h"
#include "screens/vendor/VendorSubScreen.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw = pavilo::widgets;
using pavilo::widgets::named;
using namespace PartyScreenDesign;

namespace {

// Design size: the width of 782 is fixed, and 552 is the minimum height from which any extra
// height is shared among the stacked boxes.
constexpr int DesignWidth = 782;
constexpr int DesignHeight = 552;
// The bottom panel's fixed height; OrdersHeight and UserHeight are the design heights of the top
// row and of the user-field box, and Gap is the vertical space between stacked boxes.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
constexpr int OrdersHeight = 210;
constexpr int UserHeight = 104;
constexpr int Gap = 6;
// The user-field grid's margin in its box.
constexpr int UserFieldsMargin = 6;

// Makes a grid at (6,16) inside a box, below the box title, with titles, a row indicator and
// 20-pixel rows. Its width is fitted later by FormPositioning.
pw::DBGrid* boxGrid(QGroupBox* box, const char* name, bool tabBetweenCells) {
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setTitlesVisible(true);
    grid->setIndicatorVisible(true);
    grid->setWordWrap(false);
    if (tabBetweenCells)
        grid->setTabMovesBetweenCells(true);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->move(6, 16);
    return grid;
}

} // namespace

void TVendorSubScreen::CreateControls() {
    setObjectName(layout_.objectName);
    setWindowTitle(layout_.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    screenFont.setPixelSize(11);
    setFont(screenFont);
    // The width is fixed and the height is only bounded below, so resizing changes only the
    // height, which FormResize spreads over the boxes.
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);
    setContextMenuPolicy(Qt::CustomContextMenu);

    // The dialog's layout stacks the bevel, which takes all extra height through stretch 1, above
    // the fixed panel and the status bar. The boxes inside the bevel are placed by hand.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Bevel1, 1);

    GroupBox_Orders = named(new QGroupBox(layout_.ordersCaption, Bevel1), "GroupBox_Orders");
    GroupBox_Orders->setGeometry(Margin, 4, layout_.ordersWidth, OrdersHeight);
    wwDBGrid_Order = boxGrid(GroupBox_Orders, "wwDBGrid_Order", layout_.tabBetweenCells);
    if (layout_.confirmTransactionDelete)
        wwDBGrid_Order->setConfirmDelete(true);
    // Gives the transaction grid the tooltip background colour to set it apart from the other
    // grids.
    QPalette info = wwDBGrid_Order->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    wwDBGrid_Order->setPalette(info);
    // The screen's own transaction controls are made before the session lookup, so in focus order
    // they follow the transaction grid.
    CreateOrderExtras();
    // The session lookup is parented to the transaction grid when the layout asks, and to the
    // screen otherwise; either way it starts hidden.
    wwDBLookupCombo_Session =
        named(new pw::DBLookupCombo(
                  layout_.sessionComboInGrid ? static_cast<QWidget*>(wwDBGrid_Order) : this),
              "wwDBLookupCombo_Session");
    wwDBLookupCombo_Session->setDropDownRows(30);
    wwDBLookupCombo_Session->setVisible(false);

    // The items box starts one margin right of the transactions box and ends one margin before the
    // design width. For example, an ordersWidth of 400 gives a left of 416 and a width of 782 - 8
    // - 416 = 358.
    const int itemsLeft = Margin + layout_.ordersWidth + Margin;
    GroupBox_Items = named(new QGroupBox(QStringLiteral("Items"), Bevel1), "GroupBox_Items");
    GroupBox_Items->setGeometry(itemsLeft, 4, DesignWidth - Margin - itemsLeft, OrdersHeight);
    wwDBGrid_OrderItems = boxGrid(GroupBox_Items, "wwDBGrid_OrderItems", layout_.tabBetweenCells);
    if (layout_.itemTitleButtons)
        wwDBGrid_OrderItems->setTitleButtons(true);
    wwDBGrid_OrderItems->setFooterVisible(true);
    CreateItemExtras();
    BitBtn_Add =
        button(GroupBox_Items, "BitBtn_Add", QStringLiteral("&Add"),
               QStringLiteral("Item Insert - press here to add an item"), layout_.addPlace);
    BitBtn_Delete =
        button(GroupBox_Items, "BitBtn_Delete", QStringLiteral("&Delete"),
               QStringLiteral("Item Remove - press here to delete an item"), layout_.deletePlace);

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    // The user-field box starts Gap below the top row, at 4 + 210 + 6 = 220. Its width of 400
    // holds only until FormPositioning fits it to its grid.
    GroupBox_UserDefined->setGeometry(Margin, 4 + OrdersHeight + Gap, 400, UserHeight);
    wwDBGrid_OrderUserFields = userFieldGrid(GroupBox_UserDefined, "wwDBGrid_OrderUserFields");
    CreateUserFieldExtras();

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // bottom() is top + height - 1, so the + 1 gives the box's end, 220 + 104 = 324; adding Gap
    // puts the notes box at 330.
    GroupBox_Notes->setGeometry(Margin, GroupBox_UserDefined->geometry().bottom() + 1 + Gap,
                                DesignWidth - 2 * Margin, 120);
    auto* notesLayout = new QVBoxLayout(GroupBox_Notes);
    notesLayout->setContentsMargins(6, 4, 6, 6);
    wwDBRichEdit_Note = named(new pw::DBRichEdit(GroupBox_Notes), "wwDBRichEdit_Note");
    wwDBRichEdit_Note->setEditorCaption(QStringLiteral("Edit Rich Text"));
    notesLayout->addWidget(wwDBRichEdit_Note);

    CreatePanel();
    // Activating the layout now gives Bevel1 a size before FormPositioning measures its contents
    // rect.
    this->layout()->activate();
}

void TVendorSubScreen::CreatePanel() {
    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout()->addWidget(Panel1);
    EntryLabel_ = label(Panel1, layout_.entryLabelName.toLatin1().constData(),
                        QStringLiteral("Entry"), Margin, 12);
    ModifiedLabel_ = label(Panel1, layout_.modifiedLabelName.toLatin1().constData(),
                           QStringLiteral("Modified"), Margin, 34);
    fcLabel_EntryStamp = named(new StampLabel(Panel1), "fcLabel_EntryStamp");
    fcLabel_ModifiedStamp = named(new StampLabel(Panel1), "fcLabel_ModifiedStamp");
    fcLabel_EntryStamp->setGeometry(60, 12, 150, 16);
    fcLabel_ModifiedStamp->setGeometry(60, 34, 150, 16);
    QPalette navy = fcLabel_EntryStamp->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    // QPalette::setColor without a colour group sets every group, so the navy still shows after
    // the labels are disabled and drawn greyed.
    for (QLabel* greyed :
         {EntryLabel_, ModifiedLabel_, fcLabel_EntryStamp, fcLabel_ModifiedStamp}) {
        if (layout_.navyStamps)
            greyed->setPalette(navy);
        greyed->setEnabled(false);
    }
    // The navigator's horizontal place is set by FormResize, which centres it in the panel.
    DBNavigator1 = navigator(Panel1, PanelHeight);
    ReceiptButton_ = button(Panel1, layout_.receiptName.toLatin1().constData(),
                            QStringLiteral("Receipt"), layout_.receiptHint, {500, 17, 80, 28});
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {586, 19, 24, 24});
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("L"), QStringLiteral("Clear Debug Window"),
                     {612, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {640, 17, 62, 28});
    CloseBtn = button(Panel1, "CloseBtn", QStringLiteral("Close"),
                      QStringLiteral("Close this screen"), {706, 17, 64, 28});

    // The placeholder main text is replaced in FormActivate by the caption followed by "
    // Information".
    fcStatusBar1 = new TFrame_ApplicationStatusBar(this);
    fcStatusBar1->setObjectName(QStringLiteral("fcStatusBar1"));
    fcStatusBar1->Panel_Status_MainText->setText(QStringLiteral("Main Text"));
    fcStatusBar1->Panel_Status_SecondaryText->setText(QStringLiteral("Secondary Text"));
    layout()->addWidget(fcStatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    NotePad1 = PopupMenu1->addAction(QStringLiteral("Note Pad..."));
    Calculator1 = PopupMenu1->addAction(QStringLiteral("Calculator..."));
    Calendar1 = PopupMenu1->addAction(QStringLiteral("Calendar..."));
    NotePad1->setObjectName(QStringLiteral("NotePad1"));
    Calculator1->setObjectName(QStringLiteral("Calculator1"));
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
}

void TVendorSubScreen::FormPositioning() {
    // Each grid's width is fitted to its columns within the bevel's inner width, and the
    // transactions box then wraps its grid with the grid's left offset on both sides.
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid : {wwDBGrid_Order, wwDBGrid_OrderItems, wwDBGrid_OrderUserFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    GroupBox_Orders->resize(wwDBGrid_Order->width() + 2 * wwDBGrid_Order->x(),
                            GroupBox_Orders->height());
    // The window keeps its width: the items box ends at its right margin, and the description
    // column gives up what the items' columns would run past it.
    const int itemsLeft = GroupBox_Orders->x() + GroupBox_Orders->width() + Margin;
    const int itemsInset = 2 * wwDBGrid_OrderItems->x();
    // The items grid gets only the room between the items box's left edge and the right margin,
    // less its inset on both sides; the description column shrinks to make it fit.
    LimitGridWidth(wwDBGrid_OrderItems, containerWidth - Margin - itemsLeft - itemsInset,
                   wwDBGrid_OrderItems->columnOfField(QStringLiteral("proxy_item_description")));
    GroupBox_Items->setGeometry(itemsLeft, GroupBox_Items->y(),
                                wwDBGrid_OrderItems->width() + itemsInset,
                                GroupBox_Items->height());
    GroupBox_UserDefined->resize(wwDBGrid_OrderUserFields->width() + 2 * UserFieldsMargin,
                                 GroupBox_UserDefined->height());
    // The screen's own controls are placed after the shared boxes have their final widths.
    PositionExtras();
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // These heights are the base FormResize adds growth to, so they must be read after all fitting
    // is done.
    ordersHeight_ = GroupBox_Orders->height();
    userHeight_ = GroupBox_UserDefined->height();
    notesHeight_ = GroupBox_Notes->height();
}

void TVendorSubScreen::FormResize() {
    if (!resizeReady_)
        return;
    // Keeps the navigator centred in the panel at every size.
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // Extra height over the minimum is split into thirds, one for each stacked row. A 652-pixel
    // window gives (652 - 552) / 3 = 33 per row, and the leftover pixel is dropped.
    const int growth = (height() - minimumHeight()) / 3;
    GroupBox_Orders->resize(GroupBox_Orders->width(), ordersHeight_ + growth);
    // The items box always matches the transactions box's height.
    GroupBox_Items->resize(GroupBox_Items->width(), GroupBox_Orders->height());
    const int top = GroupBox_Orders->y() + GroupBox_Orders->height() + Gap;
    GroupBox_UserDefined->setGeometry(GroupBox_UserDefined->x(), top, GroupBox_UserDefined->width(),
                                      userHeight_ + growth);
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(), top + GroupBox_UserDefined->height() + Gap,
                                GroupBox_Notes->width(), notesHeight_ + growth);
    // The screen then moves its own controls, given where the user-field box now begins.
    FollowHeightExtras(top);
}
