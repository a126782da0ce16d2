/*
 * Checks how values are turned into text and back. It covers the picture formatter
 * values::formatFloat with its two rounding rules, the kind conversions of values::convert and
 * values::toText, and what MemTable fields show, edit and accept for currency, float, date and
 * time values. Two inputs change the results: the default QLocale and the global FormatSettings.
 * Tests that change either one save it and put it back, so later tests start from the defaults.
 */
#include "platform/dataset/FieldValues.h"

#include "DataSetTestTables.h"
#include "platform/core/DateText.h"
#include "platform/core/FormatSettings.h"
#include "platform/dataset/DataSetError.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

// One formatter case. The value is given as decimal text, so a half like 1.005 is exact and not a
// binary approximation. point is the decimal separator written into the result.
struct FormatCase {
    const char* picture;
    const char* value;
    QChar point;
    const char* expected;
};

// A 0 in the picture is a digit always written and a # is one written only when it is not zero.
// Example: 1.23456 in "0.00##" rounds to four places, 1.2346. In 9.99999 the carry reaches the
// integer part, 10.0000, and the optional zeros drop, giving 10.00. A negative value that rounds
// to zero loses its sign.
TEST(FormatFloat, PicturesOfFixedAndOptionalDecimals) {
    const FormatCase cases[] = {
        {"0.00##", "1.5", '.', "1.50"},
        {"0.00##", "1.23456", '.', "1.2346"},
        {"0.00##", "1.005", '.', "1.005"},
        {"0.00", "1.005", '.', "1.01"},
        {"0", "1.5", ',', "2"},
        {"0.00", "1.5", ',', "1,50"},
        {"0.00##", "-0.00001", '.', "0.00"},
        {"0.00##", "1234567.5", '.', "1234567.50"},
        {"#,##0.00", "1234567.5", '.', "1,234,567.50"},
        {"0.000", "-2", '.', "-2.000"},
        {"#.##", "0.5", '.', ".5"},
        {"0.00##", "9.99999", '.', "10.00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(values::formatFloat(QString::fromLatin1(c.picture), QString::fromLatin1(c.value),
                                      c.point),
                  QString::fromLatin1(c.expected))
            << c.picture << " " << c.value;
    }
}

// What the screens show of a stored amount rounds an exact half to the even neighbour, as
// money does; anything past the half rounds away from it.
TEST(FormatFloat, TheMoneyRuleRoundsAnExactHalfToEven) {
    // The picture rules are the same as above, only the rounding differs. For 0.125, the digit
    // kept is 2, which is even, so it stays 0.12. For 0.135 it becomes 0.14. 0.1251 is past the
    // half and goes up. The last case gives 0,1234 because 4 is even.
    const FormatCase cases[] = {
        {"0.00", "0.125", '.', "0.12"},
        {"0.00", "0.135", '.', "0.14"},
        {"0.00", "0.1251", '.', "0.13"},
        {"0.00", "-0.125", '.', "-0.12"},
        {"0.00", "2.5", '.', "2.50"},
        {"0", "2.5", '.', "2"},
        {"0", "3.5", '.', "4"},
        {"0.00", "999.995", '.', "1000.00"},
        {"0.00##", "0.12345", ',', "0,1234"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(values::formatFloat(QString::fromLatin1(c.picture), QString::fromLatin1(c.value),
                                      c.point, QLatin1Char(','), values::Rounding::HalfToEven),
                  QString::fromLatin1(c.expected))
            << c.picture << " " << c.value;
    }
}

// The Currency result shows the scale: "12.3456" gives raw 123456, so a raw unit is one
// ten-thousandth. Integer text is trimmed but must not carry decimals. 40000 is out of SmallInt
// range. A float 2.5 goes to the even 2. Bcd text loses leading and trailing zeros. An empty
// string converts to an invalid (null) variant.
TEST(FieldValues, ConversionsBetweenKinds) {
    EXPECT_EQ(values::convert(QStringLiteral(" 42 "), FieldType::Integer, "f").toInt(), 42);
    EXPECT_THROW(values::convert(QStringLiteral("4.2"), FieldType::Integer, "f"), DataSetError);
    EXPECT_THROW(values::convert(40000, FieldType::SmallInt, "f"), DataSetError);
    EXPECT_EQ(values::convert(2.5, FieldType::Integer, "f").toInt(), 2) << "halves to even";
    EXPECT_EQ(values::convert(QStringLiteral("12.3456"), FieldType::Currency, "f")
                  .value<pavilo::Currency>()
                  .raw(),
              123456);
    // A double 0.1 becomes the short decimal "0.1", not its binary expansion.
    EXPECT_EQ(values::convert(0.1, FieldType::Bcd, "f").toString(), "0.1");
    EXPECT_EQ(values::convert(QStringLiteral("-0012.3400"), FieldType::Bcd, "f").toString(),
              "-12.34");
    EXPECT_EQ(values::convert(QStringLiteral("2024-02-29"), FieldType::Date, "f").toDate(),
              QDate(2024, 2, 29));
    EXPECT_THROW(values::convert(QStringLiteral("2023-02-29"), FieldType::Date, "f"), DataSetError);
    EXPECT_EQ(values::convert(QStringLiteral("yes"), FieldType::Boolean, "f").toBool(), true);
    EXPECT_FALSE(values::convert(QString(), FieldType::String, "f").isValid());
    EXPECT_EQ(values::toText(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), FieldType::DateTime),
              "2024-01-02 03:04:05");
    EXPECT_EQ(values::toText(QVariant::fromValue(pavilo::Currency::fromRaw(15000)),
                             FieldType::Currency, ','),
              "1,5");
}

