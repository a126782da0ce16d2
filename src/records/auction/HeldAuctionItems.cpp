/*
 * Finds whether stored bid lines hold any of a session's auction items, in two passes over the
 * store. The first collects the session's bids from CUSTOMER_AUCTION as member and bid key pairs;
 * the second scans CUSTOMER_AUCTION_DETAIL for lines whose item number is wanted and whose pair
 * belongs to those bids, keeping the lowest number. The refuse functions turn a found item into a
 * warning and an abort.
 */
#include "records/auction/HeldAuctionItems.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/dialogs/MessageDialogs.h"
#include "records/TableDependants.h"

#include <QHash>
#include <QPair>
#include <QSet>

namespace pd = pavilo::data;

namespace {

// Sessions match after trimming and case folding, so " Spring " and "spring" are the same session.
QString sessionKey(const QString& session) {
    return session.trimmed().toCaseFolded();
}

} // namespace

std::optional<HeldAuctionItem> FindHeldAuctionItem(const QString& session,
                                                   const QList<int>& itemNos) {
    // An empty list reads nothing from the store.
    if (itemNos.isEmpty())
        return std::nullopt;
    // Bid lines name an item by number alone; the bid transaction gives the session.
    QSet<QPair<int, int>> bidsOfSession;
    WithStoredTable(QStringLiteral("CUSTOMER_AUCTION"), [&](pd::DataSet& bids) {
        const pd::Field& member = bids.fieldByName(QStringLiteral("cstmr_key"));
        const pd::Field& bid = bids.fieldByName(QStringLiteral("cstmr_actn_key"));
        const pd::Field& bidSession = bids.fieldByName(QStringLiteral("cstmr_actn_session"));
        for (int row = 0; row < bids.recordCount(); ++row) {
            if (sessionKey(bids.valueAt(row, bidSession).toString()) == sessionKey(session))
                bidsOfSession.insert(
                    {bids.valueAt(row, member).toInt(), bids.valueAt(row, bid).toInt()});
        }
    });
    // Without any bid of the session no line can hold an item, so the line table is not read.
    if (bidsOfSession.isEmpty())
        return std::nullopt;
    const QSet<int> wanted(itemNos.cbegin(), itemNos.cend());
    std::optional<HeldAuctionItem> held;
    WithStoredTable(QStringLiteral("CUSTOMER_AUCTION_DETAIL"), [&](pd::DataSet& lines) {
        const pd::Field& member = lines.fieldByName(QStringLiteral("cstmr_key"));
        const pd::Field& bid = lines.fieldByName(QStringLiteral("cstmr_actn_key"));
        const pd::Field& item = lines.fieldByName(QStringLiteral("cstmr_actn_det_item_no"));
        for (int row = 0; row < lines.recordCount(); ++row) {
            const QVariant itemNo = lines.valueAt(row, item);
            // Lines with no item number are skipped.
            if (itemNo.isNull() || !wanted.contains(itemNo.toInt()))
                continue;
            const QPair<int, int> owner{lines.valueAt(row, member).toInt(),
                                        lines.valueAt(row, bid).toInt()};
            // The lowest item number held, whatever order the store gives the lines in.
            if (bidsOfSession.contains(owner) && (!held || itemNo.toInt() < held->itemNo))
                held = HeldAuctionItem{itemNo.toInt(), owner.first, owner.second};
        }
    });
    return held;
}

namespace {

QString holder(const HeldAuctionItem& held) {
    return QStringLiteral("bid transaction %1 of member %2").arg(held.bidKey).arg(held.memberKey);
}

// Shows the warning, then aborts; it never returns.
[[noreturn]] void refuse(const QString& text) {
    pavilo::dialogs::warning(text);
    pd::abortOperation();
}

} // namespace

// Returns normally when no item is held; otherwise the text reads, for example, "Item 4 cannot be
// deleted because bid transaction 12 of member 30 holds it."
void RefuseRemovingHeldItems(const QString& session, const QList<int>& itemNos,
                             const QString& transaction) {
    const std::optional<HeldAuctionItem> held = FindHeldAuctionItem(session, itemNos);
    if (!held)
        return;
    refuse(transaction.isEmpty()
               ? QStringLiteral("Item %1 cannot be deleted because %2 holds it.")
                     .arg(held->itemNo)
                     .arg(holder(*held))
               : QStringLiteral("Transaction %1 cannot be deleted because its item %2 is held by "
                                "%3.")
                     .arg(transaction, QString::number(held->itemNo), holder(*held)));
}

// Same check as for removal, with the text about changing an item.
void RefuseRenumberingHeldItems(const QString& session, const QList<int>& itemNos) {
    if (const std::optional<HeldAuctionItem> held = FindHeldAuctionItem(session, itemNos))
        refuse(QStringLiteral("Item %1 cannot be changed because %2 holds it.")
                   .arg(held->itemNo)
                   .arg(holder(*held)));
}
