// The design of a member's transaction screen: its controls with their names, captions,
// hints and places, the bindings, the fitting of grids, searches and the totals block under
// the amount column, and the resize rule.
#include "common/AlterGrid.h"
#include "common/FrameApplicationStatusBar.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "platform/widgets/TabChain.h"
#include "program/NumberFormats.h"
#include "screens/FigureWidths.h"
#include "screens/OrderScreen.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "trace/TraceScope.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace pw = pavilo::widgets;
using PartyScreenDesign::button;
using PartyScreenDesign::search;
using pavilo::widgets::named;

namespace {

// The design size of the client area; the width is fixed, the height may grow.
constexpr int DesignWidth = 782;
// This becomes the window's minimum height. FollowHeight shares out only the height above it.
constexpr int DesignHeight = 552;
// The panel's fixed height. The navigator is centred vertically within it.
constexpr int PanelHeight = 62;
// The height of both search boxes. FollowHeight leaves this height plus 6 px free under each grid
// for its search.
constexpr int SearchHeight = 21;
// Each box's width is later set to twice the grid's x plus the grid's width, so this left margin
// is mirrored on the right.
constexpr int GridLeft = 8;
constexpr int GridTop = 18;

// Right alignment by default, so each label's text ends next to the box it names.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& place,
              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(place);
    l->setAlignment(align);
    return l;
}

// `caption` names the box in its refusals, as the label beside it does.
pw::DBEdit* edit(QWidget* parent, const char* name, const QString& field, const QString& caption,
                 const QRect& place) {
    auto* e = named(new pw::DBEdit(parent), name);
    e->setDataField(field);
    e->setProperty("dataField", field);
    e->setFieldCaption(caption);
    e->setGeometry(place);
    return e;
}

// The rules alone write what it shows.
pw::DBEdit* readOnlyEdit(QWidget* parent, const char* name, const QString& field,
                         const QString& caption, const QRect& place) {
    pw::DBEdit* e = edit(parent, name, field, caption, place);
    e->setReadOnlyControl();
    return e;
}

// The grid is only placed here. PositionOrderControls sets its width and FollowHeight sets its
// height.
pw::DBGrid* dataGrid(QGroupBox* box, const char* name) {
    auto* grid = named(new pw::DBGrid(box), name);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->move(GridLeft, GridTop);
    return grid;
}

// The fitted grid's columns, the indicator included.
int columnsWidth(const pw::DBGrid& grid) {
    int width = grid.indicatorWidth();
    for (int c = 0; c < grid.horizontalHeader()->count(); ++c)
        if (!grid.isColumnHidden(c))
            width += grid.horizontalHeader()->sectionSize(c);
    return width;
}

} // namespace

// Builds the controls only. AssignOrderSources binds them, and PositionOrderControls must follow
// before the resize rule acts, because FollowHeight returns while positioned_ is false.
TOrderScreen::TOrderScreen(const OrderScreenLayout& layout, QWidget* parent)
    : QDialog(parent), layout_(layout) {
    CreateOrderControls();
}

