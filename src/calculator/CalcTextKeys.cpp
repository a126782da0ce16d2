/*
 * Turns text and numbers into calculator key codes, so they can be fed to the engine as if typed.
 * TextToKeys maps characters one at a time and drops those it does not know. ValueToKeys formats
 * the value's magnitude, splits it into a mantissa and an exponent, and emits digit, separator,
 * exponent and sign-change keys in the order the entry accepts them.
 */
#include "calculator/CalcTextKeys.h"

#include "calculator/FormatCalcNumber.h"
#include "calculator/TapeKeyCode.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// This equals the display precision that limits typed digits in the entry.
constexpr qsizetype MaxEntryDigits = 18;

bool IsExponentLetter(QChar c) {
    return c == QLatin1Char('e') || c == QLatin1Char('E');
}

// Digits and the separator of a plain number text, as keys.
void AppendMantissaKeys(const QString& text, QChar decimalSeparator, std::vector<int>& keys) {
    for (const QChar c : text) {
        // isDigit also accepts non-ASCII decimal digits, and digitValue gives their numeric value.
        if (c.isDigit())
            keys.push_back(c.digitValue());
        else if (c == decimalSeparator)
            keys.push_back(tkDecimalPoint);
    }
}

} // namespace

std::vector<int> TextToKeys(const QString& text, QChar decimalSeparator) {
    std::vector<int> keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A sign at the start or right after e/E belongs to the number or its exponent, and
        // anywhere else it is an operator. Example: "2e-3" gives 2, exponent, sign change, 3,
        // while "5-3" gives 5, subtract, 3.
        const bool signPosition = i == 0 || IsExponentLetter(text.at(i - 1));
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            keys.push_back(c.unicode() - '0');
        else if (c == decimalSeparator)
            keys.push_back(tkDecimalPoint);
        else if (IsExponentLetter(c))
            keys.push_back(tkExponent);
        else if (c == QLatin1Char('+')) {
            // A leading plus sign, or one after e/E, adds no key.
            if (!signPosition)
                keys.push_back(tkAdd);
        } else if (c == QLatin1Char('-'))
            keys.push_back(signPosition ? tkSignChange : tkSubtract);
        else if (c == QLatin1Char('*'))
            keys.push_back(tkMultiply);
        else if (c == QLatin1Char('/'))
            keys.push_back(tkDivide);
        else if (c == QLatin1Char('^'))
            keys.push_back(tkPower);
        else if (c == QLatin1Char('='))
            keys.push_back(tkEqual);
        else if (c == QLatin1Char('('))
            keys.push_back(tkSignChange);
    }
    return keys;
}

std::vector<int> ValueToKeys(long double value, const CalcLocale& locale) {
    // The factor form: no thousands separators, at most 18 significant digits, and the
    // exponent form beyond 1e19 and below 1e-19.
    const QString text = FormatCalcNumber(dmFactor, std::fabs(value), locale);
    const qsizetype exponentAt = text.indexOf(QLatin1Char('e'));
    QString mantissa = exponentAt < 0 ? text : text.left(exponentAt);
    int exponent = exponentAt < 0 ? 0 : text.mid(exponentAt + 1).toInt();
    const qsizetype separatorAt = mantissa.indexOf(locale.DecimalSeparator);
    const QString integerDigits = separatorAt < 0 ? mantissa : mantissa.left(separatorAt);
    const QString fractionDigits = separatorAt < 0 ? QString() : mantissa.mid(separatorAt + 1);
    // Example: 1e18 formats as "1" followed by 18 zeros, which is 19 digits; the exponent is
    // 19-1-0 = 18 and the mantissa "1", so the keys are 1, exponent, 1, 8. Likewise, 1.2e-18 gives
    // 20 digits with the first significant one at index 18, so the exponent is 1-1-18 = -18 and
    // the mantissa is "1.2".
    if (exponentAt < 0 && integerDigits.size() + fractionDigits.size() > MaxEntryDigits) {
        // The entry takes 18 digits: from 1e18 up, and for tiny values written with many
        // leading zeros, the same digits go in as a mantissa and an exponent.
        QString digits = integerDigits + fractionDigits;
        const qsizetype firstSignificant =
            digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
        exponent = static_cast<int>(integerDigits.size() - 1 - firstSignificant);
        digits = digits.mid(firstSignificant);
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += locale.DecimalSeparator + digits.mid(1);
    }
    std::vector<int> keys;
    AppendMantissaKeys(mantissa, locale.DecimalSeparator, keys);
    // The sign change comes before the exponent key, so it flips the number; the one after the
    // exponent digits flips the exponent instead.
    if (value < 0)
        keys.push_back(tkSignChange);
    if (exponent != 0) {
        keys.push_back(tkExponent);
        AppendMantissaKeys(QString::number(std::abs(exponent)), locale.DecimalSeparator, keys);
        if (exponent < 0)
            keys.push_back(tkSignChange);
    }
    return keys;
}
