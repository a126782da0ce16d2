#include "platform/dataset/FieldValues.h"

#include "DataSetTestTables.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

struct FormatCase {
    const char* picture;
    const char* value;
    QChar point;
    const char* expected;
};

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

TEST(FieldValues, ConversionsBetweenKinds) {
    EXPECT_EQ(values::convert(QStringLiteral(" 42 "), FieldType::Integer, "f").toInt(), 42);
    EXPECT_THROW(values::convert(QStringLiteral("4.2"), FieldType::Integer, "f"), DataSetError);
    EXPECT_THROW(values::convert(40000, FieldType::SmallInt, "f"), DataSetError);
    EXPECT_EQ(values::convert(2.5, FieldType::Integer, "f").toInt(), 2) << "halves to even";
    EXPECT_EQ(values::convert(QStringLiteral("12.3456"), FieldType::Currency, "f")
                  .value<pavilo::Currency>()
                  .raw(),
              123456);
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
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(table.fieldByName("amount").displayText(), "1234,50");
    QLocale::setDefault(saved);
}

} // namespace
