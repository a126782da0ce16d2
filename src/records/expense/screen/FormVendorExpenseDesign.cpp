// The expense screen's design: its controls with their names, captions, hints and places,
// the bindings made at creation, the fitting of the grids and searches, and the resize rule.
#include "common/AlterGrid.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "records/PartyScreenDesign.h"
#include "records/ScreenNavigator.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/expense/screen/FormVendorExpense.h"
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

// The width is fixed at DesignWidth and the height never drops below DesignHeight. FormResize
// shares any extra height among the stacked boxes.
constexpr int DesignWidth = 782;
constexpr int DesignHeight = 552;
// Fixed height of the bottom panel, also passed to the navigator helper.
constexpr int PanelHeight = 62;
constexpr int Margin = 8;
// Initial heights of the orders and user-field boxes. FormPositioning records the fitted heights
// again as FormResize's base heights.
constexpr int OrdersHeight = 210;
constexpr int UserHeight = 104;
// Vertical space between stacked boxes, used both here and by FormResize.
constexpr int Gap = 6;

// Every box grid sits at (6, 16) inside its box. FormPositioning uses twice that x as the box's
// inset around its grid.
pw::DBGrid* boxGrid(QGroupBox* box, const char* name) {
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setTitlesVisible(true);
    grid->setIndicatorVisible(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->move(6, 16);
    return grid;
}

// Payment edits are 90 wide, the same distance FormResize keeps between the labels and the edits.
pw::DBEdit* payEdit(QWidget* parent, const char* name) {
    auto* edit = named(new pw::DBEdit(parent), name);
    edit->resize(90, 21);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

void TForm_VendorExpense::CreateControls() {
    setObjectName(QStringLiteral("Form_VendorExpense"));
    setWindowTitle(QStringLiteral("Expense"));
    // A plain dialog with title, system menu and close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    screenFont.setPixelSize(11);
    setFont(screenFont);
    // Only the height can change, so FormResize deals with vertical growth alone.
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);
    // Right-clicks emit customContextMenuRequested, which FormCreate routes to ShowPopupMenu.
    setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    Bevel1->setFrameShadow(QFrame::Sunken);
    // Bevel1 gets the stretch, so it takes all the height the panel and status bar leave.
    layout->addWidget(Bevel1, 1);

    // The boxes are placed by absolute geometry inside Bevel1, not by a layout, so FormPositioning
    // and FormResize move them by hand.
    GroupBox_Orders = named(new QGroupBox(QStringLiteral("Reference"), Bevel1), "GroupBox_Orders");
    GroupBox_Orders->setGeometry(Margin, 4, 260, OrdersHeight);
    wwDBGrid_Order = boxGrid(GroupBox_Orders, "wwDBGrid_Order");
    // The orders grid uses the tooltip base colour as its background.
    QPalette info = wwDBGrid_Order->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    wwDBGrid_Order->setPalette(info);
    wwIncrementalSearch_Order = search(GroupBox_Orders, "wwIncrementalSearch_Order",
                                       QStringLiteral("Reference Lookup - type here to search"));
    // Kept hidden: it serves only as the editor of the orders grid's session column, bound in
    // DataSourceAssignment.
    wwDBLookupCombo_Session = named(new pw::DBLookupCombo(this), "wwDBLookupCombo_Session");
    wwDBLookupCombo_Session->setDropDownRows(30);
    wwDBLookupCombo_Session->setVisible(false);

    GroupBox_Items = named(new QGroupBox(QStringLiteral("Items"), Bevel1), "GroupBox_Items");
    // Initial place of the items box; FormPositioning recomputes its left edge and width.
    GroupBox_Items->setGeometry(276, 4, 490, OrdersHeight);
    wwDBGrid_OrderItems = boxGrid(GroupBox_Items, "wwDBGrid_OrderItems");
    wwDBGrid_OrderItems->setFooterVisible(true);
    wwIncrementalSearch_Item = search(GroupBox_Items, "wwIncrementalSearch_Item",
                                      QStringLiteral("Description Lookup - type here to search"));
    BitBtn_Add = button(GroupBox_Items, "BitBtn_Add", QStringLiteral("&Add"),
                        QStringLiteral("Item Insert - press here to add an item"), {0, 0, 64, 24});
    BitBtn_Delete =
        button(GroupBox_Items, "BitBtn_Delete", QStringLiteral("&Delete"),
               QStringLiteral("Item Remove - press here to delete an item"), {0, 0, 64, 24});

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    // Placed below the orders box by Gap: y = 4 + 210 + 6 = 220.
    GroupBox_UserDefined->setGeometry(Margin, 4 + OrdersHeight + Gap, 400, UserHeight);
    wwDBGrid_OrderUserFields = userFieldGrid(GroupBox_UserDefined, "wwDBGrid_OrderUserFields");

    // The labels start at the origin; FormResize places them beside the user-field box.
    Label_PayCash = label(Bevel1, "Label_PayCash", QStringLiteral("Paid Cash"), 0, 0);
    Label_PayCredit = label(Bevel1, "Label_PayCredit", QStringLiteral("Paid Credit"), 0, 0);
    Label_PayOther = label(Bevel1, "Label_PayOther", QStringLiteral("Paid Other"), 0, 0);
    Label_PayTotalAmt = label(Bevel1, "Label_PayTotalAmt", QStringLiteral("Paid Total"), 0, 0);
    wwDBEdit_PayCash = payEdit(Bevel1, "wwDBEdit_PayCash");
    wwDBEdit_PayCredit = payEdit(Bevel1, "wwDBEdit_PayCredit");
    wwDBEdit_PayOther = payEdit(Bevel1, "wwDBEdit_PayOther");
    wwDBEdit_PayTotalAmt = payEdit(Bevel1, "wwDBEdit_PayTotalAmt");
    // The total is read-only, takes no focus and has the button colour, because it only shows the
    // total computed by the expense module.
    wwDBEdit_PayTotalAmt->setReadOnly(true);
    wwDBEdit_PayTotalAmt->setFocusPolicy(Qt::NoFocus);
    QPalette face = wwDBEdit_PayTotalAmt->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    wwDBEdit_PayTotalAmt->setPalette(face);

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // Placed below the user-field box: it spans 220 to 323, so bottom() is 323 and the notes start
    // at 323 + 1 + 6 = 330. The width is 782 − 2 × 8 = 766.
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
    Label_Entry = label(Panel1, "Label_Entry", QStringLiteral("Entry"), Margin, 12);
    Label_Modified = label(Panel1, "Label_Modified", QStringLiteral("Modified"), Margin, 34);
    fcLabel_EntryStamp = named(new StampLabel(Panel1), "fcLabel_EntryStamp");
    fcLabel_ModifiedStamp = named(new StampLabel(Panel1), "fcLabel_ModifiedStamp");
    fcLabel_EntryStamp->setGeometry(60, 12, 150, 16);
    fcLabel_ModifiedStamp->setGeometry(60, 34, 150, 16);
    // The entry and modification captions and stamps are shown disabled.
    for (QLabel* greyed : {Label_Entry, Label_Modified, fcLabel_EntryStamp, fcLabel_ModifiedStamp})
        greyed->setEnabled(false);
    // Created by the shared party screen helper with the panel height.
    DBNavigator1 = navigator(Panel1, PanelHeight);
    BitBtn_ExpenseReceipt = button(Panel1, "BitBtn_ExpenseReceipt", QStringLiteral("Receipt"),
                                   QString(), {500, 17, 80, 28});
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {586, 19, 24, 24});
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("L"), QStringLiteral("Clear Debug Window"),
                     {612, 19, 24, 24});
    BitBtn_Help = button(Panel1, "BitBtn_Help", QStringLiteral("&Help"),
                         QStringLiteral("Help for this screen"), {640, 17, 62, 28});
    CloseBtn = button(Panel1, "CloseBtn", QStringLiteral("Close"),
                      QStringLiteral("Close this screen"), {706, 17, 64, 28});

    // The status bar is the last item in the vertical layout, below the panel.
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
    // Activating the layout now gives Bevel1 its size, which FormPositioning reads as the
    // container width.
    this->layout()->activate();
}

