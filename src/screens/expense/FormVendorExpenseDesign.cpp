// The expense screen's own design: the searches under the reference id and the description,
// the payments beside the user fields, the bindings made at creation and the places of the
// searches, line buttons and payments as the window grows.
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/NamedWidget.h"
#include "program/NumberFormats.h"
#include "records/expense/DataModuleVendorExpense.h"
#include "records/expense/DataModuleVendorExpenseDetail.h"
#include "records/expense/DataModuleVendorExpenseUser.h"
#include "records/session/DataModuleSession.h"
#include "screens/FigureWidths.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "screens/expense/FormVendorExpense.h"
#include "screens/vendor/VendorScreenParts.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace pd = pavilo::data;
namespace pw = pavilo::widgets;
using pavilo::widgets::named;
using namespace PartyScreenDesign;

namespace {

// `caption` names the box in its refusals, as its label does.
pw::DBEdit* payEdit(QWidget* parent, const char* name, const QString& caption) {
    auto* edit = named(new pw::DBEdit(parent), name);
    edit->resize(90, 21);
    edit->setAlignment(Qt::AlignRight);
    edit->setFieldCaption(caption);
    return edit;
}

} // namespace

// The reference search belongs to the expenses box; PositionExtras sets its place and width under
// the third column, and FollowHeightExtras sets its top.
void TForm_VendorExpense::CreateOrderExtras() {
    wwIncrementalSearch_Order = search(GroupBox_Orders, "wwIncrementalSearch_Order",
                                       QStringLiteral("Reference Lookup - type here to search"));
}

// The description search belongs to the lines box; PositionExtras sets its place and width under
// the first data column, and FollowHeightExtras sets its top.
void TForm_VendorExpense::CreateItemExtras() {
    wwIncrementalSearch_Item = search(GroupBox_Items, "wwIncrementalSearch_Item",
                                      QStringLiteral("Description Lookup - type here to search"));
}

void TForm_VendorExpense::CreateUserFieldExtras() {
    // The four labels start at 0,0 on Bevel1 because FollowHeightExtras later puts them in a
    // column beside the user-field box.
    Label_PayCash = label(Bevel1, "Label_PayCash", QStringLiteral("Paid Cash"), 0, 0);
    Label_PayCredit = label(Bevel1, "Label_PayCredit", QStringLiteral("Paid Credit"), 0, 0);
    Label_PayOther = label(Bevel1, "Label_PayOther", QStringLiteral("Paid Other"), 0, 0);
    Label_PayTotalAmt = label(Bevel1, "Label_PayTotalAmt", QStringLiteral("Paid Total"), 0, 0);
    // Each box takes its label's text as its caption, so the labels must exist first and a refusal
    // names the box by the words shown beside it.
    wwDBEdit_PayCash = payEdit(Bevel1, "wwDBEdit_PayCash", Label_PayCash->text());
    wwDBEdit_PayCredit = payEdit(Bevel1, "wwDBEdit_PayCredit", Label_PayCredit->text());
    wwDBEdit_PayOther = payEdit(Bevel1, "wwDBEdit_PayOther", Label_PayOther->text());
    wwDBEdit_PayTotalAmt = payEdit(Bevel1, "wwDBEdit_PayTotalAmt", Label_PayTotalAmt->text());
    // The rules alone write the paid total.
    wwDBEdit_PayTotalAmt->setReadOnlyControl();
}

