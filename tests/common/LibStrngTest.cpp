/*
 * Tests the string helpers: filling with a character, replacing every occurrence, zero padding,
 * and the program file name taken from an executable path. It also tests rounding a value through
 * a format mask. RoundThroughFormat is run under two default locales set by DefaultLocale, so its
 * result must not depend on the locale's decimal separator.
 */
#include "common/LibStrng.h"

#include "common/ProgramFileNames.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(LibStrng, FillCharString) {
    EXPECT_EQ(FillCharString('*', 3), "***");
    EXPECT_EQ(FillCharString('*', 0), "");
    // A negative count gives an empty string, as zero does.
    EXPECT_EQ(FillCharString('*', -2), "");
}

TEST(LibStrng, ReplaceAllOccurrences) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    };
    // Trace for "aab" with "ab" replaced by "bba": "aab" becomes "abba", then "bbaba", then
    // "bbbbaa", where no "ab" is left. An empty search text changes nothing.
    const std::vector<Case> cases{
        {"PAVILO.EXE", ".EXE", ".ini", "PAVILO.ini"},
        {"A.EXE.EXE", ".EXE", ".rav", "A.rav.rav"},
        // A shorter replacement is searched again from the start: no occurrence is left.
        {"aaaa", "aa", "a", "a"},
        {"xaaaay", "aa", "a", "xay"},
        // A replacement at least as long that does not hold the search text is searched
        // again from the start as well.
        {"abab", "ab", "ba", "bbaa"},
        {"aab", "ab", "bba", "bbbbaa"},
        // A replacement that holds the search text ends after one pass.
        {"a.b.c", ".", "..", "a..b..c"},
        {"ab", "a", "aa", "aab"},
        {"abc", "B", "x", "abc"}, // case-sensitive
        {"abc", "", "x", "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAllOccurrences(c.text, c.search, c.replacement), c.expected)
            << c.text << " / " << c.search << " / " << c.replacement;
}

TEST(LibStrng, ZeroPadNumberText) {
    EXPECT_EQ(ZeroPadNumberText("7", 3), "007");
    EXPECT_EQ(ZeroPadNumberText("1234", 3), "1234");
    // Text that is not a number pads as if empty, and a leading minus stays in front without
    // counting toward the width.
    EXPECT_EQ(ZeroPadNumberText("abc", 3), "000");
    EXPECT_EQ(ZeroPadNumberText("", 2), "00");
    EXPECT_EQ(ZeroPadNumberText("-7", 3), "-007");
    EXPECT_EQ(ZeroPadNumberText("12", 0), "12");
}

TEST(ProgramFileNames, CapitalsWithTheExtension) {
    // Only the base name is kept, in capitals, any ".exe" is dropped, and the extension is
    // appended as given.
    EXPECT_EQ(ProgramFileNameWithExtension(".ini", "/opt/pavilo/bin/pavilo"), "PAVILO.ini");
    EXPECT_EQ(ProgramFileNameWithExtension(".rav", "/opt/pavilo/bin/pavilo"), "PAVILO.rav");
    EXPECT_EQ(ProgramFileNameWithExtension(".ini", "C:/Apps/Pavilo.exe"), "PAVILO.ini");
}

namespace {

// Makes a locale the default for as long as it lives.
struct DefaultLocale {
    // The member is built with the current default before the constructor body sets the new one,
    // so it holds the locale to put back.
    QLocale previous;
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous); }
};

} // namespace

TEST(RoundThroughFormat, RoundsTheDecimalTextHalfAwayFromZero) {
    struct Case {
        const char* mask;
        double value;
        double expected;
    };
    // 2.675 is stored as a double slightly below 2.675, yet 2.68 is expected, so the rounding is
    // done on decimal text with few digits. -0.004 must give positive zero, which the signbit
    // check confirms.
    const std::vector<Case> cases{
        {"0.00", 0.125, 0.13},       {"0.00", 2.675, 2.68},
        {"0.00", -0.125, -0.13},     {"0.00", 2.345, 2.35},
        {"0.00", 1.005, 1.01},       {"0.00", 2.344999, 2.34},
        {"0.00", 12.0, 12.0},        {"0.0000", 1.23455, 1.2346},
        {"0.0000", 0.00005, 0.0001}, {"0.000", 33.3333, 33.333},
        {"0.000", -1.0005, -1.001},  {"0.00", 9.995, 10.0},
        {"0.00", -0.004, 0.0},       {"0", 2.5, 3.0},
        {"0.00", 1e20, 1e20},
    };
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        DefaultLocale scope(locale);
        for (const Case& c : cases) {
            const double result = RoundThroughFormat(c.mask, c.value);
            EXPECT_EQ(result, c.expected)
                << c.mask << " " << c.value << " in " << locale.name().toStdString();
            EXPECT_FALSE(std::signbit(result) && result == 0.0);
        }
    }
}

// NaN, infinity and a mask holding text other than digits raise EConvertError rather than
// returning a number.
TEST(RoundThroughFormat, RaisesInsteadOfGivingZero) {
    EXPECT_THROW(RoundThroughFormat("0.00", std::numeric_limits<double>::quiet_NaN()),
                 EConvertError);
    EXPECT_THROW(RoundThroughFormat("0.00", std::numeric_limits<double>::infinity()),
                 EConvertError);
    EXPECT_THROW(RoundThroughFormat("0.00 EUR", 1.0), EConvertError);
}
