// Number texts of every display mode: rounding, grouping, exponent form and currency forms.
#include "calculator/FormatCalcNumber.h"

#include "CalcTestKeys.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <limits>

namespace {

// One table row: the display mode handed to FormatCalcNumber, the value, and the exact UTF-8 text
// expected with EnglishLocale.
struct FormatCase {
    int mode;
    long double value;
    const char* expected;
};

// Lets gtest name a failing row. The value is narrowed to double for printing, so rows that differ
// only beyond double precision print alike.
std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << "mode " << c.mode << " value " << static_cast<double>(c.value);
}

class FormatEnglish : public testing::TestWithParam<FormatCase> {};

// Every row of every table instantiated on FormatEnglish runs through this one body, always with
// the English separators.
TEST_P(FormatEnglish, GivesText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatCalcNumber(c.mode, c.value, EnglishLocale()), QString::fromUtf8(c.expected));
}

// A worked case: 9999999999999999999 is below 1e19, so it keeps the plain form, and rounding to 18
// significant digits carries it to the 20-digit "10,000,...,000". From 1e19 upward, and at 1e-19
// and below, the exponent form is used instead. Negative zero prints as plain "0". The rows with
// modes 7 and -1 expect the same grouped text as dmFloat.
const FormatCase kFloating[] = {
    {dmFloat, 0, "0"},
    {dmFloat, -0.0L, "0"},
    {dmFloat, 7, "7"},
    {dmFloat, -7, "-7"},
    {dmFloat, 1234567.5L, "1,234,567.5"},
    {dmFloat, 0.1L + 0.2L, "0.3"},
    {dmFloat, 1.0L / 3, "0.333333333333333333"},
    {dmFloat, 1.005L, "1.005"},
    {dmFloat, 0.000001L, "0.000001"},
    {dmFloat, 123456789012345678.0L, "123,456,789,012,345,678"},
    // 18 significant digits: a nineteenth rounds, halves away from zero.
    {dmFloat, 1234567890123456789.0L, "1,234,567,890,123,456,790"},
    {dmFloat, 1000000000000000005.0L, "1,000,000,000,000,000,010"},
    {dmFloat, -1000000000000000005.0L, "-1,000,000,000,000,000,010"},
    {dmFloat, 9999999999999999999.0L, "10,000,000,000,000,000,000"},
    {dmFloat, 1e19L, "1e+19"},
    {dmFloat, 2e19L, "2e+19"},
    {dmFloat, -2.5e20L, "-2.5e+20"},
    {dmFloat, 1.0L / 3 * 1e30L, "3.33333333333333333e+29"},
    {dmFloat, 1e-19L, "1e-19"},
    {dmFloat, 1e-25L, "1e-25"},
    {dmFloat, -1.5e-300L, "-1.5e-300"},
    // Between 1e-19 and 1e-18 only the 18 decimals of the plain form remain.
    {dmFloat, 1.5e-18L, "0.000000000000000002"},
    {dmFloat, LDBL_MAX, "1.18973149535723177e+4932"},
    {dmFloat, LDBL_MIN, "3.36210314311209351e-4932"},
    {7, 1234.5L, "1,234.5"},
    {-1, 1234.5L, "1,234.5"},
};
INSTANTIATE_TEST_SUITE_P(Floating, FormatEnglish, testing::ValuesIn(kFloating));

// With two decimals, 0.125 goes to 0.13 and -0.125 to -0.13, half away from zero. A negative value
// that rounds to zero loses its sign, so -0.001 gives "0.00". 999.995 carries into a new group as
// "1,000.00". In exponent form the mantissa keeps the mode's decimals, as in "2.00e+19".
const FormatCase kFixed[] = {
    {dmFixed2, 0, "0.00"},
    {dmFixed2, 2.5L, "2.50"},
    {dmFixed2, 0.125L, "0.13"},
    {dmFixed2, -0.125L, "-0.13"},
    {dmFixed2, 0.005L, "0.01"},
    {dmFixed2, 0.0049L, "0.00"},
    {dmFixed2, -0.001L, "0.00"},
    {dmFixed2, 1.005L, "1.01"},
    {dmFixed2, 1234.5L, "1,234.50"},
    {dmFixed2, 999.995L, "1,000.00"},
    {dmFixed2, 2e19L, "2.00e+19"},
    {dmFixed2, 9.999e19L, "1.00e+20"},
    {dmFixed2, 1e-25L, "1.00e-25"},
    {dmFixed3, 0.0005L, "0.001"},
    {dmFixed3, 1.0L / 3, "0.333"},
    {dmFixed4, 2.0L / 3, "0.6667"},
    {dmFixed4, -1234567.00005L, "-1,234,567.0001"},
};
INSTANTIATE_TEST_SUITE_P(Fixed, FormatEnglish, testing::ValuesIn(kFixed));

