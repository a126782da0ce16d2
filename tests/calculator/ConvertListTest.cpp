// The conversion table: loading, completing and ordering the shipped table, the messages of
// damaged tables, and every conversion of every category applied through the engine.
#include "calculator/ConvertList.h"

#include "CalcTestKeys.h"
#include "calculator/CalcArithmetic.h"
#include "calculator/CalcConversionKeys.h"
#include "calculator/CalcNumberText.h"
#include "calculator/ConvertTable.h"

#include <gtest/gtest.h>

namespace {

// messages is declared before list, so it already exists when list's constructor reports messages
// through the callback.
struct Loaded {
    explicit Loaded(const QByteArray& table, const CalcLocale& locale = EnglishLocale())
        : list(table, locale, [this](const ConvertListMessage& m) { messages.push_back(m); }) {}
    std::vector<ConvertListMessage> messages;
    TConvertList list;
};

// Adds two header lines in front; the empty-table case below shows that the first two lines are
// skipped whatever they hold.
QByteArray TableOf(const QByteArray& lines) {
    return "DO\tNOT\tDELETE\tTHE FIRST TWO LINES!\r\nCATEGORY\tFROM\tTO\tMULTIPLIER\r\n" + lines;
}

// Types 1 and applies the conversion from unit `from` to unit `to` as the window does.
CalcRun ConvertOne(const TConvertList& list, const QString& category, int from, int to,
                   const CalcLocale& locale) {
    // The factor's first character is its kind and the rest is a number: "x63360" multiplies,
    // "d63360" divides, and 's' followed by a number picks a special conversion.
    QString factor = list.GetFactor(category, from, to);
    const QChar kind = factor.front();
    const int special = kind == QLatin1Char('s') ? factor.mid(1).toInt() : 0;
    const int op = kind == QLatin1Char('d') ? tkDivide : tkMultiply;
    CalcRun run(locale);
    // 1 is typed and finished with "=", so the conversion keys act on a completed value.
    run.Press(1);
    run.Press(tkEqual, false);
    // Every key of every group must be accepted, or the factor could not be typed in full.
    for (const auto& group : ConversionKeyGroups(special, op, factor.mid(1), locale))
        for (const int key : group) {
            run.Press(key, false);
            EXPECT_FALSE(run.refused) << factor.toStdString();
        }
    run.Press(tkEqual);
    return run;
}

} // namespace

TEST(ConvertList, TheShippedTableLoadsWholeWithoutMessages) {
    Loaded loaded(ConvertTableResource());
    EXPECT_TRUE(loaded.list.Loaded());
    EXPECT_TRUE(loaded.messages.empty());
    ASSERT_EQ(loaded.list.CategoryCount(), 10);
    EXPECT_EQ(loaded.list.CategoryName(0), "area");
    EXPECT_EQ(loaded.list.CategoryName(9), "weight");
    EXPECT_EQ(loaded.list.GetUnits("storage").size(), 13);
    // Unit names are matched as stored, including the trailing space in "exabytes ".
    EXPECT_TRUE(loaded.list.GetUnits("storage").contains("exabytes "));
    // An index past the last category throws, and the message names that index.
    try {
        loaded.list.CategoryName(10);
        ADD_FAILURE();
    } catch (const EConvertListError& error) {
        EXPECT_EQ(error.message(), "Index out of bounds: 10");
    }
}

TEST(ConvertList, UnitsGoFromTheSmallestToTheLargest) {
    Loaded loaded(ConvertTableResource());
    const QStringList length = loaded.list.GetUnits("Length");
    ASSERT_EQ(length.size(), 21);
    EXPECT_EQ(length.first(), "angstroms");
    EXPECT_EQ(length.last(), "nautical miles");
    EXPECT_EQ(loaded.list.GetUnits("temperature"),
              QStringList({"degrees fahrenheit", "degrees celsius", "degrees kelvin"}));
    const int miles = static_cast<int>(length.indexOf("miles"));
    const int inches = static_cast<int>(length.indexOf("inches"));
    // Miles to inches multiplies, the reverse divides by the same number, and a unit to itself
    // gives "x1".
    EXPECT_EQ(loaded.list.GetFactor("length", miles, inches), "x63360");
    EXPECT_EQ(loaded.list.GetFactor("length", inches, miles), "d63360");
    EXPECT_EQ(loaded.list.GetFactor("length", miles, miles), "x1");
    // An unknown unit index or an unknown category both throw.
    EXPECT_THROW(loaded.list.GetFactor("length", miles, 99), EConvertListError);
    EXPECT_THROW(loaded.list.GetFactor("colour", 0, 1), EConvertListError);
}