// Without a displayFormat, 0.1 + 0.2 reads as "0.3". The picture "0.00##" pads 1234.5 to two
// places. Under a German default locale only the decimal point changes, since the picture has no
// grouping.
TEST(FieldValues, FieldDisplayTextUsesTheFormatAndLocaleDecimalPoint) {
    MemTable table(QStringLiteral("t"));
    table.fieldDefs().add("amount", FieldType::Currency);
    table.fieldDefs().add("price", FieldType::Float);
    table.createTable();
    table.open();
    table.append();
    table.fieldByName("amount").setAsString("1234.5");
    table.fieldByName("price").setAsFloat(0.1 + 0.2);
    table.post();
    EXPECT_EQ(table.fieldByName("price").asString(), "0.3");
    table.fieldByName("amount").displayFormat = QStringLiteral("0.00##");
    EXPECT_EQ(table.fieldByName("amount").displayText(), "1234.50");
    // Default-constructed, this holds the current default locale, so setting it back undoes the
    // German one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(table.fieldByName("amount").displayText(), "1234,50");
    QLocale::setDefault(saved);
}

// A stamp is shown to the second, as a person reads a time; the value keeps its milliseconds.
TEST(FieldValues, TimesAreShownToTheSecondAndKeptToTheMillisecond) {
    MemTable table(QStringLiteral("t"));
    table.fieldDefs().add("stamp", FieldType::DateTime);
    table.fieldDefs().add("at", FieldType::Time);
    table.createTable();
    table.open();
    table.append();
    table.fieldByName("stamp").setAsDateTime(
        QDateTime(QDate(2026, 12, 17), QTime(14, 53, 39, 827)));
    table.fieldByName("at").setValue(QTime(9, 5, 7, 2));
    table.post();
    EXPECT_EQ(table.fieldByName("stamp").displayText(), "12/17/2026 14:53:39");
    EXPECT_EQ(table.fieldByName("stamp").asString(), "2026-12-17 14:53:39.827");
    EXPECT_EQ(table.fieldByName("at").displayText(), "09:05:07");
    EXPECT_EQ(table.fieldByName("at").asDateTime().time().msec(), 2);
}

