#pragma once

// The small auction show the bid tests work on: one member, the spring show and a fall
// show whose name holds quotes, and their auction items with the flags they are stored with;
// with the readings of what the store holds afterwards.
#include "platform/core/Currency.h"
#include "records/MemberTestStore.h"
#include "records/auction/DataModuleCustomerAuction.h"
#include "records/auction/DataModuleCustomerAuctionDetail.h"
#include "records/auction/DataModuleVendorAuctionItem.h"
#include "records/customer/DataModuleCustomer.h"
#include "records/session/DataModuleSession.h"
#include "support/StoredMoney.h"

#include <QMap>
#include <algorithm>

namespace pavilo::test {

inline const QString Spring = QStringLiteral("Spring Show");
inline const QString Fall = QStringLiteral("O'Brien's Fall");

struct Item {
    int number;
    QString session;
    QVariant flag; // null: stored without a flag
};

// Items 12 to 16 of the spring show (16 stored without a flag, 14 held by a stored bid of
// someone else), and 20 of the fall show.
inline const QList<Item> Items{{12, Spring, 0}, {13, Spring, 0},          {14, Spring, 1},
                               {15, Spring, 0}, {16, Spring, QVariant()}, {20, Fall, 0}};

inline pavilo::data::ClientDataSet& bids() {
    return DataModule_CUSTOMERAUCTION->ClientDataSet_CustomerAuction;
}
inline pavilo::data::MemTable& lines() {
    return DataModule_CUSTOMERAUCTIONDETAIL->kbmMemTable_CustomerAuctionDetailProxy;
}
inline pavilo::data::ClientDataSet& items() {
    return DataModule_VENDORAUCTIONITEM->ClientDataSet_VendorAuctionItem;
}

// The show: one member, two sessions and the items, written through the modules with no
// screen open (each post applied at once).
inline void seedShow() {
    pavilo::data::ClientDataSet& members = DataModule_CUSTOMER->ClientDataSet_Customer;
    DataModule_CUSTOMER->DataSetOpen();
    members.append();
    members.fieldByName("cstmr_key").setAsInteger(1);
    members.fieldByName("cstmr_last_name").setAsString("Ives");
    members.post();
    DataModule_CUSTOMER->DataSetClose();

    pavilo::data::ClientDataSet& sessions = DataModule_SESSION->ClientDataSet_Session;
    DataModule_SESSION->DataSetOpen();
    int key = 0;
    for (const QString& name : {Spring, Fall}) {
        sessions.append();
        sessions.fieldByName("ssn_key").setAsInteger(++key);
        sessions.fieldByName("ssn_session").setAsString(name);
        sessions.post();
    }
    DataModule_SESSION->DataSetClose();

    DataModule_VENDORAUCTIONITEM->DataSetOpen();
    for (const Item& item : Items) {
        items().append();
        items().fieldByName("vndr_key").setAsInteger(1);
        items().fieldByName("vndr_actn_session").setAsString(item.session);
        items().fieldByName("vndr_actn_item_no").setAsInteger(item.number);
        items()
            .fieldByName("vndr_actn_item_description")
            .setAsString(QStringLiteral("Item %1").arg(item.number));
        items().fieldByName("vndr_actn_item_value").setAsFloat(10);
        items().fieldByName("vndr_actn_item_return_percent").setAsFloat(50);
        items().fieldByName("vndr_actn_item_return_minimum").setAsFloat(1);
        items().fieldByName("vndr_actn_item_bid_upon").setValue(item.flag);
        items().post();
    }
    DataModule_VENDORAUCTIONITEM->DataSetClose();
}

// The stored flag of each item (0 for a flag never set), read after the screen closed.
inline QMap<int, int> storedFlags(const MemberStore& store) {
    QMap<int, int> flags;
    for (const QVariantMap& row : store.storedRows("VENDOR_AUCTION_ITEM"))
        flags.insert(row.value("vndr_actn_item_no").toInt(),
                     row.value("vndr_actn_item_bid_upon").toInt());
    return flags;
}

inline QList<int> storedLineItems(const MemberStore& store) {
    QList<int> numbers;
    for (const QVariantMap& row : store.storedRows("CUSTOMER_AUCTION_DETAIL"))
        numbers << row.value("cstmr_actn_det_item_no").toInt();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The show's flags with the items given held or released.
inline QMap<int, int> flagsWith(std::initializer_list<std::pair<int, int>> held) {
    QMap<int, int> all{{12, 0}, {13, 0}, {14, 1}, {15, 0}, {16, 0}, {20, 0}};
    for (const auto& [item, flag] : held)
        all.insert(item, flag);
    return all;
}

} // namespace pavilo::test
