// The bids: in each session most items went to a member who registered for it. A member's
// items of one session form one bid transaction; every item held by a bid line carries the
// bid-upon flag.
#include "demo/DemoShow.h"
#include "demo/DemoUserFields.h"
#include "records/money/MoneyTotals.h"

#include <algorithm>

namespace DemoData {

using pavilo::Currency;
namespace {

// One item a member won, held until that member's transaction for the session is written; its bid
// becomes both a detail line and part of the lines sum.
struct Won {
    int itemNo;
    QString description;
    Currency bid;
};

// Collects the distinct members with a CUSTOMER_ORDER row in the named session, removing
// duplicates by linear search, then sorts them so that an index drawn by the picker names the same
// member whatever the order of the order rows.
std::vector<int> registrants(const Show& show, const QString& session) {
    std::vector<int> members;
    for (const Row& r : show.rows(QStringLiteral("CUSTOMER_ORDER"))) {
        const int member = r.value("cstmr_key").toInt();
        if (r.value("cstmr_ord_session").toString() == session &&
            std::find(members.begin(), members.end(), member) == members.end())
            members.push_back(member);
    }
    std::sort(members.begin(), members.end());
    return members;
}

// Only the member's mailing row (address id 0) decides: the first one found must say "MI", and a
// member with no mailing row counts as out of state.
bool livesInState(const Show& show, int member) {
    for (const Row& r : show.rows(QStringLiteral("CUSTOMER_ADDRESS"))) {
        if (r.value("cstmr_key").toInt() == member && r.value("cstmr_address_id_key").toInt() == 0)
            return r.value("cstmr_address_state").toString() == QLatin1String("MI");
    }
    return false;
}

// A bid near the item's value, in whole dollars, never below the vendor's minimum return.
Currency bidFor(const Row& item, Picker& pick) {
    const Currency value = item.value("vndr_actn_item_value").value<Currency>();
    const Currency minimum = item.value("vndr_actn_item_return_minimum").value<Currency>();
    // Truncates the value to whole dollars and scales it by 60 plus a draw below 56, in percent;
    // for example, 120.75 with a draw of 20 gives 120 * 80 / 100 = 96 dollars.
    const std::int64_t dollars = value.raw() / Currency::Scale * (60 + pick.below(56)) / 100;
    const Currency bid = Currency::fromRaw(std::max<std::int64_t>(dollars, 5) * Currency::Scale);
    // A bid under 5 dollars is raised to 5, and a higher vendor minimum wins outright, so the bid
    // carries cents only when the minimum does.
    return std::max(bid, minimum);
}

} // namespace

void addBids(Show& show) {
    // Every draw below is taken in a set order, so adding or moving a pick call changes which
    // items sell, who wins them, their bids and the paddle numbers.
    Picker pick(20241006u);
    // The rate comes from the first BUSINESS row and is applied only to members whose mailing
    // state is "MI".
    const Currency taxPercent =
        show.rows(QStringLiteral("BUSINESS")).front().value("business_sales_tax").value<Currency>();
    // Counts across all sessions, so transaction keys run 1, 2, 3 over the whole table rather than
    // restarting per session.
    int transactionKey = 0;
    for (const Row& session : show.rows(QStringLiteral("SESSION"))) {
        const QString name = session.value("ssn_session").toString();
        const QDate lastDay = session.value("ssn_date_finish").toDate();
        const std::vector<int> bidders = registrants(show, name);
        // A session with no registrants gets no transactions, its items are never flagged, and no
        // draws are spent on it.
        if (bidders.empty())
            continue;

        // Ordered by member key, so a session's transactions get consecutive keys in member-key
        // order.
        std::map<int, std::vector<Won>> wonBy; // member -> items, in item-number order
        for (Row& item : show["VENDOR_AUCTION_ITEM"].rows) {
            // The session test runs first, so the 80 percent draw is taken only for this session's
            // items.
            if (item.value("vndr_actn_session").toString() != name || !pick.chance(80))
                continue;
            const int member =
                bidders[static_cast<size_t>(pick.below(static_cast<int>(bidders.size())))];
            wonBy[member].push_back({item.value("vndr_actn_item_no").toInt(),
                                     item.value("vndr_actn_item_description").toString(),
                                     bidFor(item, pick)});
            // The flag is written into the show's own item row, which is why the loop takes rows
            // by non-const reference.
            item.insert("vndr_actn_item_bid_upon", 1);
        }

        int paddle = 100;
        for (const auto& [member, items] : wonBy) {
            ++transactionKey;
            Money::Charges charges;
            for (const Won& w : items)
                charges.linesSum += w.bid;
            if (livesInState(show, member))
                charges.taxPercent = taxPercent;
            const Money::Totals totals = Money::computeTotals(charges);
            // Entry is 15:30 on the last day plus the key modulo 30 minutes: key 7 gives 15:37,
            // and key 31 gives 15:31.
            const QDateTime entered(lastDay, QTime(15, 30 + transactionKey % 30));
            // Totals of 100.00 or more are booked as credit and smaller ones as cash; the paid
            // amount always equals the total.
            const bool byCredit = totals.total.raw() >= 100 * Currency::Scale;
            show["CUSTOMER_AUCTION"].add(
                {{"cstmr_key", member},
                 {"cstmr_actn_key", transactionKey},
                 {"cstmr_actn_session", name},
                 {"cstmr_actn_discnt_amt", money(totals.discountAmount)},
                 {"cstmr_actn_shipping_amt", money(charges.shipping)},
                 {"cstmr_actn_sale_tax_prcnt",
                  charges.taxPercent ? money(*charges.taxPercent) : QVariant()},
                 {"cstmr_actn_sale_tax_amt", money(totals.taxAmount)},
                 {"cstmr_actn_total_amt", money(totals.total)},
                 {"cstmr_actn_paid_cash_amt", money(byCredit ? Currency() : totals.total)},
                 {"cstmr_actn_paid_credit_amt", money(byCredit ? totals.total : Currency())},
                 {"cstmr_actn_paid_other_amt", money(Currency())},
                 {"cstmr_actn_paid_amt", money(totals.total)},
                 {"cstmr_actn_date_entry", entered},
                 {"cstmr_actn_date_modify", entered}});
            int position = 0;
            for (const Won& w : items)
                show["CUSTOMER_AUCTION_DETAIL"].add({{"cstmr_key", member},
                                                     {"cstmr_actn_key", transactionKey},
                                                     {"cstmr_actn_det_key", position++},
                                                     {"cstmr_actn_det_item_no", w.itemNo},
                                                     {"cstmr_actn_det_description", w.description},
                                                     {"cstmr_actn_det_bid", money(w.bid)}});
            // Paddles restart at 100 each session and advance before being stored, so the first
            // one is at least 101.
            paddle += 1 + pick.below(9);
            addUserRows(show, "CUSTOMER_AUCTION_USER", SectionCustomerBid,
                        {{"cstmr_key", member}, {"cstmr_actn_key", transactionKey}},
                        "cstmr_actn_user_id_key", "cstmr_actn_user_value_key",
                        {{"Paddle No.", QString::number(paddle)}});
        }
    }
}

} // namespace DemoData