void TOrderScreen::CreateOrderControls() {
    setObjectName(layout_.objectName);
    setWindowTitle(layout_.caption);
    // Title, system menu, maximise and close buttons; no minimise button is asked for.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    QFont screenFont = font();
    screenFont.setPixelSize(10);
    setFont(screenFont);
    // The width is fixed, the minimum height is the design height and the maximum is open, so only
    // the height can change.
    setFixedWidth(DesignWidth);
    setMinimumHeight(DesignHeight);
    setMaximumHeight(QWIDGETSIZE_MAX);
    resize(DesignWidth, DesignHeight);
    const QString& p = layout_.fieldPrefix;

    // Bevel1 takes stretch 1, so it alone absorbs extra height. The fixed-height panel and the
    // status bar that CreatePanel adds sit under it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Bevel1 = named(new QFrame(this), "Bevel1");
    Bevel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Bevel1, 1);

    GroupBox_Orders =
        named(new QGroupBox(QStringLiteral("Transaction"), Bevel1), "GroupBox_Orders");
    // These are design places. PositionOrderControls later sets this box's width and moves the
    // items box after it.
    GroupBox_Orders->setGeometry(8, 8, 185, 222);
    wwDBGrid_Order = dataGrid(GroupBox_Orders, "wwDBGrid_Order");
    wwDBGrid_Order->setRowSelect(false);
    // The transaction grid's base colour is taken from the palette's tooltip base colour.
    QPalette info = wwDBGrid_Order->palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    wwDBGrid_Order->setPalette(info);
    // A hidden child of the grid. AssignOrderSources makes it the editor of the session column.
    wwDBLookupCombo_Session =
        named(new pw::DBLookupCombo(wwDBGrid_Order), "wwDBLookupCombo_Session");
    wwDBLookupCombo_Session->setDropDownRows(30);
    wwDBLookupCombo_Session->setProperty("dataField", p + QStringLiteral("session"));
    wwDBLookupCombo_Session->hide();
    wwIncrementalSearch_Order =
        search(GroupBox_Orders, "wwIncrementalSearch_Order",
               QStringLiteral("Order Identification Lookup - type here to search"));

    GroupBox_Items = named(new QGroupBox(QStringLiteral("Items"), Bevel1), "GroupBox_Items");
    GroupBox_Items->setGeometry(252, 8, 501, 222);
    wwDBGrid_OrderItems = dataGrid(GroupBox_Items, "wwDBGrid_OrderItems");
    wwDBGrid_OrderItems->setFooterVisible(true);
    wwDBGrid_OrderItems->setTitleButtons(true);
    // Named from the layout because the line lookup differs between the screens.
    lineCombo_ = new pw::DBLookupCombo(wwDBGrid_OrderItems);
    lineCombo_->setObjectName(layout_.lineComboName);
    lineCombo_->setDropDownRows(layout_.lineComboRows);
    lineCombo_->hide();
    wwIncrementalSearch_Item = search(GroupBox_Items, "wwIncrementalSearch_Item",
                                      QStringLiteral("Item Lookup - type here to search"));
    BitBtn_Add =
        button(GroupBox_Items, "BitBtn_Add", QStringLiteral("&Add"),
               QStringLiteral("Item Insert - press here to add an item"), {300, 190, 70, 24});
    BitBtn_Delete =
        button(GroupBox_Items, "BitBtn_Delete", QStringLiteral("&Delete"),
               QStringLiteral("Item Remove - press here to delete an item"), {374, 190, 70, 24});

    GroupBox_UserDefined =
        named(new QGroupBox(QStringLiteral("User Defined Fields"), Bevel1), "GroupBox_UserDefined");
    GroupBox_UserDefined->setGeometry(8, 235, 364, 110);
    wwDBGrid_OrderUserFields = dataGrid(GroupBox_UserDefined, "wwDBGrid_OrderUserFields");
    wwDBGrid_OrderUserFields->setTitlesVisible(false);
    wwDBGrid_OrderUserFields->setIndicatorVisible(false);
    wwDBGrid_OrderUserFields->setAlwaysShowEditor(true);
    wwDBGrid_OrderUserFields->setTabMovesBetweenCells(true);

    // The totals block: payments in one column, charges in another, the two percents beside
    // discount and tax.
    const int tops[] = {248, 272, 297, 322};
    wwDBEdit_PayCash = edit(Bevel1, "wwDBEdit_PayCash", p + QStringLiteral("paid_cash_amt"),
                            QStringLiteral("Pay Cash"), {438, tops[0], 70, 21});
    wwDBEdit_PayCredit = edit(Bevel1, "wwDBEdit_PayCredit", p + QStringLiteral("paid_credit_amt"),
                              QStringLiteral("Pay Credit"), {438, tops[1], 70, 21});
    wwDBEdit_PayOther = edit(Bevel1, "wwDBEdit_PayOther", p + QStringLiteral("paid_other_amt"),
                             QStringLiteral("Pay Other"), {438, tops[2], 70, 21});
    wwDBEdit_PayTotalAmt =
        readOnlyEdit(Bevel1, "wwDBEdit_PayTotalAmt", p + QStringLiteral("paid_amt"),
                     QStringLiteral("Pay Total"), {438, tops[3], 70, 21});
    wwDBEdit_DiscountAmt = edit(Bevel1, "wwDBEdit_DiscountAmt", p + QStringLiteral("discnt_amt"),
                                QStringLiteral("Discount"), {654, tops[0], 70, 21});
    wwDBEdit_ShippingAmt = edit(Bevel1, "wwDBEdit_ShippingAmt", p + QStringLiteral("shipping_amt"),
                                QStringLiteral("Shipping"), {654, tops[1], 70, 21});
    wwDBEdit_SalesTaxAmt = edit(Bevel1, "wwDBEdit_SalesTaxAmt", p + QStringLiteral("sale_tax_amt"),
                                QStringLiteral("Sales Tax"), {654, tops[2], 70, 21});
    wwDBEdit_ChargeTotalAmt =
        readOnlyEdit(Bevel1, "wwDBEdit_ChargeTotalAmt", p + QStringLiteral("total_amt"),
                     QStringLiteral("Total"), {654, tops[3], 70, 21});
    wwDBEdit_DiscountPrcnt =
        edit(Bevel1, "wwDBEdit_DiscountPrcnt", p + QStringLiteral("discnt_prcnt"),
             QStringLiteral("Discount Percent"), {586, tops[0], 31, 21});
    wwDBEdit_SalesTaxPrcnt =
        edit(Bevel1, "wwDBEdit_SalesTaxPrcnt", p + QStringLiteral("sale_tax_prcnt"),
             QStringLiteral("Sales Tax Percent"), {586, tops[2], 31, 21});
    // PositionOrderControls sizes the percent boxes from these same two masks, so a change here
    // must be made there too.
    wwDBEdit_DiscountPrcnt->setPictureMask(MaskDecimal3x2);
    wwDBEdit_SalesTaxPrcnt->setPictureMask(MaskDecimal3x3);
    for (pw::DBEdit* money : {wwDBEdit_DiscountAmt, wwDBEdit_ShippingAmt, wwDBEdit_SalesTaxAmt,
                              wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther})
        money->setPictureMask(MaskDecimal7x2);
    // The payment labels end at x 434, 4 px before the payment boxes at 438.
    Label_PayCash = label(Bevel1, QStringLiteral("Label_PayCash"), QStringLiteral("Pay Cash"),
                          {378, tops[0], 56, 21});
    Label_PayCredit = label(Bevel1, QStringLiteral("Label_PayCredit"), QStringLiteral("Pay Credit"),
                            {378, tops[1], 56, 21});
    Label_PayOther = label(Bevel1, QStringLiteral("Label_PayOther"), QStringLiteral("Pay Other"),
                           {378, tops[2], 56, 21});
    Label_PayTotal = label(Bevel1, QStringLiteral("Label_PayTotal"), QStringLiteral("Pay Total"),
                           {378, tops[3], 56, 21});
    // Design places only. PositionOrderControls moves these labels to end 4 px before the percent
    // boxes.
    Label_Discount = label(Bevel1, QStringLiteral("Label_Discount"), QStringLiteral("Discount"),
                           {520, tops[0], 60, 21});
    Label_Shipping = label(Bevel1, QStringLiteral("Label_Shipping"), QStringLiteral("Shipping"),
                           {520, tops[1], 60, 21});
    Label_SalesTax = label(Bevel1, QStringLiteral("Label_SalesTax"), QStringLiteral("Sales Tax"),
                           {520, tops[2], 60, 21});
    Label_Total = label(Bevel1, QStringLiteral("Label_Total"), QStringLiteral("Total"),
                        {520, tops[3], 60, 21});

    GroupBox_Notes = named(new QGroupBox(QStringLiteral("Notes"), Bevel1), "GroupBox_Notes");
    // PositionOrderControls resets this width to the container's width less the left margin on
    // both sides.
    GroupBox_Notes->setGeometry(8, 352, 749, 110);
    auto* notesLayout = new QVBoxLayout(GroupBox_Notes);
    notesLayout->setContentsMargins(6, 4, 6, 6);
    wwDBRichEdit_Note = named(new pw::DBRichEdit(GroupBox_Notes), "wwDBRichEdit_Note");
    wwDBRichEdit_Note->setDataField(p + QStringLiteral("blob"));
    wwDBRichEdit_Note->setProperty("dataField", p + QStringLiteral("blob"));
    notesLayout->addWidget(wwDBRichEdit_Note);

    // The panel's buttons must exist before the tab chain names them. The closing activate applies
    // the layout to the fresh controls.
    CreatePanel();
    ChainTabOrder();
    this->layout()->activate();
}

