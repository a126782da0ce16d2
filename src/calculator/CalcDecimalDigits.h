#pragma once

#include <string>

// A long double as exact decimal digits, so that the display rounds the way a person
// reads the number, halves away from zero, and never shows binary noise.
struct CalcDecimalDigits {
    bool Negative = false;
    std::string Digits;    // significant digits without leading or trailing zeros; empty for 0
    int PointPosition = 0; // value = 0.Digits × 10^PointPosition

    // The exact value of a finite number.
    static CalcDecimalDigits Exact(long double value);

    bool IsZero() const { return Digits.empty(); }
    // Keeps at most `count` significant digits (count >= 1), rounding halves away from zero.
    void RoundToSignificant(int count);
    // Keeps at most `decimals` digits after the decimal point, rounding halves away from zero.
    void RoundToDecimals(int decimals);
};