void TForm_VendorExpense::DataSourceAssignment() {
    // Every expense control shares the expense module's DataSource, so all of them follow the
    // current expense record.
    pd::DataSource* source = &ProgramExpenseModule().DataSource_VendorExpense;
    DBNavigator1->setDataSource(source);
    wwDBGrid_Order->setDataSource(source);
    // The session column is edited through the hidden lookup combo.
    wwDBGrid_Order->setColumnEditor(QStringLiteral("VNDR_EXP_SESSION"), wwDBLookupCombo_Session);
    wwDBRichEdit_Note->setDataSource(source);
    wwDBRichEdit_Note->setDataField(QStringLiteral("vndr_exp_blob"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("vndr_exp_blob"));
    wwIncrementalSearch_Order->setDataSource(source);
    wwIncrementalSearch_Order->setSearchField(QStringLiteral("vndr_exp_key"));
    // The three payment edits get the 7x2 decimal mask. The total edit is bound to
    // vndr_exp_paid_amt without a mask.
    const std::pair<pw::DBEdit*, const char*> pays[] = {
        {wwDBEdit_PayCash, "vndr_exp_paid_cash_amt"},
        {wwDBEdit_PayCredit, "vndr_exp_paid_credit_amt"},
        {wwDBEdit_PayOther, "vndr_exp_paid_other_amt"},
        {wwDBEdit_PayTotalAmt, "vndr_exp_paid_amt"}};
    for (const auto& [edit, field] : pays) {
        edit->setDataSource(source);
        edit->setDataField(QString::fromLatin1(field));
        edit->setProperty("dataField", QString::fromLatin1(field));
        if (edit != wwDBEdit_PayTotalAmt)
            edit->setPictureMask(MaskDecimal7x2);
    }
    static_cast<StampLabel*>(fcLabel_EntryStamp)
        ->bind(source, QStringLiteral("vndr_exp_date_entry"));
    static_cast<StampLabel*>(fcLabel_ModifiedStamp)
        ->bind(source, QStringLiteral("vndr_exp_date_modify"));

    // The lines, user-field and session globals are dereferenced without a check; FormCreate has
    // already thrown if any of them is null.
    TDataModule_VENDOREXPENSEDETAIL& lines = *DataModule_VENDOREXPENSEDETAIL;
    wwDBGrid_OrderItems->setDataSource(&lines.DataSource_VendorExpenseDetailProxy);
    // Masks are chosen by a substring of the upper-cased field name: a name containing
    // PROXY_ITEM_COUNT gets 7x2 and one containing PROXY_ITEM_PRICE gets 7x4. A name matching both
    // takes the count mask.
    for (const pd::Field* field : lines.kbmMemTable_VendorExpenseDetailProxy.fields()) {
        const QString name = field->fieldName().toUpper();
        if (name.contains(QStringLiteral("PROXY_ITEM_COUNT")))
            wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), MaskDecimal7x2);
        else if (name.contains(QStringLiteral("PROXY_ITEM_PRICE")))
            wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), MaskDecimal7x4);
    }
    wwIncrementalSearch_Item->setDataSource(&lines.DataSource_VendorExpenseDetailProxy);
    wwIncrementalSearch_Item->setSearchField(QStringLiteral("proxy_item_description"));
    // The user-field grid shows the module's editing copy, not its client dataset.
    wwDBGrid_OrderUserFields->setDataSource(
        &DataModule_VENDOREXPENSEUSER->DataSource_VendorExpenseUserProxy);
    wwDBLookupCombo_Session->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
    wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
}

