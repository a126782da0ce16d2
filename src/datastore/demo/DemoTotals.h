#pragma once

#include "platform/core/Currency.h"

#include <optional>

// The amounts of a registration or bid transaction, computed exactly on the ten-thousandths
// with ties to the even neighbour: the discount (a percent of the lines' sum, or the typed
// amount when there is no percent) comes off and the sum is rounded to cents; the sales tax
// (a percent of the discounted sum, or the typed amount) goes on and the sum is rounded to
// cents; the untaxed shipping goes on and the sum is rounded to cents.
namespace DemoData {

using pavilo::Currency;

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

Totals computeTotals(const Charges& charges);

// count x price taken to money, then to cents: the amount of a registration line.
Currency lineAmount(Currency price, long long count);

// percent / 100 x amount, taken to money (ties to even).
Currency percentOf(Currency percent, Currency amount);

} // namespace DemoData
