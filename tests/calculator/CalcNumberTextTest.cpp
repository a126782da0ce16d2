// Reading typed numbers and factors: the locale's separator, signs, bare exponents, and
// overflow that does not convert while underflow does.
#include "calculator/CalcNumberText.h"

#include <cfloat>
#include <gtest/gtest.h>

namespace {

// One row of the table: the text typed, whether it must convert, and the exact value expected when
// it does; rows that must fail leave value at zero.
struct TextCase {
    const char* text;
    bool converts;
    long double value = 0;
};

// Lets gtest name a failing row by its quoted text instead of printing the struct as raw bytes.
std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << '"' << c.text << '"';
}

class NumberTextPoint : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextPoint, Reads) {
    const TextCase& c = GetParam();
    // Every row is read with '.' as the separator, so the comma rows show that a comma is refused
    // when it is not the separator given.
    const std::optional<long double> value =
        TextToCalcNumber(QString::fromUtf8(c.text), QLatin1Char('.'));
    // ASSERT stops the test before an empty optional would be dereferenced.
    ASSERT_EQ(value.has_value(), c.converts);
    if (c.converts) {
        // Exact equality: the L suffix keeps expected values from being rounded to double first;
        // where long double is wider, 0.1 would not equal 0.1L.
        EXPECT_EQ(*value, c.value);
    }
}

// 1e4932 must convert and 1e4933 must not, while 1e-5000 and smaller read as 0 rather than
// failing.
const TextCase kTexts[] = {
    {"0", true, 0},
    {"5", true, 5},
    {"-5", true, -5},
    {"+5", true, 5},
    {"1.5", true, 1.5L},
    {".5", true, 0.5L},
    {"5.", true, 5},
    {".", true, 0},
    {"-.", true, 0},
    {"0.1", true, 0.1L},
    {"123456789012345678", true, 123456789012345678.0L},
    {"12345678901234567890123", true, 12345678901234567890123.0L},
    {"5e", true, 5},
    {"5e-", true, 5},
    {"5E+", true, 5},
    {"5E3", true, 5000},
    {"1e-5", true, 1e-5L},
    {"2.5e+19", true, 2.5e19L},
    {"1e4932", true, 1e4932L},
    {"1e-5000", true, 0},
    {"1e-99999999999999999999", true, 0},
    {"", false},
    {"-", false},
    {"+", false},
    {"e5", false},
    {"-e5", false},
    {"1.2.3", false},
    {"1,5", false},
    {"1,000", false},
    {" 1", false},
    {"1 ", false},
    {"1e5e", false},
    {"0x10", false},
    {"inf", false},
    {"nan", false},
    {"1e4933", false},
    {"-1e4933", false},
    {"1e99999999999999999999", false},
};
INSTANTIATE_TEST_SUITE_P(Texts, NumberTextPoint, testing::ValuesIn(kTexts));

TEST(NumberText, UnderflowKeepsTinyValue) {
    const std::optional<long double> value =
        TextToCalcNumber(QStringLiteral("1e-4940"), QLatin1Char('.'));
    ASSERT_TRUE(value.has_value());
    // 1e-4940 lies below LDBL_MIN, so a result above zero shows a subnormal value is kept, not
    // flushed to zero or refused.
    EXPECT_GT(*value, 0);
    EXPECT_LT(*value, LDBL_MIN);
}

TEST(NumberText, UsesTheGivenSeparatorOnly) {
    EXPECT_EQ(TextToCalcNumber(QStringLiteral("1,5"), QLatin1Char(',')), 1.5L);
    EXPECT_EQ(TextToCalcNumber(QStringLiteral("-,25e1"), QLatin1Char(',')), -2.5L);
    // Once ',' is the separator, '.' is no longer accepted.
    EXPECT_FALSE(TextToCalcNumber(QStringLiteral("1.5"), QLatin1Char(',')).has_value());
}

} // namespace
