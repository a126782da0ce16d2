// The money rules, exact on Currency: totals with discount, tax and shipping each taken to
// cents with ties to even, line amounts, percents over 128 bits, and the largest amount.
#include "records/money/MoneyTotals.h"

#include <gtest/gtest.h>

using pavilo::Currency;

namespace {

// Parses a literal and dereferences the result without a check, so every text passed here must be
// one that Currency::fromString accepts.
Currency c(const char* text) {
    return *Currency::fromString(QString::fromLatin1(text));
}

} // namespace

// Each case is traced through computeTotals. For the first: the discount is 10% of 38.00 = 3.8.
// The tax is 8% of the 34.20 left, which is 2.736. The total is 34.20 + 2.736 + 5.00 = 41.936,
// which goes to 41.94. The discount and tax stay at four places here, and only the total is taken
// to cents.
TEST(MoneyTotals, TotalsFollowTheRoundingRules) {
    struct Case {
        const char* sum;
        const char* discountPercent;
        const char* taxPercent;
        const char* shipping;
        const char* discount;
        const char* tax;
        const char* total;
    };
    const Case cases[] = {
        {"38.00", "10", "8", "5.00", "3.8", "2.736", "41.94"},
        {"10.00", "3.75", nullptr, "0", "0.375", "0", "9.62"}, // 9.625 goes to the even 9.62
        {"100.00", "10", "8.25", "5.00", "10", "7.425", "102.42"},
        {"0.30", nullptr, "5", "0", "0", "0.015", "0.32"}, // 0.315 goes to the even 0.32
        {"-20.00", "10", "8", "0", "-2", "-1.44", "-19.44"},
    };
    // A null percent leaves that field unset, and the table expects a zero amount for it. With a
    // negative sum every amount turns negative: -2, then 8% of -18.00 is -1.44.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.total);
        Money::Charges charges;
        charges.linesSum = c(k.sum);
        if (k.discountPercent)
            charges.discountPercent = c(k.discountPercent);
        if (k.taxPercent)
            charges.taxPercent = c(k.taxPercent);
        charges.shipping = c(k.shipping);
        const Money::Totals t = Money::computeTotals(charges);
        EXPECT_EQ(t.discountAmount, c(k.discount));
        EXPECT_EQ(t.taxAmount, c(k.tax));
        EXPECT_EQ(t.total, c(k.total));
    }
    // 50.00 - 5.00 + 1.2345 = 46.2345, which goes to 46.23. With no percents set, the typed tax is
    // not recomputed or cut to cents before it is summed.
    Money::Charges typed; // no percents: the typed amounts stand
    typed.linesSum = c("50.00");
    typed.discountAmount = c("5.00");
    typed.taxAmount = c("1.2345");
    EXPECT_EQ(Money::computeTotals(typed).total, c("46.23"));
}

// 4.3333 x 3 = 12.9999 goes up to 13.00. 0.0050 x 3 = 0.0150 is a tie and goes to the even 0.02.
// Ties on negative prices go to even as well: -0.125 becomes -0.12.
TEST(MoneyTotals, LineAmountsRoundToCentsWithTiesToEven) {
    struct Case {
        const char* price;
        long long count;
        const char* amount;
    };
    const Case cases[] = {
        {"12.50", 2, "25.00"},  {"4.3333", 3, "13.00"}, {"0.125", 1, "0.12"},
        {"0.375", 1, "0.38"},   {"0.295", 1, "0.30"}, // a double would give 0.29
        {"-0.125", 1, "-0.12"}, {"0.0050", 3, "0.02"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.price);
        EXPECT_EQ(Money::lineAmount(c(k.price), k.count), c(k.amount));
    }
}

// In ten-thousandths, 99999999999.99 is 999,999,999,999,900 and 8.25 is 82,500. Their product is
// about 8.25e19, which is past INT64_MAX, so the exact result 8249999999.999175 (rounded to
// 8249999999.9992) needs the wider intermediate.
TEST(MoneyTotals, PercentOfLargeAmountsIsExact) {
    EXPECT_EQ(Money::percentOf(c("8.25"), c("99999999999.99")), c("8249999999.9992"));
    EXPECT_EQ(Money::percentOf(c("0.005"), c("1.00")), c("0.0000")); // 0.00005 to the even 0
    EXPECT_EQ(Money::percentOf(c("0.015"), c("1.00")), c("0.0002")); // 0.00015 to the even 0.0002
}

TEST(MoneyTotals, AmountsBeyondTheLargestAreRefused) {
    EXPECT_TRUE(Money::WithinBound(c("99999999999.99")));
    EXPECT_TRUE(Money::WithinBound(c("-99999999999.99")));
    EXPECT_FALSE(Money::WithinBound(c("100000000000.00")));
    EXPECT_FALSE(Money::WithinBound(c("99999999999.9901")));

    // 999,999,999 x 9,999,999.99 overflows even the 64-bit count of ten-thousandths.
    EXPECT_FALSE(Money::lineAmount(c("9999999.99"), 999999999).has_value());
    // A single unit already past the bound is refused even though the multiplication itself cannot
    // overflow.
    EXPECT_FALSE(Money::lineAmount(c("100000000000"), 1).has_value());
    EXPECT_EQ(Money::lineAmount(c("9999999.99"), 10000), c("99999999900.00"));

    // A sum that lands exactly on the largest amount is kept; one raw step more is refused.
    EXPECT_EQ(Money::sumWithinBound(c("99999999999.98"), c("0.01")), c("99999999999.99"));
    EXPECT_FALSE(Money::sumWithinBound(c("99999999999.99"), c("0.01")).has_value());
    // Raw values whose addition would wrap a 64-bit integer give an empty result rather than a
    // wrapped sum.
    EXPECT_FALSE(
        Money::sumWithinBound(Currency::fromRaw(INT64_MAX), Currency::fromRaw(1)).has_value());

    EXPECT_NO_THROW(Money::RefuseBeyondBound(c("99999999999.99"), QStringLiteral("Total")));
    // The thrown AmountBeyondBound carries the label passed in, followed by a space, and shows the
    // bound with thousands separators.
    try {
        Money::RefuseBeyondBound(c("100000000000"), QStringLiteral("Total"));
        FAIL() << "an amount beyond the largest passed";
    } catch (const AmountBeyondBound& refusal) {
        EXPECT_TRUE(refusal.message().startsWith(QStringLiteral("Total ")));
        EXPECT_TRUE(refusal.message().contains(QStringLiteral("99,999,999,999.99")));
    }
}