// Tab walks the screen as it is read: the transactions and their search, the lines with their
// search and buttons, the user fields, the payments' column, then the charges' column (each
// percent before its amount), the notes and the panel's buttons.
void TOrderScreen::ChainTabOrder() {
    pw::setTabChain({wwDBGrid_Order,
                     wwIncrementalSearch_Order,
                     wwDBGrid_OrderItems,
                     wwIncrementalSearch_Item,
                     BitBtn_Add,
                     BitBtn_Delete,
                     wwDBGrid_OrderUserFields,
                     wwDBEdit_PayCash,
                     wwDBEdit_PayCredit,
                     wwDBEdit_PayOther,
                     wwDBEdit_DiscountPrcnt,
                     wwDBEdit_DiscountAmt,
                     wwDBEdit_ShippingAmt,
                     wwDBEdit_SalesTaxPrcnt,
                     wwDBEdit_SalesTaxAmt,
                     wwDBRichEdit_Note,
                     BitBtn_Need_Define_1,
                     DBNavigator1,
                     BitBtn_ClearDebugWindow,
                     BitBtn1,
                     BitBtn_Help,
                     CloseBtn});
}

void TOrderScreen::CreatePanel() {
    const QString& p = layout_.fieldPrefix;
    Panel1 = named(new QFrame(this), "Panel1");
    // The fixed height keeps the panel out of the share of extra height, which all goes to Bevel1.
    Panel1->setFixedHeight(PanelHeight);
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout()->addWidget(Panel1);
    QFont bold = font();
    bold.setBold(true);
    BitBtn_Need_Define_1 = button(Panel1, "BitBtn_Need_Define_1", layout_.receiptCaption,
                                  layout_.receiptHint, {8, 17, 96, 28});
    BitBtn_Need_Define_1->setFont(bold);
    DBNavigator1 = named(new TScreenNavigator(Panel1), "DBNavigator1");
    // Only insert, delete, edit, post and cancel are shown. The navigator has no buttons for
    // moving between records.
    DBNavigator1->setVisibleButtons(
        pw::NavigateButtons(pw::navigateFlag(pw::NavigateButton::Insert)) |
        pw::navigateFlag(pw::NavigateButton::Delete) | pw::navigateFlag(pw::NavigateButton::Edit) |
        pw::navigateFlag(pw::NavigateButton::Post) | pw::navigateFlag(pw::NavigateButton::Cancel));
    // The navigator deletes a transaction without its own question.
    DBNavigator1->setConfirmDelete(false);
    DBNavigator1->adjustSize();
    // The x is provisional until PlaceNavigator runs. The y centres it: a 24-px navigator gives
    // (62 - 24) / 2 = 19.
    DBNavigator1->move(0, (PanelHeight - DBNavigator1->height()) / 2);
    // Lets eventFilter see the navigator's resizes, which follow the buttons it shows, and
    // re-centre it.
    DBNavigator1->installEventFilter(this);
    // The stamps show date, time and milliseconds whole.
    Label_EntryStamp =
        label(Panel1, layout_.entryLabelName, QStringLiteral("Entry"), {384, 8, 50, 20});
    Label_ModifiedStamp =
        label(Panel1, layout_.modifiedLabelName, QStringLiteral("Modified"), {384, 32, 50, 20});
    fcLabel_EntryStamp =
        readOnlyEdit(Panel1, "fcLabel_EntryStamp", p + QStringLiteral("date_entry"),
                     QStringLiteral("Entry"), {438, 8, 158, 20});
    fcLabel_ModifiedStamp =
        readOnlyEdit(Panel1, "fcLabel_ModifiedStamp", p + QStringLiteral("date_modify"),
                     QStringLiteral("Modified"), {438, 32, 158, 20});
    // Without frames the read-only stamps read like labels.
    for (pw::DBEdit* stamp : {fcLabel_EntryStamp, fcLabel_ModifiedStamp})
        stamp->setFrame(false);
    BitBtn_ClearDebugWindow = button(Panel1, "BitBtn_ClearDebugWindow", QStringLiteral("C"),
                                     QStringLiteral("Clear Debug Window"), {600, 19, 24, 24});
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("-"), QStringLiteral("Clear Debug Window"),
                     {626, 19, 24, 24});
    BitBtn_Help =
        button(Panel1, "BitBtn_Help", QStringLiteral("&Help"), layout_.helpHint, {654, 17, 56, 28});
    CloseBtn =
        button(Panel1, "CloseBtn", QStringLiteral("Close"), layout_.closeHint, {714, 17, 60, 28});
    // The same help context is set on the screen and on its help button, from the layout.
    setProperty("HelpContext", layout_.helpContext);
    BitBtn_Help->setProperty("HelpContext", layout_.helpContext);

    // Added after the panel, so the status bar lies at the bottom of the window.
    fcStatusBar1 = new TFrame_ApplicationStatusBar(this);
    fcStatusBar1->setObjectName(QStringLiteral("fcStatusBar1"));
    layout()->addWidget(fcStatusBar1);

    // The items are bound by each screen: the bid screen opens its tools from them, the
    // registration screen binds none, so its items open nothing, on purpose.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    NotePad1 = PopupMenu1->addAction(QStringLiteral("Note Pad..."));
    NotePad1->setObjectName(QStringLiteral("NotePad1"));
    Calculator1 = PopupMenu1->addAction(QStringLiteral("Calculator..."));
    Calculator1->setObjectName(QStringLiteral("Calculator1"));
    Calendar1 = PopupMenu1->addAction(QStringLiteral("Calendar..."));
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
}

