/*
 * Turns a finite long double into its exact decimal digits by printing it with as many fixed
 * decimals as its binary fraction can have, so the C library has nothing to round. It then
 * normalises the text to 0.Digits × 10^PointPosition. Both rounding methods work on that digit
 * string alone, carrying through nines and moving the point.
 */
#include "calculator/CalcDecimalDigits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// An all-zero string becomes empty, the form the struct uses for zero.
void StripTrailingZeros(std::string& digits) {
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

} // namespace

CalcDecimalDigits CalcDecimalDigits::Exact(long double value) {
    CalcDecimalDigits result;
    if (value == 0 || !std::isfinite(value))
        return result;
    result.Negative = std::signbit(value);
    value = std::fabs(value);

    // value = m × 2^(e - 64) with a 64-bit integer m, so 64 - e decimals are exact and
    // the C library prints every one of them without rounding.
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    // For 6.5 = 0.8125 × 2^3, 61 decimals are printed; from 2^63 up no fraction remains and 0
    // decimals suffice.
    const int decimals = std::max(0, 64 - binaryExponent);
    const int length = std::snprintf(nullptr, 0, "%.*Lf", decimals, value);
    if (length <= 0)
        return result;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*Lf", decimals, value);
    const std::string text(buffer.data(), static_cast<std::size_t>(length));

    // Integer digits, then whatever radix character the process locale uses, then the rest.
    std::size_t pos = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    std::string digits = text.substr(0, pos);
    int pointPosition = static_cast<int>(pos);
    // Any run of non-digits is skipped, so the locale's radix character does not matter.
    while (pos < text.size() && !std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    digits += text.substr(pos);

    // For 0.125 the digits are 0125… with the point after one digit; dropping the leading zero
    // moves the point to 0, giving 0.125 × 10^0.
    const auto firstSignificant = digits.find_first_not_of('0');
    digits.erase(0, firstSignificant);
    pointPosition -= static_cast<int>(firstSignificant);
    StripTrailingZeros(digits);
    result.Digits = std::move(digits);
    result.PointPosition = pointPosition;
    return result;
}

void CalcDecimalDigits::RoundToSignificant(int count) {
    if (static_cast<int>(Digits.size()) <= count)
        return;
    const bool roundUp = Digits[static_cast<std::size_t>(count)] >= '5';
    Digits.resize(static_cast<std::size_t>(count));
    // Example: 1996 kept to 3 digits drops the 6 and carries 199 up to 200, stored as 2; 999 kept
    // to 2 carries out to 1 with the point one place further, 1000.
    if (roundUp) {
        int i = count - 1;
        while (i >= 0 && Digits[static_cast<std::size_t>(i)] == '9')
            Digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            Digits.insert(Digits.begin(), '1');
            ++PointPosition;
        } else {
            ++Digits[static_cast<std::size_t>(i)];
        }
    }
    StripTrailingZeros(Digits);
}

void CalcDecimalDigits::RoundToDecimals(int decimals) {
    const int kept = PointPosition + decimals;
    if (kept >= static_cast<int>(Digits.size()))
        return;
    // For 0.00046 with 2 decimals, kept is -1, so the value becomes 0; with kept 0, as for 0.0046,
    // only the first digit 4 decides, giving 0.
    if (kept < 0) {
        Digits.clear();
    } else if (kept == 0) {
        // Only the first dropped digit decides: at least half a unit rounds up to one unit.
        if (Digits.front() >= '5') {
            Digits.assign(1, '1');
            ++PointPosition;
        } else {
            Digits.clear();
        }
    } else {
        RoundToSignificant(kept);
    }
    // Zero is never negative and always has point 0, the same form Exact returns.
    if (Digits.empty()) {
        Negative = false;
        PointPosition = 0;
    }
}
