/*
 * Turns a long double into the calculator's display text. The value is taken as exact decimal
 * digits and rounded to 18 significant digits; it is then either written in exponent form or
 * rounded to the mode's decimals and written plain, with grouped integer digits. Currency text
 * then takes the locale's symbol pattern, while every other mode gets a leading minus when
 * negative.
 */
#include "calculator/FormatCalcNumber.h"

#include "calculator/CalcDecimalDigits.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int SignificantDigits = 18;
constexpr int FloatingDecimals = 18;
constexpr int CurrencyDecimals = 2;

// Fixed decimals of a mode, or -1 for "up to 18, without trailing zeros".
int FixedDecimals(int mode) {
    switch (mode) {
    case dmFixed2:
        return 2;
    case dmFixed3:
        return 3;
    case dmFixed4:
        return 4;
    case dmCurrency:
        return CurrencyDecimals;
    default:
        return -1;
    }
}

bool NeedsExponentForm(long double value) {
    const long double magnitude = std::fabs(value);
    // Zero never takes the exponent form; only nonzero magnitudes at or below 1e-19 do.
    return magnitude >= 1e19L || (magnitude != 0 && magnitude <= 1e-19L);
}

QString Grouped(const std::string& integerDigits, const QString& separator) {
    QString text;
    const int length = static_cast<int>(integerDigits.size());
    for (int i = 0; i < length; ++i) {
        // A separator goes before each digit that leaves a multiple of three digits to its right:
        // "1234567" gets one before "2" (6 left) and one before "5" (3 left), giving "1,234,567";
        // an empty separator leaves the digits as they are.
        if (i > 0 && (length - i) % 3 == 0)
            text += separator;
        text += QLatin1Char(integerDigits[static_cast<std::size_t>(i)]);
    }
    return text;
}

// "1234.5" from the digits, without sign; `fixedDecimals` -1 leaves out trailing zeros.
QString PlainText(const CalcDecimalDigits& number, int fixedDecimals, const QString& separator,
                  QChar decimalSeparator) {
    std::string integerDigits;
    std::string fractionDigits;
    const int count = static_cast<int>(number.Digits.size());
    const int point = number.PointPosition;
    // PointPosition counts the integer digits: Digits "125" with point -1 gives "0.0125", with
    // point 5 gives "12500" and with point 1 gives "1.25".
    if (number.IsZero()) {
        integerDigits = "0";
    } else if (point <= 0) {
        integerDigits = "0";
        fractionDigits = std::string(static_cast<std::size_t>(-point), '0') + number.Digits;
    } else if (point >= count) {
        integerDigits = number.Digits + std::string(static_cast<std::size_t>(point - count), '0');
    } else {
        integerDigits = number.Digits.substr(0, static_cast<std::size_t>(point));
        fractionDigits = number.Digits.substr(static_cast<std::size_t>(point));
    }
    if (fixedDecimals >= 0)
        fractionDigits.resize(static_cast<std::size_t>(fixedDecimals), '0');
    QString text = Grouped(integerDigits, separator);
    if (!fractionDigits.empty())
        text += decimalSeparator + QString::fromLatin1(fractionDigits);
    return text;
}

// "2.5e+19" from the digits, without sign: one integer digit, then the decimals.
QString ExponentText(CalcDecimalDigits number, int fixedDecimals, QChar decimalSeparator) {
    if (fixedDecimals >= 0)
        number.RoundToSignificant(1 + fixedDecimals);
    std::string fractionDigits = number.Digits.substr(1);
    if (fixedDecimals >= 0)
        fractionDigits.resize(static_cast<std::size_t>(fixedDecimals), '0');
    QString text(QLatin1Char(number.Digits.front()));
    if (!fractionDigits.empty())
        text += decimalSeparator + QString::fromLatin1(fractionDigits);
    const int exponent = number.PointPosition - 1;
    text += exponent < 0 ? QStringLiteral("e-") : QStringLiteral("e+");
    text += QString::number(std::abs(exponent));
    return text;
}

// CurrencyFormat 0-3 places the symbol for positive amounts and NegativeCurrencyFormat 0-15 for
// negative ones; unlisted values fall back to symbol then amount and to minus, symbol and amount.
// With "$" and "1.50", negative format 0 gives "($1.50)".
QString WithCurrency(const QString& amount, bool negative, const CalcLocale& locale) {
    const QString& s = locale.CurrencySymbol;
    const QString& n = amount;
    const QString blank = QStringLiteral(" ");
    const QString minus = QStringLiteral("-");
    const QString open = QStringLiteral("(");
    const QString close = QStringLiteral(")");
    if (!negative) {
        switch (locale.CurrencyFormat) {
        case 1:
            return n + s;
        case 2:
            return s + blank + n;
        case 3:
            return n + blank + s;
        default:
            return s + n;
        }
    }
    switch (locale.NegativeCurrencyFormat) {
    case 0:
        return open + s + n + close;
    case 2:
        return s + minus + n;
    case 3:
        return s + n + minus;
    case 4:
        return open + n + s + close;
    case 5:
        return minus + n + s;
    case 6:
        return n + minus + s;
    case 7:
        return n + s + minus;
    case 8:
        return minus + n + blank + s;
    case 9:
        return minus + s + blank + n;
    case 10:
        return n + blank + s + minus;
    case 11:
        return s + blank + n + minus;
    case 12:
        return s + blank + minus + n;
    case 13:
        return n + minus + blank + s;
    case 14:
        return open + s + blank + n + close;
    case 15:
        return open + n + blank + s + close;
    default:
        return minus + s + n;
    }
}

} // namespace

QString FormatCalcNumber(int mode, long double value, const CalcLocale& locale) {
    // NaN and infinities are settled before the mode or the locale is looked at.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (mode < dmFloat || mode > dmFactor)
        mode = dmFloat;

    const int fixedDecimals = FixedDecimals(mode);
    // Money is shown to the cent, so only amounts too large for the display take the
    // exponent form; tiny ones round to zero.
    const bool exponentForm =
        mode == dmCurrency ? std::fabs(value) >= 1e19L : NeedsExponentForm(value);
    // Significant digits are rounded before decimals, so a value with 9 integer digits keeps at
    // most 9 decimals even in floating mode.
    CalcDecimalDigits number = CalcDecimalDigits::Exact(value);
    number.RoundToSignificant(SignificantDigits);

    QString text;
    if (exponentForm) {
        text = ExponentText(number, fixedDecimals, locale.DecimalSeparator);
    } else {
        number.RoundToDecimals(fixedDecimals >= 0 ? fixedDecimals : FloatingDecimals);
        const QString separator = mode == dmFactor ? QString() : locale.ThousandSeparator;
        text = PlainText(number, fixedDecimals, separator, locale.DecimalSeparator);
    }
    if (mode == dmCurrency)
        return WithCurrency(text, number.Negative, locale);
    return number.Negative ? QLatin1Char('-') + text : text;
}