void TOrderScreen::AssignOrderSources(pavilo::data::DataSource* transactions,
                                      pavilo::data::DataSet* sessions,
                                      pavilo::data::DataSource* lines,
                                      pavilo::data::DataSet* lineLookup,
                                      const QString& lineLookupField,
                                      const QList<std::pair<QString, QString>>& lineMasks,
                                      pavilo::data::DataSource* userFields) {
    const QString& p = layout_.fieldPrefix;
    // The navigator works on the transactions. The lines have their own Add and Delete buttons.
    DBNavigator1->setDataSource(transactions);
    wwDBGrid_Order->setDataSource(transactions);
    // The session column is edited with the hidden session combo.
    wwDBGrid_Order->setColumnEditor(p + QStringLiteral("session"), wwDBLookupCombo_Session);
    // The lookups are bound to their fields also outside the cells they edit.
    wwDBLookupCombo_Session->setDataSource(transactions);
    wwDBLookupCombo_Session->setDataField(p + QStringLiteral("session"));
    wwDBLookupCombo_Session->setLookupTable(sessions);
    wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
    wwIncrementalSearch_Order->setDataSource(transactions);
    // The transaction search looks up the prefixed key field, typed through an integer mask.
    wwIncrementalSearch_Order->setSearchField(p + QStringLiteral("key"));
    wwIncrementalSearch_Order->setPictureMask(MaskInteger9);
    wwDBRichEdit_Note->setDataSource(transactions);
    for (pw::DBEdit* e : {wwDBEdit_DiscountPrcnt, wwDBEdit_DiscountAmt, wwDBEdit_ShippingAmt,
                          wwDBEdit_SalesTaxPrcnt, wwDBEdit_SalesTaxAmt, wwDBEdit_ChargeTotalAmt,
                          wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther,
                          wwDBEdit_PayTotalAmt, fcLabel_EntryStamp, fcLabel_ModifiedStamp})
        e->setDataSource(transactions);

    wwDBGrid_OrderItems->setDataSource(lines);
    wwDBGrid_OrderItems->setColumnEditor(layout_.lineComboField, lineCombo_);
    lineCombo_->setDataSource(lines);
    lineCombo_->setDataField(layout_.lineComboField);
    lineCombo_->setLookupTable(lineLookup);
    lineCombo_->setLookupField(lineLookupField);
    wwIncrementalSearch_Item->setDataSource(lines);
    wwIncrementalSearch_Item->setSearchField(QStringLiteral("proxy_description"));
    // Every copy field whose upper-cased name holds a masked column's name takes its mask.
    for (const pavilo::data::Field* field : lines->dataSet()->fields()) {
        const QString upper = field->fieldName().toUpper();
        for (const auto& [column, mask] : lineMasks) {
            if (upper.contains(column.toUpper())) {
                wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), mask);
                break;
            }
        }
    }
    wwDBGrid_OrderUserFields->setDataSource(userFields);
}

