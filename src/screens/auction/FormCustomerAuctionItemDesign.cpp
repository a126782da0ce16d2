// The bid screen's own design: the two keys without a visible button, the bindings made at
// creation (the item lookup over the session's open items, the bid and item-number masks)
// and the fitting of the charges under the bid column.
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/SortImages.h"
#include "program/NumberFormats.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleCustomerAuctionUser.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/session/DataModuleSession.h"
#include "screens/ScreenNavigator.h"
#include "screens/auction/FormCustomerAuctionItem.h"
#include "trace/TraceScope.h"

#include <QFrame>
#include <QShortcut>
#include <QToolButton>

namespace {

// A key of the screen on a button of no height: nothing shows, and the key clicks the button
// at once (a button's own mnemonic clicks it only after its pressed look has shown).
QToolButton* keyButton(QWidget* screen, QWidget* parent, const char* name, const QString& caption,
                       Qt::Key key, int left) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setShortcut(QKeySequence());
    b->setGeometry(left, 0, 24, 0);
    b->setFocusPolicy(Qt::NoFocus);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), screen);
    QObject::connect(shortcut, &QShortcut::activated, b, &QToolButton::click);
    return b;
}

} // namespace

void TForm_CustomerAuctionItem::CreateSpeedButtons() {
    SpeedButton_AltPforPost =
        keyButton(this, Panel1, "SpeedButton_AltPforPost", QStringLiteral("&p"), Qt::Key_P, 0);
    SpeedButton_AltXforCancel =
        keyButton(this, Panel1, "SpeedButton_AltXforCancel", QStringLiteral("&x"), Qt::Key_X, 30);
    // Only this screen posts and cancels with those keys, so its hints name them.
    DBNavigator1->setHints({QStringLiteral("First record"), QStringLiteral("Prior record"),
                            QStringLiteral("Next record"), QStringLiteral("Last record"),
                            QStringLiteral("Insert record"), QStringLiteral("Delete record"),
                            QStringLiteral("Edit record"), QStringLiteral("Post edit (Alt-p)"),
                            QStringLiteral("Cancel edit (Alt-x)")});
    wwDBGrid_OrderItems->setTitleImages(pavilo::widgets::standardSortImages());
    wwDBLookupCombo_Item->setDropDownWidth(400);
}

void TForm_CustomerAuctionItem::DataSourceAssignment() {
    Trace::Scope trace(QStringLiteral("TForm_CustomerAuctionItem.DataSourceAssignment"));
    AssignOrderSources(&DataModule_CUSTOMERAUCTION->DataSource_CustomerAuction,
                       &DataModule_SESSION->ClientDataSet_Session,
                       &DataModule_CUSTOMERAUCTIONDETAIL->DataSource_CustomerAuctionDetailProxy,
                       &DataModule_VENDORAUCTIONITEM->ClientDataSet_VendorAuctionItem,
                       QStringLiteral("vndr_actn_item_no"),
                       {{QStringLiteral("PROXY_BID"), MaskDecimal7x4},
                        {QStringLiteral("PROXY_ITEM_NO"), MaskInteger9}},
                       &DataModule_CUSTOMERAUCTIONUSER->DataSource_CustomerAuctionUserProxy);
    wwDBLookupCombo_Item->setDisplayFields(
        {QStringLiteral("vndr_actn_item_no"), QStringLiteral("vndr_actn_item_description")});
}

void TForm_CustomerAuctionItem::FormPositioning() {
    Trace::Scope trace(QStringLiteral("TForm_CustomerAuctionItem.FormPositioning"));
    PositionOrderControls();
}
