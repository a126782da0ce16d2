/*
 * Money arithmetic for demo transactions, on Currency raw values in ten-thousandths. Every
 * division goes through divideToEven in 128-bit integers, so the product of two raw values cannot
 * overflow before it is divided. computeTotals chains percentOf and rounding to cents in the order
 * the header describes.
 */
#include "datastore/demo/DemoTotals.h"

namespace DemoData {
namespace {

// numerator / denominator to the nearest whole number, halves to the even neighbour.
std::int64_t divideToEven(__int128 numerator, __int128 denominator) {
    // The sign is moved to the numerator and the quotient floored. For example, -25/10 gives
    // quotient -3 and remainder 5; twice the remainder equals 10 and -3 is odd, so the result is
    // -2.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        quotient -= 1;
    }
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        quotient += 1;
    return static_cast<std::int64_t>(quotient);
}

Currency toCents(Currency value) {
    return Currency::fromRaw(divideToEven(value.raw(), 100) * 100);
}

} // namespace

// For example, 7.5% (raw 75000) of 20.00 (raw 200000): 15000000000 / 1000000 = 15000, which is
// 1.5000.
Currency percentOf(Currency percent, Currency amount) {
    // (p / 10^4) / 100 * (a / 10^4), kept in ten-thousandths.
    return Currency::fromRaw(
        divideToEven(static_cast<__int128>(percent.raw()) * amount.raw(), 1000000));
}

Currency lineAmount(Currency price, long long count) {
    return toCents(Currency::fromRaw(price.raw() * count));
}

Totals computeTotals(const Charges& c) {
    Totals t;
    t.discountAmount =
        c.discountPercent ? percentOf(*c.discountPercent, c.linesSum) : c.discountAmount;
    Currency sum = toCents(c.linesSum - t.discountAmount);
    t.taxAmount = c.taxPercent ? percentOf(*c.taxPercent, sum) : c.taxAmount;
    sum = toCents(sum + t.taxAmount);
    sum = toCents(sum + c.shipping);
    t.total = toCents(sum);
    return t;
}

} // namespace DemoData