// Must run after AssignOrderSources, because it reads the bound data set and the columns of the
// fields. It ends by raising positioned_ and applying the resize rule.
void TOrderScreen::PositionOrderControls() {
    const int containerWidth = Bevel1->contentsRect().width();
    // The amount column's footer shows the lines' sum: the column is as wide as the widest sum
    // a transaction may hold.
    if (const pavilo::data::DataSet* lines = wwDBGrid_OrderItems->dataSet())
        if (const pavilo::data::Field* amount = lines->findField(layout_.amountField))
            wwDBGrid_OrderItems->setColumnWidestTexts(layout_.amountField,
                                                      WidestAmountTexts(*amount));
    // Each grid is fitted first, because the box widths, search widths and charge places below
    // read the fitted sizes.
    for (pw::DBGrid* grid : {wwDBGrid_Order, wwDBGrid_OrderItems, wwDBGrid_OrderUserFields})
        AlterGridWidth(grid, 0, false, containerWidth, 1);

    // The grid's left margin is repeated on the right. For example, a 169-px grid at x 8 gives 2 *
    // 8 + 169 = 185.
    GroupBox_Orders->resize(2 * wwDBGrid_Order->x() + wwDBGrid_Order->width(),
                            GroupBox_Orders->height());
    // The items box starts 8 px after the transaction box, whatever width that box now has.
    GroupBox_Items->move(GroupBox_Orders->x() + GroupBox_Orders->width() + 8, GroupBox_Items->y());
    // The window keeps its width: the description column gives up what the items' columns
    // would run past its right margin.
    LimitGridWidth(wwDBGrid_OrderItems,
                   containerWidth - GroupBox_Orders->x() - GroupBox_Items->x() -
                       2 * wwDBGrid_OrderItems->x(),
                   wwDBGrid_OrderItems->columnOfField(QStringLiteral("proxy_description")));
    GroupBox_Items->resize(2 * wwDBGrid_OrderItems->x() + wwDBGrid_OrderItems->width(),
                           GroupBox_Items->height());
    GroupBox_UserDefined->resize(2 * wwDBGrid_OrderUserFields->x() +
                                     wwDBGrid_OrderUserFields->width(),
                                 GroupBox_UserDefined->height());

    const QHeaderView* orderColumns = wwDBGrid_Order->horizontalHeader();
    const QHeaderView* itemColumns = wwDBGrid_OrderItems->horizontalHeader();
    // The column at the left edge of the header, or -1 when there is none, in which case the
    // search falls back to 60 px.
    const int firstOrderColumn = orderColumns->logicalIndexAt(0);
    // Starts 2 px past the indicator, so the search stands under the first column. Its y of 0 is
    // provisional: FollowHeight puts it under the grid.
    wwIncrementalSearch_Order->setGeometry(
        wwDBGrid_Order->x() + wwDBGrid_Order->indicatorWidth() + 2, 0,
        firstOrderColumn >= 0 ? orderColumns->sectionSize(firstOrderColumn) : 60, SearchHeight);
    const int description = wwDBGrid_OrderItems->columnOfField(QStringLiteral("proxy_description"));
    // As wide as the description column less 1, or 119 when that column is missing.
    wwIncrementalSearch_Item->setGeometry(
        wwDBGrid_OrderItems->x() + wwDBGrid_OrderItems->indicatorWidth() + 2, 0,
        (description >= 0 ? itemColumns->sectionSize(description) : 120) - 1, SearchHeight);

    // The charges stand under the amount column, ending where it ends, each as wide as the
    // widest amount its field holds (a discount or tax worked out from a percent, a total).
    const int amount = wwDBGrid_OrderItems->columnOfField(layout_.amountField);
    // The amount column's width, or 70 when its field has no column.
    const int amountWidth = amount >= 0 ? itemColumns->sectionSize(amount) : 70;
    // Edges in Bevel1's coordinates, where the totals block lives. For example, the items box at
    // 201, the grid at 8 and 480 px of columns give 201 + 8 + 480 + 8 = 697.
    const int chargeRight =
        GroupBox_Items->x() + wwDBGrid_OrderItems->x() + columnsWidth(*wwDBGrid_OrderItems) + 8;
    const int chargeWidth = FitAmountBoxes(
        {wwDBEdit_DiscountAmt, wwDBEdit_ShippingAmt, wwDBEdit_SalesTaxAmt, wwDBEdit_ChargeTotalAmt},
        amountWidth + 2);
    // The charge boxes take the width FitAmountBoxes returns and all end at chargeRight.
    const int chargeLeft = chargeRight - chargeWidth;
    for (pw::DBEdit* charge : {wwDBEdit_DiscountAmt, wwDBEdit_ShippingAmt, wwDBEdit_SalesTaxAmt,
                               wwDBEdit_ChargeTotalAmt})
        charge->move(chargeLeft, charge->y());
    // The percents take the widest their masks let a person type.
    const int percentWidth = std::max(MaskedBoxWidth(*wwDBEdit_DiscountPrcnt, MaskDecimal3x2, 0),
                                      MaskedBoxWidth(*wwDBEdit_SalesTaxPrcnt, MaskDecimal3x3, 0));
    for (pw::DBEdit* percent : {wwDBEdit_DiscountPrcnt, wwDBEdit_SalesTaxPrcnt})
        percent->setGeometry(chargeLeft - percentWidth - 3, percent->y(), percentWidth,
                             percent->height());
    // The labels end 4 px before the percent column. Shipping and Total have no percent, yet their
    // labels line up with Discount and Sales Tax.
    const int chargeLabelRight = chargeLeft - percentWidth - 3 - 4;
    for (QLabel* l : {Label_Discount, Label_Shipping, Label_SalesTax, Label_Total})
        l->move(chargeLabelRight - l->width(), l->y());
    // The payments likewise, their labels before them.
    FitAmountBoxes({wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther, wwDBEdit_PayTotalAmt},
                   wwDBEdit_PayCash->width());

    // Add goes 32 px after the item search, and Delete 4 px after Add.
    BitBtn_Add->move(wwIncrementalSearch_Item->geometry().right() + 1 + 32, BitBtn_Add->y());
    BitBtn_Delete->move(BitBtn_Add->geometry().right() + 1 + 4, BitBtn_Delete->y());
    // A wide description column leaves less room after its search than the buttons need:
    // they move left so that both stay inside their box.
    const int overflow = BitBtn_Delete->geometry().right() + 1 - (GroupBox_Items->width() - 6);
    if (overflow > 0) {
        for (QPushButton* b : {BitBtn_Add, BitBtn_Delete})
            b->move(b->x() - overflow, b->y());
        const QRect searchPlace = wwIncrementalSearch_Item->geometry();
        wwIncrementalSearch_Item->resize(
            std::min(searchPlace.width(), BitBtn_Add->x() - 4 - searchPlace.x()),
            searchPlace.height());
    }
    // The notes span the container, less the notes' left margin on both sides.
    GroupBox_Notes->resize(containerWidth - 2 * GroupBox_Notes->x(), GroupBox_Notes->height());

    // These base heights are taken after positioning, and FollowHeight adds its share to them. The
    // transaction box's height also serves as the items box's base height.
    transactionBaseHeight_ = GroupBox_Orders->height();
    userDefinedBaseHeight_ = GroupBox_UserDefined->height();
    notesBaseHeight_ = GroupBox_Notes->height();
    positioned_ = true;
    // Must follow positioned_ = true, or FollowHeight returns at once.
    FollowHeight();
}

