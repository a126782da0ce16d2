/*
 * Builds the calculator's number and currency conventions from a Qt locale. The decimal separator,
 * group separator and currency symbol are copied as they are. The two currency layouts are found
 * by formatting 1 and -1 with no decimals, reducing each text to a pattern with CurrencyPattern
 * and looking that pattern up among the known forms with IndexOfPattern; the index found is the
 * stored format code.
 */
#include "calculator/CalcLocale.h"

#include <QLocale>
#include <array>

namespace {

// Reduces a formatted amount of 1 to a pattern of "$" (symbol), "n" (number), "-" (minus
// sign), " " and parentheses, so that it can be compared with the known forms.
QString CurrencyPattern(QString text, const QString& symbol, const QLocale& locale) {
    // An empty symbol or sign is skipped, because replacing an empty string would insert the
    // replacement between every character.
    if (!symbol.isEmpty())
        text.replace(symbol, QStringLiteral("$"));
    if (!locale.negativeSign().isEmpty())
        text.replace(locale.negativeSign(), QStringLiteral("-"));
    QString pattern;
    // Example: a symbol "kr" written after the number as "-1 kr" becomes "-1 $", then the pattern
    // "-n $", which is negative form 8; letters left over stay as they are, so an unknown layout
    // matches no form.
    for (const QChar c : text) {
        if (c == QLatin1Char('1'))
            pattern += QLatin1Char('n');
        else if (c.isSpace())
            pattern += QLatin1Char(' ');
        else if (c == QChar(0x2212))
            pattern += QLatin1Char('-');
        else if (c.category() != QChar::Other_Format) // direction marks carry no meaning here
            pattern += c;
    }
    return pattern;
}

// The index of the first form equal to the pattern is the format code; a pattern that matches no
// form gives the fallback.
template <std::size_t N>
int IndexOfPattern(const std::array<const char*, N>& forms, const QString& pattern, int fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (pattern == QLatin1String(forms[i]))
            return static_cast<int>(i);
    return fallback;
}

} // namespace

CalcLocale CalcLocale::FromQLocale(const QLocale& locale) {
    static constexpr std::array<const char*, 4> positiveForms{"$n", "n$", "$ n", "n $"};
    static constexpr std::array<const char*, 16> negativeForms{
        "($n)", "-$n",  "$-n",  "$n-",  "(n$)", "-n$",  "n-$",   "n$-",
        "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};

    CalcLocale result;
    const QString decimal = locale.decimalPoint();
    // An empty decimal point falls back to '.', and only the first character of a longer one is
    // kept.
    result.DecimalSeparator = decimal.isEmpty() ? QLatin1Char('.') : decimal.front();
    result.ThousandSeparator = locale.groupSeparator();
    result.CurrencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString& symbol = result.CurrencySymbol;
    // The fallbacks 0 ("$n") and 1 ("-$n") equal the struct's defaults, so an unrecognised layout
    // leaves the default.
    result.CurrencyFormat = IndexOfPattern(
        positiveForms, CurrencyPattern(locale.toCurrencyString(1.0, symbol, 0), symbol, locale), 0);
    result.NegativeCurrencyFormat = IndexOfPattern(
        negativeForms, CurrencyPattern(locale.toCurrencyString(-1.0, symbol, 0), symbol, locale),
        1);
    return result;
}