// Currency puts the minus before the symbol in the English locale. A tiny value rounds to "$0.00"
// rather than switching to exponent form, while 2e19 does switch and keeps the symbol. dmFactor
// rows never group thousands.
const FormatCase kCurrencyAndFactors[] = {
    {dmCurrency, 0, "$0.00"},
    {dmCurrency, 1234.567L, "$1,234.57"},
    {dmCurrency, -1234.567L, "-$1,234.57"},
    {dmCurrency, -0.001L, "$0.00"},
    {dmCurrency, 1e-25L, "$0.00"},
    {dmCurrency, 2e19L, "$2.00e+19"},
    {dmFactor, 63360, "63360"},
    {dmFactor, 0.0254L, "0.0254"},
    {dmFactor, 1234567.125L, "1234567.125"},
    {dmFactor, 6e19L, "6e+19"},
};
INSTANTIATE_TEST_SUITE_P(CurrencyAndFactors, FormatEnglish, testing::ValuesIn(kCurrencyAndFactors));

// Infinity and NaN give fixed upper-case names in both modes tried, and the sign of negative
// infinity is kept.
TEST(FormatSpecialValues, NamesInfinityAndNotANumber) {
    const CalcLocale locale = EnglishLocale();
    EXPECT_EQ(FormatCalcNumber(dmFloat, std::numeric_limits<long double>::infinity(), locale),
              QStringLiteral("INF"));
    EXPECT_EQ(FormatCalcNumber(dmFixed2, -std::numeric_limits<long double>::infinity(), locale),
              QStringLiteral("-INF"));
    EXPECT_EQ(FormatCalcNumber(dmFloat, std::numeric_limits<long double>::quiet_NaN(), locale),
              QStringLiteral("NAN"));
}

// The smallest subnormal long double must come out in exponent form, not flushed to zero. The text
// is streamed so a mismatch shows it in full.
TEST(FormatSpecialValues, SmallestDenormalShowsInExponentForm) {
    const QString text =
        FormatCalcNumber(dmFloat, std::numeric_limits<long double>::denorm_min(), EnglishLocale());
    EXPECT_EQ(text, QStringLiteral("3.6451995318824746e-4951")) << text.toStdString();
}

// The two form numbers select where the symbol, the sign and a space go. The same locale is then
// used for 1.5 and for -1.5.
struct CurrencyFormCase {
    int positiveForm;
    int negativeForm;
    const char* positive;
    const char* negative;
};

class CurrencyForms : public testing::TestWithParam<CurrencyFormCase> {};

TEST_P(CurrencyForms, PlaceSymbolAndSign) {
    const CurrencyFormCase& c = GetParam();
    CalcLocale locale = EnglishLocale();
    locale.CurrencyFormat = c.positiveForm;
    locale.NegativeCurrencyFormat = c.negativeForm;
    EXPECT_EQ(FormatCalcNumber(dmCurrency, 1.5L, locale), QString::fromUtf8(c.positive));
    EXPECT_EQ(FormatCalcNumber(dmCurrency, -1.5L, locale), QString::fromUtf8(c.negative));
}

// Positive forms 0 to 3 put the symbol before, after, before with a space, and after with a space.
// Negative forms 0 to 15 each place sign, symbol and space differently; forms 0, 4, 14 and 15 use
// parentheses instead of a minus.
const CurrencyFormCase kCurrencyForms[] = {
    {0, 0, "$1.50", "($1.50)"},   {1, 1, "1.50$", "-$1.50"},   {2, 2, "$ 1.50", "$-1.50"},
    {3, 3, "1.50 $", "$1.50-"},   {0, 4, "$1.50", "(1.50$)"},  {0, 5, "$1.50", "-1.50$"},
    {0, 6, "$1.50", "1.50-$"},    {0, 7, "$1.50", "1.50$-"},   {0, 8, "$1.50", "-1.50 $"},
    {0, 9, "$1.50", "-$ 1.50"},   {0, 10, "$1.50", "1.50 $-"}, {0, 11, "$1.50", "$ 1.50-"},
    {0, 12, "$1.50", "$ -1.50"},  {0, 13, "$1.50", "1.50- $"}, {0, 14, "$1.50", "($ 1.50)"},
    {0, 15, "$1.50", "(1.50 $)"},
};
INSTANTIATE_TEST_SUITE_P(AllForms, CurrencyForms, testing::ValuesIn(kCurrencyForms));

// The German locale groups with dots, uses a decimal comma and puts the symbol after a space.
// dmFactor takes the decimal comma but still no grouping, and the exponent mantissa uses the comma
// too.
TEST(FormatLocale, UsesGivenSeparators) {
    const CalcLocale german = GermanLocale();
    EXPECT_EQ(FormatCalcNumber(dmFloat, 1234567.25L, german), QStringLiteral("1.234.567,25"));
    EXPECT_EQ(FormatCalcNumber(dmCurrency, 1234567.25L, german), QStringLiteral("1.234.567,25 €"));
    EXPECT_EQ(FormatCalcNumber(dmCurrency, -1234567.25L, german),
              QStringLiteral("-1.234.567,25 €"));
    EXPECT_EQ(FormatCalcNumber(dmFactor, 1234.5L, german), QStringLiteral("1234,5"));
    EXPECT_EQ(FormatCalcNumber(dmFixed2, 2e19L, german), QStringLiteral("2,00e+19"));

    // With an empty thousand separator, dmFloat writes the digits with no grouping at all.
    CalcLocale ungrouped = EnglishLocale();
    ungrouped.ThousandSeparator.clear();
    EXPECT_EQ(FormatCalcNumber(dmFloat, 1234567.25L, ungrouped), QStringLiteral("1234567.25"));
}

} // namespace
