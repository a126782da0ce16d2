#pragma once

#include "calculator/CalcLocale.h"

#include <QString>

// The display modes of the calculator; dmFactor is used only for conversion factors.
enum CalcDisplayMode : int {
    dmFloat = 0,
    dmFixed2 = 1,
    dmFixed3 = 2,
    dmFixed4 = 3,
    dmCurrency = 4,
    dmFactor = 5,
};

// Everything the engine needs to show and read numbers: the display mode and the locale.
struct CalcNumberFormat {
    int Mode = dmFloat;
    CalcLocale Locale;
};

// The text of `value` in display `mode` (any mode outside 0-5 formats as floating point):
// at most 18 significant digits; floating point with up to 18 decimals, the fixed modes
// with 2, 3 or 4; thousands separators except for factors; exponent form ("2e+19") when
// |value| >= 1e19 or when 0 < |value| <= 1e-19; currency in the locale's form with 2
// decimals. Halves round away from zero. A result that rounds to zero shows no sign.
QString FormatCalcNumber(int mode, long double value, const CalcLocale& locale);

inline QString FormatCalcNumber(const CalcNumberFormat& format, long double value) {
    return FormatCalcNumber(format.Mode, value, format.Locale);
}