void TForm_VendorExpense::FormPositioning() {
    // All fitting is measured against the inner width of Bevel1.
    const int containerWidth = Bevel1->contentsRect().width();
    for (pw::DBGrid* grid : {wwDBGrid_Order, wwDBGrid_OrderItems, wwDBGrid_OrderUserFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);
    // The orders box wraps its grid with equal margins on both sides: box width = grid width + 2 ×
    // 6.
    GroupBox_Orders->resize(wwDBGrid_Order->width() + 2 * wwDBGrid_Order->x(),
                            GroupBox_Orders->height());
    // The window keeps its width: the items box ends at its right margin, and the description
    // column gives up what the items' columns would run past it.
    const int itemsLeft = GroupBox_Orders->x() + GroupBox_Orders->width() + Margin;
    // For a container 780 wide and an orders box ending at 268, the items box starts at 276, and
    // the grid may take at most 780 − 8 − 276 − 12 = 484.
    const int itemsInset = 2 * wwDBGrid_OrderItems->x();
    LimitGridWidth(wwDBGrid_OrderItems, containerWidth - Margin - itemsLeft - itemsInset,
                   wwDBGrid_OrderItems->columnOfField(QStringLiteral("proxy_item_description")));
    GroupBox_Items->setGeometry(itemsLeft, GroupBox_Items->y(),
                                wwDBGrid_OrderItems->width() + itemsInset,
                                GroupBox_Items->height());
    // The user-field box wraps its grid with the same 12-pixel inset.
    GroupBox_UserDefined->resize(wwDBGrid_OrderUserFields->width() + 12,
                                 GroupBox_UserDefined->height());

    // The searches stand under the reference id and the description columns.
    QHeaderView* orders = wwDBGrid_Order->horizontalHeader();
    // The order search starts after the indicator and the first two columns and is one pixel
    // narrower than the third. An indicator of 12 with columns of 60 and 70 puts it at x = 6 + 12
    // + 60 + 70 + 2 = 150.
    const int c0 = wwDBGrid_Order->indicatorWidth();
    const int c1 = orders->sectionSize(0);
    const int c2 = orders->sectionSize(1);
    const int c3 = orders->sectionSize(2);
    wwIncrementalSearch_Order->resize(c3 - 1, SearchHeight);
    wwIncrementalSearch_Order->move(wwDBGrid_Order->x() + c0 + c1 + c2 + 2, 0);
    const int i0 = wwDBGrid_OrderItems->indicatorWidth();
    const int i1 = wwDBGrid_OrderItems->horizontalHeader()->sectionSize(0);
    // The item search stands under the first items column, in the same way.
    wwIncrementalSearch_Item->resize(i1 - 1, SearchHeight);
    wwIncrementalSearch_Item->move(wwDBGrid_OrderItems->x() + i0 + 2, 0);
    // Add stands 32 to the right of the item search, and Delete 4 to the right of Add.
    BitBtn_Add->move(wwIncrementalSearch_Item->x() + wwIncrementalSearch_Item->width() + 32, 0);
    BitBtn_Delete->move(BitBtn_Add->x() + BitBtn_Add->width() + 4, 0);
    // The notes box keeps the same margin on its right as on its left.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // Recorded after fitting, so FormResize grows each box from these heights rather than from the
    // design constants.
    ordersHeight_ = GroupBox_Orders->height();
    userHeight_ = GroupBox_UserDefined->height();
    notesHeight_ = GroupBox_Notes->height();
}

void TForm_VendorExpense::FormResize() {
    // Skipped until FormCreate has finished positioning.
    if (!resizeReady_)
        return;
    // Keeps the navigator centred in the panel at its current height.
    DBNavigator1->move(Panel1->width() / 2 - DBNavigator1->width() / 2, DBNavigator1->y());
    // A third of the height above the minimum goes to each of the three stacked boxes. A height of
    // 612 gives (612 − 552) / 3 = 20 more to orders, user fields and notes; integer division drops
    // the remainder.
    const int growth = (height() - minimumHeight()) / 3;
    GroupBox_Orders->resize(GroupBox_Orders->width(), ordersHeight_ + growth);
    // The items box always matches the orders box's height.
    GroupBox_Items->resize(GroupBox_Items->width(), GroupBox_Orders->height());
    const int top = GroupBox_Orders->y() + GroupBox_Orders->height() + Gap;
    GroupBox_UserDefined->setGeometry(GroupBox_UserDefined->x(), top, GroupBox_UserDefined->width(),
                                      userHeight_ + growth);
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(), top + GroupBox_UserDefined->height() + Gap,
                                GroupBox_Notes->width(), notesHeight_ + growth);
    // The payments stand beside the user fields and move with them.
    const int payLabels = GroupBox_UserDefined->geometry().right() + 24;
    const int payEdits = payLabels + 90;
    const std::pair<QLabel*, pw::DBEdit*> rows[] = {{Label_PayCash, wwDBEdit_PayCash},
                                                    {Label_PayCredit, wwDBEdit_PayCredit},
                                                    {Label_PayOther, wwDBEdit_PayOther},
                                                    {Label_PayTotalAmt, wwDBEdit_PayTotalAmt}};
    int offset = 0;
    for (const auto& [caption, edit] : rows) {
        caption->move(payLabels, top + 17 + offset);
        edit->move(payEdits, top + 13 + offset);
        offset += 24;
    }
    // The grids fill their boxes above their searches.
    for (auto [grid, box, searchBox] :
         {std::tuple{wwDBGrid_Order, GroupBox_Orders, wwIncrementalSearch_Order},
          std::tuple{wwDBGrid_OrderItems, GroupBox_Items, wwIncrementalSearch_Item}}) {
        // Each search sits 6 above its box's bottom, and the grid ends 3 above the search.
        const int searchTop = box->height() - SearchHeight - 6;
        grid->resize(grid->width(), searchTop - grid->y() - 3);
        searchBox->move(searchBox->x(), searchTop);
    }
    // The buttons sit one pixel above the item search, on its row.
    BitBtn_Add->move(BitBtn_Add->x(), wwIncrementalSearch_Item->y() - 1);
    BitBtn_Delete->move(BitBtn_Delete->x(), wwIncrementalSearch_Item->y() - 1);
}
