#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Exception.h"

#include <optional>

namespace pavilo::data {
class DataSet;
class Field;
} // namespace pavilo::data

// An amount beyond the largest the stores keep exactly; the post is refused.
PAVILO_DECLARE_EXCEPTION(AmountBeyondBound, pavilo::Exception)

// The amounts of a registration or bid transaction, computed exactly on the ten-thousandths
// with ties to the even neighbour: the discount (a percent of the lines' sum, or the typed
// amount when there is no percent) comes off and the sum is rounded to cents; the sales tax
// (a percent of the discounted sum, or the typed amount) goes on and the sum is rounded to
// cents; the untaxed shipping goes on and the sum is rounded to cents. Never floating point:
// a double misrounds decimal ties (1 x 0.295 must give 0.30).
namespace Money {

using pavilo::Currency;

// SQLite keeps NUMERIC as a double, exact to 15 digits: every stored amount stays within
// this bound so that each store reads back what was posted.
inline constexpr Currency LargestAmount = Currency::fromRaw(999'999'999'999'900);

// What the number boxes take: a line's price (seven digits and four decimals) and a package's
// price, which a line takes over and which keeps cents; a percent (three digits and three
// decimals). None of them is negative.
inline constexpr Currency LargestLinePrice = Currency::fromRaw(99'999'999'999);
inline constexpr Currency LargestPackagePrice = Currency::fromRaw(99'999'999'900);
inline constexpr Currency LargestPercent = Currency::fromRaw(9'999'990);

bool WithinBound(Currency amount);
// Every currency field of the dataset refuses typed text beyond the bound, where it is typed.
void BoundTypedAmounts(pavilo::data::DataSet& dataSet);
// A float field that stands for an amount takes typed text only as an exact decimal of at most
// `decimals` decimals within the bound, refused where it is typed.
void BoundTypedAmount(pavilo::data::Field& field, int decimals);
// A field whose typed values keep to a narrower range than the bound refuses the others where
// they are typed.
void BoundTypedRange(pavilo::data::Field& field, Currency low, Currency high, int decimals = 4);
// Throws AmountBeyondBound naming the field when the amount lies beyond the bound.
void RefuseBeyondBound(Currency amount, const QString& fieldCaption);
// Throws AmountBeyondBound naming the field when the amount lies outside [low, high].
void RefuseOutsideRange(Currency amount, Currency low, Currency high, const QString& fieldCaption);
// Throws AmountBeyondBound when a line's amount (none: beyond computing) or the lines' sum
// with it (the other lines' sum given) lies beyond the bound: a registration's or expense's
// total is built on that sum, and a line left out of it would make a total that is no sum.
void RefuseLineBeyondBound(std::optional<Currency> lineAmount, Currency otherLines);
// The lines' sum as a footer shows it: to cents, halves to the even neighbour, with the
// desktop's decimal point and no grouping, as the cells above it show their amounts.
QString SumText(Currency sum);

struct Charges {
    Currency linesSum;
    std::optional<Currency> discountPercent; // none: discountAmount stands as typed
    Currency discountAmount;
    std::optional<Currency> taxPercent; // none: taxAmount stands as typed
    Currency taxAmount;
    Currency shipping;
};

struct Totals {
    Currency discountAmount; // four decimals
    Currency taxAmount;      // four decimals
    Currency total;          // cents
};

// Inputs within the bound give totals that do not overflow; the caller checks the bound
// of what it stores.
Totals computeTotals(const Charges& charges);

// count x price to cents (ties to even): the amount of a line. None when it lies beyond
// the bound (it is computed over 128 bits, so no overflow passes unnoticed).
std::optional<Currency> lineAmount(Currency price, long long count);

// a + b, none when the sum lies beyond the bound.
std::optional<Currency> sumWithinBound(Currency a, Currency b);

// percent / 100 x amount, taken to the nearest ten-thousandth (ties to even), computed over
// 128 bits.
Currency percentOf(Currency percent, Currency amount);

} // namespace Money
