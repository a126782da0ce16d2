#pragma once

#include "calculator/CalcLocale.h"

#include <QString>
#include <vector>

// Number text to key codes, character by character: digits, the decimal separator (53),
// "E"/"e" (43), "+" (13, nothing when first or right after an exponent letter), "-" (12, or
// the sign change 20 when first or right after an exponent letter), "*" 11, "/" 10, "^" 14,
// "=" 40, "(" 20 (a negative amount in parentheses); anything else gives nothing.
std::vector<int> TextToKeys(const QString& text, QChar decimalSeparator);

// The keys that type `value` in full on an entry that takes at most 18 digits: plain
// digits with the locale's decimal separator while the number has at most 18 integer
// digits, otherwise a mantissa and an exponent. A negative value gets the sign change
// after its mantissa, so the keys start a new number in every state that accepts one.
std::vector<int> ValueToKeys(long double value, const CalcLocale& locale);
