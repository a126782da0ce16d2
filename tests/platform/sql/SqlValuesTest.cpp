// Values as the store's drivers read them, made into the program's values.
#include "platform/sql/SqlValues.h"

#include "platform/core/Currency.h"

#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace pavilo::sql;
using pavilo::Currency;

namespace {

ColumnInfo columnOf(ColumnType type) {
    ColumnInfo column;
    column.name = QStringLiteral("item");
    column.type = type;
    return column;
}

// An amount kept as a binary double reads as the program reads it everywhere: its text with six
// decimals, rounded to ten-thousandths with ties to even.
TEST(SqlValues, AnAmountHeldAsADoubleReadsAsItsTextWithSixDecimals) {
    const ColumnInfo price = columnOf(ColumnType::Currency);
    std::vector<double> numbers{0.0, -0.0, 0.5, 24.5, 1e-7, 0.0000505, -1.00005, 12.34565};
    // Values exactly halfway between two sixth decimals, where roundings to six decimals differ.
    for (int k = -400; k <= 400; k += 1)
        numbers.push_back(k / 128.0);
    for (int k = 1; k < 64; k += 2)
        numbers.push_back(1234567.0 + k / 128.0);
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        const double cents = std::uniform_int_distribution<qint64>(-1000000000, 1000000000)(random);
        numbers.push_back(cents / 100.0);
        numbers.push_back(std::uniform_real_distribution<double>(-1e6, 1e6)(random));
        numbers.push_back(std::ldexp(static_cast<double>(std::uniform_int_distribution<qint64>(
                                         -(1LL << 40), 1LL << 40)(random)),
                                     -std::uniform_int_distribution<int>(0, 40)(random)));
    }
    for (const double number : numbers) {
        const std::optional<Currency> expected =
            Currency::fromString(QString::number(number, 'f', 6));
        ASSERT_TRUE(expected.has_value()) << number;
        const QVariant read = readValue(price, QVariant(number));
        ASSERT_EQ(read.value<Currency>().raw(), expected->raw())
            << QString::number(number, 'g', 17).toStdString();
    }
}

// SQLite keeps stamps as text: the usual form and every other one read as the ISO parsers
// read them.
TEST(SqlValues, AStampKeptAsTextReadsAsTheIsoParsersReadIt) {
    const QDate day(2024, 3, 1);
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024-03-01 10:00:00.000", QDateTime(day, QTime(10, 0))},
        {"2024-03-01 23:59:59.999", QDateTime(day, QTime(23, 59, 59, 999))},
        {"2024-03-01T10:00:00", QDateTime(day, QTime(10, 0))},
        {" 2024-03-01 10:00:00.000 ", QDateTime(day, QTime(10, 0))},
        {"2024-03-01 10:00:00.5", QDateTime(day, QTime(10, 0, 0, 500))},
        {"2024-03-01", QDateTime(day, QTime(0, 0))},
        {"2024-03-01T10:00:00+02:00", QDateTime(day, QTime(10, 0))},
        {"2024-03-01 24:00:00", QDateTime(day, QTime(0, 0))},
        {"2024-03-01 24:00:00.000", QDateTime(day, QTime(0, 0))},
        {"2024-03-01 10:00:61", QDateTime()},
        {"2024-03-01 10:60:00", QDateTime()},
        {"2024-02-30 10:00:00", QDateTime()},
        {"2024-3-01 10:00:00.000", QDateTime()},
        {"2024-03-01 10:00:00.00x", QDateTime()},
        {"rubbish", QDateTime()},
    };
    const ColumnInfo stamp = columnOf(ColumnType::DateTime);
    for (const auto& c : cases) {
        const QDateTime read = readValue(stamp, QVariant(QString::fromLatin1(c.text))).toDateTime();
        EXPECT_EQ(read, c.expected)
            << c.text << " read as " << read.toString(Qt::ISODateWithMs).toStdString();
    }
}

} // namespace
