// The auction item screen's own design: the bindings made at creation, and the item grid
// standing above its buttons as the window grows.
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRichEdit.h"
#include "program/DataModuleApplicationStartup.h"
#include "program/NumberFormats.h"
#include "records/auction/DataModuleVendorAuction.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/auction/DataModuleVendorAuctionUser.h"
#include "records/session/DataModuleSession.h"
#include "screens/PartyScreenDesign.h"
#include "screens/ScreenNavigator.h"
#include "screens/auction/FormVendorAuctionItem.h"
#include "screens/vendor/VendorScreenParts.h"

#include <QGroupBox>
#include <QPushButton>

namespace pd = pavilo::data;

namespace {

constexpr int ButtonHeight = 24;

} // namespace

void TForm_VendorAuctionItem::DataSourceAssignment() {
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
    wwDBGrid_OrderItems->setDataSource(&items.DataSource_VendorAuctionItemProxy);
    // The value and the minimum keep cents, the return percent three decimals: each cell takes
    // as many as its field keeps.
    const std::pair<const char*, QString> masks[] = {
        {"PROXY_ITEM_VALUE", MaskDecimal7x2},
        {"PROXY_ITEM_RETURN_PERCENT", BuildMaskDecimal(7, 3, DecimalCharacter)},
        {"PROXY_ITEM_RETURN_MINIMUM", MaskDecimal7x2}};
    for (const pd::Field* field : items.kbmMemTable_VendorAuctionItemProxy.fields()) {
        const QString name = field->fieldName().toUpper();
        for (const auto& [column, mask] : masks) {
            if (name.contains(QLatin1String(column)))
                wwDBGrid_OrderItems->setColumnPictureMask(field->fieldName(), mask);
        }
    }
    wwDBGrid_OrderUserFields->setDataSource(
        &DataModule_VENDORAUCTIONUSER->DataSource_VendorAuctionUserProxy);
    wwDBLookupCombo_Session->setLookupTable(&DataModule_SESSION->ClientDataSet_Session);
    wwDBLookupCombo_Session->setLookupField(QStringLiteral("ssn_session"));
}

void TForm_VendorAuctionItem::FollowHeightExtras(int) {
    // The transaction grid fills its box; the item grid stands above its buttons.
    wwDBGrid_Order->resize(wwDBGrid_Order->width(),
                           GroupBox_Orders->height() - wwDBGrid_Order->y() - 6);
    const int buttonsTop = GroupBox_Items->height() - ButtonHeight - 6;
    wwDBGrid_OrderItems->resize(wwDBGrid_OrderItems->width(),
                                buttonsTop - wwDBGrid_OrderItems->y() - 3);
    BitBtn_Add->move(BitBtn_Add->x(), buttonsTop);
    BitBtn_Delete->move(BitBtn_Delete->x(), buttonsTop);
}