// For every pair of every category, converting 1 gives the pair's factor to the last digit.
TEST(ConvertList, EveryConversionOfOneGivesItsFactor) {
    for (const CalcLocale& locale : {EnglishLocale(), GermanLocale()}) {
        Loaded loaded(ConvertTableResource(), locale);
        ASSERT_TRUE(loaded.list.Loaded());
        for (int c = 0; c < loaded.list.CategoryCount(); ++c) {
            const QString category = loaded.list.CategoryName(c);
            // Temperature uses formulas rather than factors and is covered by TemperatureFormulas.
            if (category == "temperature")
                continue;
            const int count = static_cast<int>(loaded.list.GetUnits(category).size());
            for (int from = 0; from < count; ++from)
                for (int to = 0; to < count; ++to) {
                    const QString factor = loaded.list.GetFactor(category, from, to);
                    // The expected quotient comes from the same BinaryOperation the engine divides
                    // with, so the two must agree to the last bit.
                    const long double number =
                        *TextToCalcNumber(factor.mid(1), locale.DecimalSeparator);
                    const long double expected = factor.front() == QLatin1Char('x')
                                                     ? number
                                                     : BinaryOperation(tkDivide, 1, number, 0);
                    const CalcRun run = ConvertOne(loaded.list, category, from, to, locale);
                    EXPECT_FALSE(run.error) << factor.toStdString();
                    EXPECT_EQ(run.state.X, expected)
                        << category.toStdString() << " " << from << "->" << to << " "
                        << factor.toStdString() << " shows " << run.text.toStdString();
                }
        }
    }
}

TEST(ConvertList, TemperatureFormulas) {
    Loaded loaded(ConvertTableResource());
    struct Case {
        const char* typed;
        int special;
        const char* shown;
    };
    // Each case types a value, applies a special conversion and checks the text shown; for
    // example, 212 with special 1 shows 100.
    for (const Case& c : std::vector<Case>{{"212", 1, "100"},
                                           {"100", 2, "212"},
                                           {"0", 4, "273.15"},
                                           {"273.15", 3, "0"},
                                           {"32", 5, "273.15"},
                                           {"273.15", 6, "32"}}) {
        CalcRun run;
        run.Type(QString::fromLatin1(c.typed));
        run.Press(tkEqual, false);
        for (const auto& group : ConversionKeyGroups(c.special, 11, QString(), EnglishLocale()))
            for (const int key : group)
                run.Press(key, false);
        run.Press(tkEqual);
        EXPECT_EQ(run.text, c.shown) << c.typed << " s" << c.special;
    }
    // Special 7 produces no key groups.
    EXPECT_TRUE(ConversionKeyGroups(7, 11, QString(), EnglishLocale()).empty());
}

TEST(ConvertList, ADamagedFactorSkipsItsLineOnly) {
    // "x3q" has a damaged number, so only its line is skipped, with a warning (IsError false). The
    // "x\tcomment" line gives no message. Quoted fields are read without their quotes, so hands
    // still links to inches.
    Loaded loaded(TableOf("length\tfeet\tinches\tx12\r\n"
                          "length\tyards\tfeet\tx3q\r\n"
                          "x\tcomment\r\n"
                          "\"length\"\t\"hands\"\t\"inches\"\t\"x4\"\r\n"));
    EXPECT_TRUE(loaded.list.Loaded());
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_FALSE(loaded.messages[0].IsError);
    EXPECT_TRUE(loaded.messages[0].Text.startsWith(
        "Tape Calculator was unable to process this line from the conversion file:\r\n\r\n"
        "length\tyards\tfeet\tx3q\r\n"));
    EXPECT_EQ(loaded.list.GetUnits("length"), QStringList({"inches", "hands", "feet"}));
}

TEST(ConvertList, AnUnlinkedUnitIsReportedAndDropped) {
    // The feet–inches pair and the meters–centimeters pair never link, so an error is reported and
    // only inches and feet are kept.
    Loaded loaded(TableOf("length\tfeet\tinches\tx12\r\nlength\tmeters\tcentimeters\tx100\r\n"));
    EXPECT_TRUE(loaded.list.Loaded());
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_TRUE(loaded.messages[0].IsError);
    EXPECT_TRUE(loaded.messages[0].Text.startsWith(
        "Error loading the conversions file. In the category \"length\", at least one necessary "
        "item is missing. Without this item, only 2 of the 4 conversions are linked together."));
    EXPECT_EQ(loaded.list.GetUnits("length"), QStringList({"inches", "feet"}));
}

TEST(ConvertList, ALineWithTooFewFieldsFailsTheBuild) {
    // A line with only two fields, or a factor of unknown kind 'q', fails the whole load with a
    // single message.
    for (const QByteArray& table : {TableOf("length\tfeet\tinches\tx12\r\nlength\tyards\r\n"),
                                    TableOf("length\tfeet\tinches\tq12\r\n")}) {
        Loaded loaded(table);
        EXPECT_FALSE(loaded.list.Loaded());
        ASSERT_EQ(loaded.messages.size(), 1u);
        EXPECT_TRUE(loaded.messages[0].Text.startsWith(
            "The following error occurred while attempting to load Tape Calculator's conversion "
            "data: \""));
    }
    // A table of just two lines loads, with no categories.
    Loaded empty(QByteArray("only\r\ntwo lines\r\n"));
    EXPECT_TRUE(empty.list.Loaded());
    EXPECT_EQ(empty.list.CategoryCount(), 0);
}
