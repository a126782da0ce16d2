// The window builds the engine's conventions from the desktop locale.
#include "calculator/CalcLocale.h"

#include "calculator/TapeKeyCode.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(CalcLocaleFromQLocale, English) {
    const CalcLocale locale =
        CalcLocale::FromQLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // United States English uses a point for decimals and a comma for thousands.
    EXPECT_EQ(locale.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(locale.ThousandSeparator, QStringLiteral(","));
    EXPECT_EQ(locale.CurrencySymbol, QStringLiteral("$"));
    EXPECT_EQ(locale.CurrencyFormat, 0);
    EXPECT_EQ(locale.NegativeCurrencyFormat, 0); // "($1.00)"
}

TEST(CalcLocaleFromQLocale, German) {
    const CalcLocale locale = CalcLocale::FromQLocale(QLocale(QLocale::German, QLocale::Germany));
    // German uses the opposite separators from English.
    EXPECT_EQ(locale.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(locale.ThousandSeparator, QStringLiteral("."));
    EXPECT_EQ(locale.CurrencySymbol, QStringLiteral("€"));
    EXPECT_EQ(locale.CurrencyFormat, 3);
    EXPECT_EQ(locale.NegativeCurrencyFormat, 8);
}

// Each key code is paired with the text the tape prints beside its lines. Digit 5, no operation,
// exponent, backspace and the decimal point print nothing.
TEST(TapeSymbols, AsPrintedBesideLines) {
    const std::pair<int, const char*> symbols[] = {
        {tkDivide, "/"},        {tkMultiply, "*"},
        {tkSubtract, "-"},      {tkAdd, "+"},
        {tkPower, "^"},         {tkSignChange, "±"},
        {tkSquareRoot, "sqrt"}, {tkReciprocal, "1/x"},
        {tkClearEntry, "C"},    {tkClearAll, "CA"},
        {tkMemoryClear, "MC"},  {tkMemoryStore, "MS"},
        {tkMemoryAdd, "M+"},    {tkMemorySubtract, "M-"},
        {tkEqual, "="},         {tkResultMark, "T"},
        {tkErrorMark, "ERR"},   {tkPercent, "%"},
        {tkMemoryRecall, "MR"}, {5, ""},
        {tkNoOperation, ""},    {tkExponent, ""},
        {tkBackspace, ""},      {tkDecimalPoint, ""},
    };
    // Each expected symbol is decoded from UTF-8, so ± compares as one character.
    for (const auto& [key, symbol] : symbols)
        EXPECT_EQ(TapeSymbol(key), QString::fromUtf8(symbol)) << key;
}

} // namespace
