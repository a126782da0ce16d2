#include "calculator/CalcNumberText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Collects the run of ASCII digits that starts at `pos`.
std::string TakeDigits(const QString& text, qsizetype& pos) {
    std::string digits;
    while (pos < text.size() && IsAsciiDigit(text[pos]))
        digits += static_cast<char>(text[pos++].unicode());
    return digits;
}

// The "C" conventions for the final digit conversion, independent of the process locale.
locale_t ClassicLocale() {
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return classic;
}

} // namespace

std::optional<long double> TextToCalcNumber(const QString& text, QChar decimalSeparator) {
    qsizetype pos = 0;
    std::string canonical;
    if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-'))) {
        if (text[pos] == QLatin1Char('-'))
            canonical += '-';
        ++pos;
    }
    const std::string integerDigits = TakeDigits(text, pos);
    bool hasSeparator = false;
    std::string fractionDigits;
    if (pos < text.size() && text[pos] == decimalSeparator) {
        hasSeparator = true;
        ++pos;
        fractionDigits = TakeDigits(text, pos);
    }
    if (integerDigits.empty() && fractionDigits.empty() && !hasSeparator)
        return std::nullopt;
    canonical += integerDigits.empty() ? std::string("0") : integerDigits;
    canonical += '.';
    canonical += fractionDigits.empty() ? std::string("0") : fractionDigits;

    if (pos < text.size() && (text[pos] == QLatin1Char('e') || text[pos] == QLatin1Char('E'))) {
        ++pos;
        char exponentSign = '+';
        if (pos < text.size() && (text[pos] == QLatin1Char('+') || text[pos] == QLatin1Char('-')))
            exponentSign = static_cast<char>(text[pos++].unicode());
        const std::string exponentDigits = TakeDigits(text, pos);
        canonical += 'e';
        canonical += exponentSign;
        canonical += exponentDigits.empty() ? std::string("0") : exponentDigits;
    }
    if (pos != text.size())
        return std::nullopt;

    // The text is now plain "C" syntax; the C library rounds its digits correctly to the
    // nearest long double. Overflow gives infinity, which does not convert; underflow
    // gives the nearest tiny value, which does.
    char* end = nullptr;
    const long double value = strtold_l(canonical.c_str(), &end, ClassicLocale());
    if (end != canonical.c_str() + canonical.size() || std::isinf(value) || std::isnan(value))
        return std::nullopt;
    return value;
}