// A date field shows and takes dates in the short date format: what it shows, and what a person
// edits, is typed back as the same date; two-digit years are read around today; a refusal says
// the form a date is typed in.
TEST(FieldValues, DatesAreShownAndTypedInTheShortDateFormat) {
    // Both the date format and the meaning of today are pinned for this test. Today is fixed to
    // 2026-03-01, so the two-digit year in "12/31/25" reads as 2025.
    const TFormatSettings saved = FormatSettings;
    const pavilo::dates::FixedToday today(QDate(2026, 3, 1));
    MemTable table(QStringLiteral("t"));
    table.fieldDefs().add("day", FieldType::Date);
    table.fieldDefs().add("stamp", FieldType::DateTime);
    table.createTable();
    table.open();
    table.append();
    Field& day = table.fieldByName("day");
    day.setDisplayLabel(QStringLiteral("Date"));
    Field& stamp = table.fieldByName("stamp");
    // When read is invalid the text must be refused, and shown then holds the exact refusal
    // message.
    struct Case {
        const char* format;
        const char* typed;
        QDate read;        // invalid: refused
        const char* shown; // as shown and as edited
    };
    // The same "10/3/2024" is 3 October under mm/dd/yyyy but 10 March under dd/mm/yyyy. ISO text
    // is taken under either format. "31/12/2025" fails under mm/dd/yyyy because 31 is no month.
    const Case cases[] = {
        {"mm/dd/yyyy", "12/31/25", QDate(2025, 12, 31), "12/31/2025"},
        {"mm/dd/yyyy", "10/3/2024", QDate(2024, 10, 3), "10/03/2024"},
        {"mm/dd/yyyy", "2026-12-17", QDate(2026, 12, 17), "12/17/2026"},
        {"mm/dd/yyyy", "31/12/2025", QDate(),
         "'31/12/2025' is not a valid date for field "
         "'Date'; type it as mm/dd/yyyy"},
        {"dd/mm/yyyy", "10/3/2024", QDate(2024, 3, 10), "10/03/2024"},
        {"dd/mm/yyyy", "12/17/2026", QDate(),
         "'12/17/2026' is not a valid date for field "
         "'Date'; type it as dd/mm/yyyy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        FormatSettings.ShortDateFormat = QString::fromLatin1(c.format);
        // A known value is set before each typing, so a refusal can be checked to leave the field
        // unchanged.
        day.setAsDate(QDate(2000, 1, 1));
        QString said;
        try {
            day.setTypedText(QString::fromLatin1(c.typed), QString());
        } catch (const DataSetError& error) {
            said = error.message();
        }
        if (!c.read.isValid()) {
            EXPECT_EQ(said, QString::fromLatin1(c.shown));
            EXPECT_EQ(day.asDate(), QDate(2000, 1, 1));
            continue;
        }
        EXPECT_EQ(said, QString());
        EXPECT_EQ(day.asDate(), c.read);
        EXPECT_EQ(day.displayText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(day.editText(), QString::fromLatin1(c.shown));
        // A stamp shows its date the same way, and its text reads back whole.
        stamp.setAsDateTime(QDateTime(c.read, QTime(14, 53, 39, 827)));
        const QDateTime kept = stamp.asDateTime();
        // Writing back the stamp's edit text must give the full stored value, 827 milliseconds
        // included.
        stamp.setAsString(stamp.editText());
        EXPECT_EQ(stamp.asDateTime(), kept);
        EXPECT_TRUE(stamp.displayText().startsWith(QString::fromLatin1(c.shown)));
    }
    FormatSettings = saved;
}

// Text that is not an exact amount within the field's range is refused where it is written,
// naming the field by its caption, and the field keeps its value; a blank makes it blank.
TEST(FieldValues, MoneyTextIsExactOrRefusedByCaptionAndTheValueKept) {
    // The bounds in raw units are plus or minus 999,999,999,999,900, which at four decimals is
    // 99,999,999,999.99.
    MemTable table(QStringLiteral("t"));
    table.fieldDefs().add("ssnp_price", FieldType::Currency);
    table.createTable();
    table.open();
    Field& price = table.fieldByName("ssnp_price");
    price.setDisplayLabel(QStringLiteral("Price"));
    price.minValue = pavilo::Currency::fromRaw(-999'999'999'999'900);
    price.maxValue = pavilo::Currency::fromRaw(999'999'999'999'900);
    table.append();
    // Raw 125000 is the value every refused text must leave behind.
    price.setAsString("12.5");
    const struct {
        const char* text;
        const char* message;
    } refused[] = {
        {"999999999999999999", "'999999999999999999' is not a valid currency value for field "
                               "'Price'"},
        {"-999999999999999999", "'-999999999999999999' is not a valid currency value for field "
                                "'Price'"},
        {"1e30", "'1e30' is not a valid currency value for field 'Price'"},
        {"0.0000001", "'0.0000001' is not a valid currency value for field 'Price'"},
        {"12,50abc", "'12,50abc' is not a valid currency value for field 'Price'"},
        {"100000000000", "'100000000000' is not a valid value for field 'Price'. The allowed "
                         "range is -99,999,999,999.99 to 99,999,999,999.99"},
    };
    // The texts fail in different ways. The first two are too large for the type, and so is 1e30.
    // 0.0000001 has more than four decimals, so it is not exact. "12,50abc" has trailing text.
    // "100000000000" parses but lies above maxValue, which gives the range message instead.
    for (const auto& c : refused) {
        try {
            price.setAsString(QString::fromLatin1(c.text));
            ADD_FAILURE() << c.text << " was taken";
        } catch (const DataSetError& error) {
            EXPECT_EQ(error.message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(price.asCurrency(), pavilo::Currency::fromRaw(125000)) << c.text;
    }
    // The bounds are written as the desktop writes numbers.
    const QLocale saved;
    // Under German number rules the bounds in the message group with dots and use a comma as the
    // decimal point.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    try {
        price.setAsString("100000000000");
        ADD_FAILURE() << "100000000000 was taken";
    } catch (const DataSetError& error) {
        EXPECT_EQ(error.message(), "'100000000000' is not a valid value for field 'Price'. The "
                                   "allowed range is -99.999.999.999,99 to 99.999.999.999,99");
    }
    QLocale::setDefault(saved);
    // The exact upper bound is accepted, and an empty text makes the field null instead of zero.
    price.setAsString("99999999999.99");
    EXPECT_EQ(price.asCurrency().raw(), 999'999'999'999'900);
    price.setAsString("");
    EXPECT_TRUE(price.isNull());
}

} // namespace
