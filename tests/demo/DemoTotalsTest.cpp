// Amounts of the demonstration show follow the program's rounding rules: registration and
// bid totals (discount, tax, shipping, each step to cents), line amounts, payments, expense
// totals, and the bid-upon flags of the auction items.
#include "DemoFiles.h"

#include <QMap>
#include <QSet>
#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>

using namespace demo_test;
using pavilo::Currency;

namespace {

// The program's own road, in extended floating point: RoundTo(x, -2) takes x * 100 to the
// nearest whole number, halves to even; money conversion rounds to 0.0001, halves to even.
long double roundToCents(long double x) {
    // Relies on the current rounding mode, which the registration test asserts is FE_TONEAREST, so
    // halves go to the even cent. For example, 0.125 becomes 12.5, then 12, then 0.12, while 0.375
    // becomes 37.5, then 38, then 0.38.
    return std::nearbyint(x * 100.0L) / 100.0L;
}

// Every recomputed amount passes through here before it is compared with a stored Currency value.
Currency toMoney(long double x) {
    return Currency::fromDouble(x);
}

// The total fields of one registration or bid row, read by stored(). The percents stay QVariant so
// that a null percent, meaning none was given, can be told apart from a zero percent.
struct Stored {
    QVariant discountPercent, taxPercent;
    Currency discount, tax, shipping, total, cash, credit, other, paid;
};

// Recomputes total, discount and tax as the registration and bid screens compute them.
void expectTotals(Currency linesSum, const Stored& s, const std::string& what) {
    SCOPED_TRACE(what);
    // The order is discount on the raw line sum, then tax on the rounded discounted sum, then
    // shipping, each step rounded to cents. For example, 100.00 with 10% off gives 90.00, 5% tax
    // makes it 94.50, and 3.00 shipping makes it 97.50.
    long double sum = linesSum.toLongDouble();
    Currency discount = s.discount;
    // A given percent replaces the stored amount, so the comparison below checks the stored
    // discount against the percent. With no percent, the stored amount is used and the check holds
    // trivially.
    if (!s.discountPercent.isNull())
        discount = toMoney(s.discountPercent.value<Currency>().toLongDouble() / 100.0L * sum);
    sum = roundToCents(sum - discount.toLongDouble());
    Currency tax = s.tax;
    if (!s.taxPercent.isNull())
        tax = toMoney(s.taxPercent.value<Currency>().toLongDouble() / 100.0L * sum);
    sum = roundToCents(sum + tax.toLongDouble());
    sum = roundToCents(sum + s.shipping.toLongDouble());
    EXPECT_EQ(s.discount, discount);
    EXPECT_EQ(s.tax, tax);
    EXPECT_EQ(s.total, toMoney(roundToCents(sum)));
    // The three payment kinds must add up to paid exactly, and paid may be below total (part
    // payment) but never above it.
    EXPECT_EQ(s.paid, s.cash + s.credit + s.other);
    for (const Currency payment : {s.cash, s.credit, s.other})
        EXPECT_GE(payment, Currency()) << "no payment is negative";
    EXPECT_LE(s.paid, s.total);
}

// Reads each field under the row's prefix, for example "cstmr_ord_" + "total_amt". A missing key
// yields an invalid QVariant, which becomes a default Currency, or a null percent.
Stored stored(const QVariantMap& r, const QString& p) {
    auto m = [&](const char* f) { return r.value(p + QLatin1String(f)).value<Currency>(); };
    return {r.value(p + "discnt_prcnt"),
            r.value(p + "sale_tax_prcnt"),
            m("discnt_amt"),
            m("sale_tax_amt"),
            m("shipping_amt"),
            m("total_amt"),
            m("paid_cash_amt"),
            m("paid_credit_amt"),
            m("paid_other_amt"),
            m("paid_amt")};
}

} // namespace

TEST(DemoTotals, RegistrationTotalsFollowTheRoundingRules) {
    // std::nearbyint follows the current floating-point rounding mode, so every expectation below
    // depends on round-to-nearest being in force.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    QMap<int, Currency> linesSum;
    for (const QVariantMap& line : rows(QStringLiteral("CUSTOMER_ORDER_DETAIL"))) {
        // Each line amount is price times count converted to money, then rounded to cents, before
        // it is added to its registration's sum under cstmr_ord_key.
        const long double amount = toMoney(money(line, "cstmr_ord_det_price").toLongDouble() *
                                           integer(line, "cstmr_ord_det_count"))
                                       .toLongDouble();
        linesSum[integer(line, "cstmr_ord_key")] += toMoney(roundToCents(amount));
    }
    bool someDiscounted = false, someTaxed = false, someShipped = false, someOwing = false;
    for (const QVariantMap& r : rows(QStringLiteral("CUSTOMER_ORDER"))) {
        const Stored s = stored(r, QStringLiteral("cstmr_ord_"));
        expectTotals(linesSum.value(integer(r, "cstmr_ord_key")), s,
                     "registration " + std::to_string(integer(r, "cstmr_ord_key")));
        // A registration with no detail lines gets a default (zero) sum from linesSum.value, so
        // its total would fail here.
        EXPECT_GT(s.total, Currency()) << "every registration has lines";
        someDiscounted |= s.discount > Currency();
        someTaxed |= s.tax > Currency();
        someShipped |= s.shipping > Currency();
        someOwing |= s.paid < s.total;
    }
    // All four flags must be set by at least one registration, so the data covers every branch of
    // the totals.
    EXPECT_TRUE(someDiscounted && someTaxed && someShipped && someOwing)
        << "the show exercises discount, tax, shipping and part payment";
}

