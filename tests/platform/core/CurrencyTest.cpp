/*
 * Tests a fixed-point money type that stores a 64-bit count of ten-thousandths, so raw 123400 is
 * 12.34. Text is read with ties-to-even rounding past four decimals, or read exactly with any loss
 * refused. Values are written with four decimals and rounded to cents. Long doubles are converted
 * either by clamping to the range or by giving nothing when out of range.
 */
#include "platform/core/Currency.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using pavilo::Currency;

TEST(Currency, ParsesDecimalTextExactly) {
    struct Case {
        const char* text;
        std::int64_t raw;
    };
    // Past four decimals, "0.00005" is an exact half and goes to the even 0, while "0.00015" goes
    // to 2. "0.000051" lies above half and rounds to 1. "1.23449" is rounded once from its last
    // digits to 12345. Surrounding spaces are ignored.
    const Case cases[] = {
        {"0", 0},         {"12.34", 123400},  {"-12.3456", -123456}, {"+7", 70000},
        {".5", 5000},     {"0.00005", 0},     {"0.00015", 2},        {"0.000051", 1},
        {"-0.00015", -2}, {"1.23449", 12345}, {"  3.1  ", 31000},
    };
    for (const auto& c : cases) {
        const auto value = Currency::fromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->raw(), c.raw) << c.text;
    }
}

TEST(Currency, RefusesTextThatIsNoNumber) {
    // The last text exceeds the 64-bit range and is refused, not clamped.
    for (const char* text : {"", "-", "abc", "1.2.3", "1,5", "99999999999999999999"})
        EXPECT_FALSE(Currency::fromString(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Currency, WritesFourDecimals) {
    EXPECT_EQ(Currency::fromRaw(-123400).toString(), QStringLiteral("-12.3400"));
    EXPECT_EQ(Currency::fromRaw(5).toString(), QStringLiteral("0.0005"));
    EXPECT_EQ(Currency::fromRaw(-5).toString(), QStringLiteral("-0.0005"));
}

TEST(Currency, RoundsToCentsTiesToEven) {
    struct Case {
        std::int64_t raw;
        std::int64_t cents;
    };
    // Cents are raw multiples of 100. 12350 (1.2350) is halfway and goes to even 12400, 12250 goes
    // to even 12200, and 12251, just past half, goes up to 12300.
    const Case cases[] = {{12350, 12400},   {12250, 12200}, {12251, 12300}, {-12350, -12400},
                          {-12250, -12200}, {99, 100},      {49, 0},        {150, 200}};
    for (const auto& c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).roundedToCents().raw(), c.cents) << c.raw;
}

TEST(Currency, ConvertsComputedValuesTiesToEven) {
    EXPECT_EQ(Currency::fromDouble(0.00005L).raw(), 0);
    EXPECT_EQ(Currency::fromDouble(0.00015L).raw(), 2);
    EXPECT_EQ(Currency::fromDouble(-1.5L).raw(), -15000);
}

TEST(Currency, ComputedValuesBeyondTheRangeTakeItsNearestEnd) {
    // Out-of-range values and infinity clamp to the nearest end; NaN gives 0.
    EXPECT_EQ(Currency::fromDouble(1e81L).raw(), INT64_MAX);
    EXPECT_EQ(Currency::fromDouble(-1e81L).raw(), INT64_MIN);
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<long double>::infinity()).raw(), INT64_MAX);
    EXPECT_EQ(Currency::fromDouble(std::numeric_limits<long double>::quiet_NaN()).raw(), 0);
    // 922337203685477 × 10000 is 9223372036854770000, still below INT64_MAX, so it is converted
    // without clamping.
    EXPECT_EQ(Currency::fromDouble(922337203685477.0L).raw(), 9223372036854770000);
}

TEST(Currency, ReadsTheWholeRangeExactlyAndNothingBeyond) {
    // The range ends at raw INT64_MAX and INT64_MIN; one ten-thousandth beyond either end is
    // refused.
    EXPECT_EQ(Currency::fromString("922337203685477.5807"), Currency::largest());
    EXPECT_EQ(Currency::fromString("-922337203685477.5808"), Currency::smallest());
    EXPECT_FALSE(Currency::fromString("922337203685477.5808").has_value());
    EXPECT_FALSE(Currency::fromString("-922337203685477.5809").has_value());
    EXPECT_FALSE(Currency::fromString("999999999999999999").has_value());
}

// Typed text is money as it stands or nothing: never rounded, never clamped, never read
// through a double.
TEST(Currency, ExactTextIsTakenAsItStandsAndAnythingElseRefused) {
    // "12.34560000" passes because its extra digits are zeros. "0.00005" would need rounding and
    // "9007199254740993.1" lies beyond the largest value, so both are refused.
    const struct {
        const char* text;
        std::optional<std::int64_t> raw;
    } cases[] = {
        {"12.5", 125000},
        {"-0.0001", -1},
        {"12.34560000", 123456},
        {"922337203685477.5807", INT64_MAX},
        {"0.0000001", std::nullopt},
        {"0.00005", std::nullopt},
        {"999999999999999999", std::nullopt},
        {"-999999999999999999", std::nullopt},
        {"1e30", std::nullopt},
        {"12,50abc", std::nullopt},
        {"", std::nullopt},
        {"9007199254740993.1", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = Currency::fromExactString(QString::fromLatin1(c.text));
        EXPECT_EQ(value.has_value(), c.raw.has_value()) << c.text;
        // Raw values are compared only when both the result and the expectation are present.
        if (value && c.raw)
            EXPECT_EQ(value->raw(), *c.raw) << c.text;
    }
}

TEST(Currency, ComputedValuesBeyondTheRangeAreNoneWhereAsked) {
    // Where fromDouble would clamp, fromDoubleInRange gives nothing; NaN also gives nothing, and
    // values in range convert as usual.
    EXPECT_FALSE(Currency::fromDoubleInRange(1e30L).has_value());
    EXPECT_FALSE(Currency::fromDoubleInRange(std::numeric_limits<long double>::quiet_NaN()));
    EXPECT_EQ(Currency::fromDoubleInRange(-2.5L), Currency::fromRaw(-25000));
}
