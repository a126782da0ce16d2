// Dates as a person types and reads them: the short date format's order with four-digit years,
// ISO dates, and two-digit years read in a window around today, never in another century for a
// show a year away.
#include "platform/core/DateText.h"

#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

using namespace pavilo::dates;

namespace {

// The format settings of one test, put back afterwards.
class DateText : public ::testing::Test {
protected:
    void TearDown() override { FormatSettings = saved; }
    TFormatSettings saved = FormatSettings;
};

} // namespace

TEST_F(DateText, TypedTextIsReadInTheOrderOfTheShortDateFormat) {
    const QDate today(2026, 3, 1);
    struct Case {
        const char* format;
        const char* typed;
        QDate read; // invalid: refused
    };
    const Case cases[] = {
        {"mm/dd/yyyy", "12/31/2025", QDate(2025, 12, 31)},
        {"mm/dd/yyyy", "10/3/2024", QDate(2024, 10, 3)},
        {"mm/dd/yyyy", " 2/29/24 ", QDate(2024, 2, 29)},
        {"mm/dd/yyyy", "12/31/25", QDate(2025, 12, 31)},
        {"mm/dd/yyyy", "1/15/27", QDate(2027, 1, 15)},
        {"mm/dd/yyyy", "2026-12-17", QDate(2026, 12, 17)},
        {"mm/dd/yyyy", "31/12/2025", QDate()},
        {"mm/dd/yyyy", "2/29/2023", QDate()},
        {"mm/dd/yyyy", "12/31/202", QDate()},
        {"mm/dd/yyyy", "12/31", QDate()},
        {"mm/dd/yyyy", "12/31/2025/1", QDate()},
        {"mm/dd/yyyy", "12-31-2025", QDate()},
        {"mm/dd/yyyy", "1a/3/2024", QDate()},
        {"mm/dd/yyyy", "", QDate()},
        {"dd/mm/yyyy", "10/3/2024", QDate(2024, 3, 10)},
        {"dd/mm/yyyy", "31/12/25", QDate(2025, 12, 31)},
        {"dd/mm/yyyy", "12/31/25", QDate()},
        {"dd/mm/yyyy", "2026-12-17", QDate(2026, 12, 17)},
        {"yyyy/mm/dd", "2024/10/3", QDate(2024, 10, 3)},
        {"yyyy/mm/dd", "24/10/3", QDate(2024, 10, 3)},
    };
    for (const Case& c : cases) {
        FormatSettings.ShortDateFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(readShortDate(QString::fromLatin1(c.typed), today), c.read)
            << c.format << " " << c.typed;
    }
}

// With the window of 50 years, a two-digit year is the one from 50 years before today's year to
// 49 after it.
TEST_F(DateText, TwoDigitYearsAreReadAroundToday) {
    struct Case {
        QDate today;
        const char* typed;
        int year;
    };
    const Case cases[] = {
        {QDate(2026, 3, 1), "1/1/75", 2075},   {QDate(2026, 3, 1), "1/1/76", 1976},
        {QDate(2026, 3, 1), "1/1/00", 2000},   {QDate(2026, 3, 1), "1/1/5", 2005},
        {QDate(2025, 12, 31), "1/1/26", 2026}, {QDate(2074, 6, 1), "1/1/23", 2123},
        {QDate(2074, 6, 1), "1/1/24", 2024},   {QDate(1999, 6, 1), "1/1/01", 2001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readShortDate(QString::fromLatin1(c.typed), c.today).year(), c.year)
            << c.today.toString(Qt::ISODate).toStdString() << " " << c.typed;
}

// What is shown is typed back as the same date, in every order, also for years below 1000.
TEST_F(DateText, AShownDateReadsBackAsTheSameDate) {
    const QDate dates[] = {QDate(2024, 10, 3), QDate(2025, 12, 31), QDate(2024, 2, 29),
                           QDate(1925, 1, 9), QDate(2099, 7, 4)};
    for (const char* format : {"mm/dd/yyyy", "dd/mm/yyyy", "yyyy/mm/dd"}) {
        FormatSettings.ShortDateFormat = QString::fromLatin1(format);
        for (const QDate& date : dates) {
            const QString shown = shortDateText(date);
            EXPECT_EQ(shown.size(), 10) << shown.toStdString();
            EXPECT_EQ(readShortDate(shown, QDate(2026, 3, 1)), date)
                << format << " " << shown.toStdString();
        }
    }
    FormatSettings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
    EXPECT_EQ(shortDateText(QDate(2024, 10, 3)), "10/03/2024");
    EXPECT_EQ(shortDateForm(), "mm/dd/yyyy");
    FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    EXPECT_EQ(shortDateText(QDate(2024, 10, 3)), "03/10/2024");
    EXPECT_EQ(shortDateText(QDate()), "");
}

TEST_F(DateText, TodayCanBeFixedForAsLongAsItIsNeeded) {
    {
        const FixedToday fixed(QDate(2030, 1, 2));
        EXPECT_EQ(today(), QDate(2030, 1, 2));
    }
    EXPECT_EQ(today(), QDate::currentDate());
}
