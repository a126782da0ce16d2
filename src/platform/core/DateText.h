#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as a person reads and types them: in the short date format of the format settings.
namespace pavilo::dates {

// The date in the short date format: "12/03/2024" for "mm/dd/yyyy"; empty for no date.
QString shortDateText(const QDate& date);

// A status bar's clock: the date as every other date shows, four-digit year and all (the
// desktop's own short form would give "12/18/26"), then the time as the desktop writes it.
QString clockText(const QDateTime& moment);

// The form a date is typed in, in the format's own words: "mm/dd/yyyy".
QString shortDateForm();

// A typed date: day, month and year in the short date format's order, split by its
// separator, one or two digits for the day and the month, four for the year, or one or two
// read in the century window around `today` ("12/31/25" is 2025 in 2026); or the ISO form
// "yyyy-mm-dd". No date for any other text.
QDate readShortDate(const QString& text, const QDate& today);

// The day two-digit years are read around: the current date, unless a test fixed it.
QDate today();

// Fixes today() for as long as it lives, so that what a test types reads the same every year.
class FixedToday {
public:
    explicit FixedToday(const QDate& day);
    ~FixedToday();
    FixedToday(const FixedToday&) = delete;
    FixedToday& operator=(const FixedToday&) = delete;

private:
    QDate previous_;
};

} // namespace pavilo::dates