// The expense list, note, reference search, stamps and payments all read the expense module's
// single source, so they move together with the expense row. The lines grid and item search read
// the line module's proxy source instead.
void TForm_VendorExpense::DataSourceAssignment() {
    pd::DataSource* source = &ProgramExpenseModule().DataSource_VendorExpense;
    DBNavigator1->setDataSource(source);
    wwDBGrid_Order->setDataSource(source);
    // The session column is edited through the session lookup combo. Its table and key field are
    // set at the end of this method from the session module.
    wwDBGrid_Order->setColumnEditor(QStringLiteral("VNDR_EXP_SESSION"), wwDBLookupCombo_Session);
    wwDBRichEdit_Note->setDataSource(source);
    wwDBRichEdit_Note->setDataField(QStringLiteral("vndr_exp_blob"));
    wwDBRichEdit_Note->setProperty("dataField", QStringLiteral("vndr_exp_blob"));
    wwIncrementalSearch_Order->setDataSource(source);
    wwIncrementalSearch_Order->setSearchField(QStringLiteral("vndr_exp_key"));
    const std::pair<pw::DBEdit*, const char*> pays[] = {
        {wwDBEdit_PayCash, "vndr_exp_paid_cash_amt"},
        {wwDBEdit_PayCredit, "vndr_exp_paid_credit_amt"},
        {wwDBEdit_PayOther, "vndr_exp_paid_other_amt"},
        {wwDBEdit_PayTotalAmt, "vndr_exp_paid_amt"}};
    for (const auto& [edit, field] : pays) {
        edit->setDataSource(source);
        edit->setDataField(QString::fromLatin1(field));
        edit->setProperty("dataField", QString::fromLatin1(field));
        // Only the three boxes the user types into get the 7x2 decimal mask; the read-only total
        // gets no mask.
        if (edit != wwDBEdit_PayTotalAmt)
            edit->setPictureMask(MaskDecimal7x2);
    }
    // static_cast does no check, so both stamp labels must really be StampLabel objects for these
    // bindings to work.
    static_cast<StampLabel*>(fcLabel_EntryStamp)
        ->bind(source, QStringLiteral("vndr_exp_date_entry"));
    static_cast<StampLabel*>(fcLabel_ModifiedStamp)
        ->bind(source, QStringLiteral("vndr_exp_date_modify"));

    TDataModule_VENDOREXPENSEDETAIL& lines = *DataModule_VENDOREXPENSEDETAIL;
    wwDBGrid_OrderItems->setDataSource(&lines.DataSource_VendorExpenseDetailProxy);
    // The price is kept to cents, so its cell takes no more decimals; the amount counts the
    // count whole, so its cell takes a whole number of as many digits.
    const QString wholeCount = QStringLiteral("#[#][#][#][#][#][#]");
    // Names are compared upper-cased and by substring. Any field containing PROXY_ITEM_COUNT gets
    // the one-to-seven-digit whole mask, and any containing PROXY_ITEM_PRICE gets the 7x2 mask;
    // other columns keep what they had.
    for (const pd::Field* field : lines.kbmMemTable_VendorExpenseDetailProxy.fields()) {
        const QString name = field->fieldName().toUpper();
        if (name.contains(QStringLiteral("PROXY_ITEM_COUNT")))
            wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), wholeCount);
        else if (name.contains(QStringLiteral("PROXY_ITEM_PRICE")))
            wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), MaskDecimal7x2);
    }
    // The amount column's footer shows the lines' sum: the column is as wide as the widest sum
    // an expense may hold.
    const QString amount = QStringLiteral("proxy_calc_extended");
    // When the proxy has no proxy_calc_extended field, the column's width is left alone.
    if (const pd::Field* field = lines.kbmMemTable_VendorExpenseDetailProxy.findField(amount))
        wwDBGrid_OrderItems->setColumnWidestTexts(amount, WidestAmountTexts(*field));
    wwIncrementalSearch_Item->setDataSource(&lines.DataSource_VendorExpenseDetailProxy);
    wwIncrementalSearch_Item->setSearchField(QStringLiteral("proxy_item_description"));
    wwDBGrid_OrderUserFields->setDataSource(
        &DataModule_VENDOREXPENSEUSER->DataSource_VendorExpenseUserProxy);
    wwDBLookupCombo_Session->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
    wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
}

void TForm_VendorExpense::PositionExtras() {
    // The searches stand under the reference id and the description columns.
    QHeaderView* orders = wwDBGrid_Order->horizontalHeader();
    // The reference search starts after the indicator and the first two columns plus 2 pixels, and
    // is one pixel narrower than the third column. For example, an indicator of 12 and columns of
    // 80, 90 and 150 put it at grid x + 184, 149 wide.
    const int c0 = wwDBGrid_Order->indicatorWidth();
    const int c1 = orders->sectionSize(0);
    const int c2 = orders->sectionSize(1);
    const int c3 = orders->sectionSize(2);
    wwIncrementalSearch_Order->resize(c3 - 1, SearchHeight);
    wwIncrementalSearch_Order->move(wwDBGrid_Order->x() + c0 + c1 + c2 + 2, 0);
    const int i0 = wwDBGrid_OrderItems->indicatorWidth();
    const int i1 = wwDBGrid_OrderItems->horizontalHeader()->sectionSize(0);
    wwIncrementalSearch_Item->resize(i1 - 1, SearchHeight);
    wwIncrementalSearch_Item->move(wwDBGrid_OrderItems->x() + i0 + 2, 0);
    // Add stands 32 pixels right of the item search and Delete 4 pixels after Add, so both are
    // moved only after the search has its size and place.
    BitBtn_Add->move(wwIncrementalSearch_Item->x() + wwIncrementalSearch_Item->width() + 32, 0);
    BitBtn_Delete->move(BitBtn_Add->x() + BitBtn_Add->width() + 4, 0);
    // Each payment box shows every amount its field can hold whole.
    FitAmountBoxes({wwDBEdit_PayCash, wwDBEdit_PayCredit, wwDBEdit_PayOther, wwDBEdit_PayTotalAmt},
                   wwDBEdit_PayCash->width());
}

// Labels stand 24 pixels right of the user-field box and the boxes 90 pixels further, each row 24
// lower. A label sits 4 pixels below its box's top so the texts line up; for a top of 300 the
// boxes land at 313, 337, 361 and 385.
void TForm_VendorExpense::FollowHeightExtras(int top) {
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
        // The search takes the box's bottom, less its height and a 6-pixel margin, and the grid
        // ends 3 pixels above it. A box 200 high with a search height of 22 gives a searchTop of
        // 172.
        const int searchTop = box->height() - SearchHeight - 6;
        grid->resize(grid->width(), searchTop - grid->y() - 3);
        searchBox->move(searchBox->x(), searchTop);
    }
    // The line buttons follow the item search's new top, one pixel higher, so they move only after
    // the loop has placed it.
    BitBtn_Add->move(BitBtn_Add->x(), wwIncrementalSearch_Item->y() - 1);
    BitBtn_Delete->move(BitBtn_Delete->x(), wwIncrementalSearch_Item->y() - 1);
}