TEST(DemoTotals, MembersOweWhatTheirRegistrationsLeaveUnpaid) {
    // Sums total minus paid over every registration of a member. A member with no registrations is
    // expected to owe the default, zero.
    QMap<int, Currency> owed;
    for (const QVariantMap& r : rows(QStringLiteral("CUSTOMER_ORDER")))
        owed[integer(r, "cstmr_key")] +=
            money(r, "cstmr_ord_total_amt") - money(r, "cstmr_ord_paid_amt");
    for (const QVariantMap& m : rows(QStringLiteral("CUSTOMER")))
        EXPECT_EQ(money(m, "cstmr_balance_outstanding"), owed.value(integer(m, "cstmr_key")))
            << integer(m, "cstmr_key");
}

TEST(DemoTotals, BidTotalsFollowTheRoundingRules) {
    QMap<int, Currency> bidsSum;
    for (const QVariantMap& line : rows(QStringLiteral("CUSTOMER_AUCTION_DETAIL")))
        bidsSum[integer(line, "cstmr_actn_key")] += money(line, "cstmr_actn_det_bid");
    for (const QVariantMap& t : rows(QStringLiteral("CUSTOMER_AUCTION"))) {
        const int key = integer(t, "cstmr_actn_key");
        // ASSERT stops the whole test at the first transaction without bid lines, since its sum
        // would otherwise be zero.
        ASSERT_TRUE(bidsSum.contains(key)) << "transaction " << key << " has bid lines";
        expectTotals(bidsSum.value(key), stored(t, QStringLiteral("cstmr_actn_")),
                     "bid transaction " + std::to_string(key));
    }
}

TEST(DemoTotals, ExpensesArePaidInFullForTheirLines) {
    QMap<QString, Currency> linesSum;
    for (const QVariantMap& line : rows(QStringLiteral("VENDOR_EXPENSE_DETAIL"))) {
        // Count and price both arrive as Currency, so the remainder test on raw() checks that no
        // digits lie beyond the second decimal.
        const Currency count = money(line, "vndr_exp_det_item_count");
        const Currency price = money(line, "vndr_exp_det_item_price");
        EXPECT_EQ(count.raw() % 100, 0) << "counts are stored with two decimals";
        EXPECT_EQ(price.raw() % 100, 0) << "prices are stored with two decimals";
        // A line counts whole units.
        const long double units = std::nearbyint(count.toLongDouble());
        linesSum[text(line, "vndr_exp_key")] +=
            toMoney(roundToCents(toMoney(units * price.toLongDouble()).toLongDouble()));
    }
    for (const QVariantMap& e : rows(QStringLiteral("VENDOR_EXPENSE"))) {
        SCOPED_TRACE(text(e, "vndr_exp_key").toStdString());
        const Currency paid = money(e, "vndr_exp_paid_amt");
        EXPECT_EQ(paid, money(e, "vndr_exp_paid_cash_amt") + money(e, "vndr_exp_paid_credit_amt") +
                            money(e, "vndr_exp_paid_other_amt"));
        // Paid is compared with the sum of the expense's line amounts, so an expense with no lines
        // must have paid zero.
        EXPECT_EQ(paid, linesSum.value(text(e, "vndr_exp_key")));
    }
}

TEST(DemoTotals, AuctionItemsCarryTheBidUponFlagExactlyWhileABidLineHoldsThem) {
    QMap<int, int> linesHolding;
    for (const QVariantMap& line : rows(QStringLiteral("CUSTOMER_AUCTION_DETAIL")))
        ++linesHolding[integer(line, "cstmr_actn_det_item_no")];
    int open = 0;
    for (const QVariantMap& item : rows(QStringLiteral("VENDOR_AUCTION_ITEM"))) {
        const int no = integer(item, "vndr_actn_item_no");
        EXPECT_LE(linesHolding.value(no), 1) << "item " << no << " is held by one line at most";
        // The flag must be 1 exactly when some bid line holds the item, and 0 otherwise.
        EXPECT_EQ(integer(item, "vndr_actn_item_bid_upon"), linesHolding.contains(no) ? 1 : 0)
            << "item " << no;
        open += linesHolding.contains(no) ? 0 : 1;
        // Values and minimums with two decimals, return percents with three.
        EXPECT_EQ(money(item, "vndr_actn_item_value").raw() % 100, 0);
        EXPECT_EQ(money(item, "vndr_actn_item_return_minimum").raw() % 100, 0);
        // A remainder of 0 on 10 allows three decimals, where the two checks above allow two.
        EXPECT_EQ(money(item, "vndr_actn_item_return_percent").raw() % 10, 0);
    }
    EXPECT_GT(open, 0) << "some items are still open for bidding";
}
