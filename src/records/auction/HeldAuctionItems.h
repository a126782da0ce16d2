#pragma once

#include <QList>
#include <QString>
#include <optional>

// An auction item that a stored bid line holds, and the bid transaction of that line.
struct HeldAuctionItem {
    int itemNo = 0;
    int memberKey = 0;
    int bidKey = 0;
};

// The lowest-numbered of the session's items (by number) that a stored bid line holds, read from
// the store (the server while connected, else the briefcase files).
std::optional<HeldAuctionItem> FindHeldAuctionItem(const QString& session,
                                                   const QList<int>& itemNos);

// Refuses removing the items when a stored bid line holds one of them: the bid line would
// keep an item that no longer exists. Shows the text naming the item and the bid, then ends
// with a silent Abort. `transaction`, when given, names the auction transaction being
// deleted with its items.
void RefuseRemovingHeldItems(const QString& session, const QList<int>& itemNos,
                             const QString& transaction = QString());

// Refuses changing the numbers of the items when a stored bid line holds one of them: the bid
// line names its item by number. Shows the text naming the item and the bid, then ends with a
// silent Abort.
void RefuseRenumberingHeldItems(const QString& session, const QList<int>& itemNos);
