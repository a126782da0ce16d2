// Text to keys, and the keys that type a value in full, fed through the engine.
#include "calculator/CalcTextKeys.h"

#include "CalcTestKeys.h"

#include <gtest/gtest.h>

// Each case gives the text, the decimal separator in force and the exact key codes expected.
// Characters with no key, such as letters, blanks and "$", give no key at all. "12,5" with a '.'
// separator drops the comma rather than typing a decimal point.
TEST(TextToKeys, CharactersMapToTheirKeys) {
    struct Case {
        const char* text;
        QChar separator;
        std::vector<int> keys;
    };
    const std::vector<Case> cases{
        {"12.5", '.', {1, 2, 53, 5}},
        {"12,5", ',', {1, 2, 53, 5}},
        {"12,5", '.', {1, 2, 5}},
        {"-3", '.', {20, 3}},
        {"+3", '.', {3}},
        {"1e-5", '.', {1, 43, 20, 5}},
        {"1E+5", '.', {1, 43, 5}},
        {"2+3-4*5/6^7=", '.', {2, 13, 3, 12, 4, 11, 5, 10, 6, 14, 7, 40}},
        {"(12)", '.', {20, 1, 2}},
        {"a b$", '.', {}},
    };
    // The case text is streamed on failure, so a mismatch names its input.
    for (const Case& c : cases)
        EXPECT_EQ(TextToKeys(QString::fromUtf8(c.text), c.separator), c.keys) << c.text;
}

// The keys of a value, typed on a fresh calculator, give that value to the last digit.
TEST(ValueToKeys, TypesEveryValueInFull) {
    // The values include zero, negatives, fractions, magnitudes on both sides of 1e18 and 1e19,
    // and very small exponents.
    const std::vector<long double> values{0,        7,
                                          -7,       0.125L,
                                          12.5L,    1e17L,
                                          1e18L,    -1e18L,
                                          1.5e18L,  123456789012345678.0L,
                                          1e19L,    6e19L,
                                          2.5e28L,  1e-5L,
                                          5e-19L,   1.25e-25L,
                                          -3.5e-7L, 9.99999999999999999e18L};
    for (const CalcLocale& locale : {EnglishLocale(), GermanLocale()}) {
        for (const long double value : values) {
            // A fresh CalcRun for each value and locale, so nothing typed for one value carries
            // into the next.
            CalcRun run(locale);
            for (const int key : ValueToKeys(value, locale)) {
                run.Press(key);
                // Every key must be accepted, because a refused key would leave the typed value
                // short.
                EXPECT_FALSE(run.refused) << static_cast<double>(value) << " key " << key;
            }
            // Both sides go through the same FormatCalcNumber, so the check compares display text
            // to the last digit rather than raw long doubles.
            const QString expected = FormatCalcNumber(dmFactor, value, locale);
            EXPECT_EQ(FormatCalcNumber(dmFactor, run.state.X, locale), expected)
                << expected.toStdString();
        }
    }
}