// FollowHeight returns early until PositionOrderControls has run.
void TOrderScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FollowHeight();
}

bool TOrderScreen::eventFilter(QObject* watched, QEvent* event) {
    // Resizes before positioning leave the navigator at x 0; after it, every resize re-centres it.
    if (watched == DBNavigator1 && event->type() == QEvent::Resize && positioned_)
        PlaceNavigator();
    return QDialog::eventFilter(watched, event);
}

void TOrderScreen::PlaceNavigator() {
    constexpr int Gap = 8;
    // For example, with a 782-px panel and a 200-px navigator, centred is 291, clearOfStamps is
    // 384 - 8 - 200 = 176 and clearOfReceipt is 104 + 8 = 112, so the navigator goes to max(112,
    // min(291, 176)) = 176.
    const int centred = Panel1->width() / 2 - DBNavigator1->width() / 2;
    const int clearOfStamps = Label_EntryStamp->x() - Gap - DBNavigator1->width();
    const int clearOfReceipt = BitBtn_Need_Define_1->geometry().right() + 1 + Gap;
    DBNavigator1->move(std::max(clearOfReceipt, std::min(centred, clearOfStamps)),
                       DBNavigator1->y());
}

void TOrderScreen::FollowHeight() {
    if (!positioned_)
        return;
    PlaceNavigator();
    // Integer division by three. For example, a height of 612 against a minimum of 552 gives 20 px
    // each to the transaction boxes, the user-field box and the notes; a remainder of up to 2 px
    // stays at the bottom of Bevel1.
    const int extra = (height() - minimumHeight()) / 3;
    const int userTopBefore = GroupBox_UserDefined->y();
    // Both transaction boxes grow from the same base height, so they stay equal.
    GroupBox_Orders->resize(GroupBox_Orders->width(), transactionBaseHeight_ + extra);
    GroupBox_Items->resize(GroupBox_Items->width(), transactionBaseHeight_ + extra);
    GroupBox_UserDefined->setGeometry(
        GroupBox_UserDefined->x(),
        GroupBox_Orders->y() + GroupBox_Orders->height() + layout_.boxGap,
        GroupBox_UserDefined->width(), userDefinedBaseHeight_ + extra);
    GroupBox_Notes->setGeometry(GroupBox_Notes->x(),
                                GroupBox_UserDefined->y() + GroupBox_UserDefined->height() +
                                    layout_.boxGap,
                                GroupBox_Notes->width(), notesBaseHeight_ + extra);
    // The totals block keeps beside the user fields.
    const int shift = GroupBox_UserDefined->y() - userTopBefore;
    for (QWidget* w : std::initializer_list<QWidget*>{
             wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther, wwDBEdit_PayTotalAmt,
             wwDBEdit_DiscountAmt, wwDBEdit_ShippingAmt, wwDBEdit_SalesTaxAmt,
             wwDBEdit_ChargeTotalAmt, wwDBEdit_DiscountPrcnt, wwDBEdit_SalesTaxPrcnt, Label_PayCash,
             Label_PayCredit, Label_PayOther, Label_PayTotal, Label_Discount, Label_Shipping,
             Label_SalesTax, Label_Total})
        w->move(w->x(), w->y() + shift);
    // The grids fill their boxes above their searches and buttons.
    for (auto [box, grid, below] :
         {std::tuple<QGroupBox*, pw::DBGrid*, QWidget*>{GroupBox_Orders, wwDBGrid_Order,
                                                        wwIncrementalSearch_Order},
          std::tuple<QGroupBox*, pw::DBGrid*, QWidget*>{GroupBox_Items, wwDBGrid_OrderItems,
                                                        wwIncrementalSearch_Item}}) {
        // For example, a 222-px box gives searchTop 222 - 21 - 6 = 195. A grid at y 18 gets height
        // 176, and its search goes to 18 + 176 + 1 = 195.
        const int searchTop = box->height() - SearchHeight - 6;
        grid->resize(grid->width(), searchTop - grid->y() - 1);
        below->move(below->x(), grid->y() + grid->height() + 1);
    }
    // The buttons sit 1 px above the item search's top.
    for (QPushButton* b : {BitBtn_Add, BitBtn_Delete})
        b->move(b->x(), wwIncrementalSearch_Item->y() - 1);
    // The user-field grid fills its box and leaves 6 px below.
    wwDBGrid_OrderUserFields->resize(wwDBGrid_OrderUserFields->width(),
                                     GroupBox_UserDefined->height() -
                                         wwDBGrid_OrderUserFields->y() - 6);
}
