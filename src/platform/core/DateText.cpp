/*
 * Writes and reads dates in the short date format of FormatSettings, and gives a today() that
 * tests can fix. readShortDate tries the ISO form first, and otherwise splits by the separator in
 * the order partOrder finds in the format. dateOfParts checks each part's digits and length,
 * windowedYear places short years, and QDate validates the whole date. FixedToday sets the file's
 * fixedToday and restores the earlier value when destroyed, so instances nest.
 */
#include "platform/core/DateText.h"

#include "platform/core/FormatSettings.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>

namespace pavilo::dates {

namespace {

// An invalid date means today is not fixed.
QDate fixedToday;

enum class Part { Day, Month, Year };

// The order of day, month and year in the short date format (month, day, year when it shows
// no clear order).
std::array<Part, 3> partOrder() {
    const QString format = FormatSettings.ShortDateFormat.toLower();
    const qsizetype day = format.indexOf(QLatin1Char('d'));
    const qsizetype month = format.indexOf(QLatin1Char('m'));
    const qsizetype year = format.indexOf(QLatin1Char('y'));
    if (day < 0 || month < 0 || year < 0)
        return {Part::Month, Part::Day, Part::Year};
    std::array<std::pair<qsizetype, Part>, 3> at{
        {{day, Part::Day}, {month, Part::Month}, {year, Part::Year}}};
    // Sorting by first position gives the order: "dd.mm.yyyy" yields day, month, year.
    std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {at[0].second, at[1].second, at[2].second};
}

bool allDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// A year typed with one or two digits, in the century window around `today`.
int windowedYear(int shortYear, const QDate& today) {
    const int window = FormatSettings.TwoDigitYearCenturyWindow;
    // With window 50 in 2026 the threshold is 1976: "75" gives 1975, which is below it, so it
    // becomes 2075, while "76" gives 1976. A window of zero or less keeps today's century, so "99"
    // is 2099.
    const int threshold = today.year() - std::max(window, 0);
    int year = threshold / 100 * 100 + shortYear;
    if (window > 0 && year < threshold)
        year += 100;
    return year;
}

QDate dateOfParts(const QStringList& parts, const std::array<Part, 3>& order, const QDate& today) {
    if (parts.size() != 3)
        return {};
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        if (!allDigits(part))
            return {};
        const int value = part.toInt();
        switch (order[static_cast<size_t>(i)]) {
        case Part::Day:
            if (part.size() > 2)
                return {};
            day = value;
            break;
        case Part::Month:
            if (part.size() > 2)
                return {};
            month = value;
            break;
        case Part::Year:
            // Four digits are taken as typed, one or two go through the window, and three are
            // refused.
            if (part.size() == 4)
                year = value;
            else if (part.size() <= 2)
                year = windowedYear(value, today);
            else
                return {};
            break;
        }
    }
    // QDate refuses impossible values such as month 13 or 30 February.
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate();
}

} // namespace

QString clockText(const QDateTime& moment) {
    return shortDateText(moment.date()) + QLatin1Char(' ') +
           QLocale().toString(moment.time(), QLocale::ShortFormat);
}

QString shortDateText(const QDate& date) {
    if (!date.isValid())
        return QString();
    const QString& format = FormatSettings.ShortDateFormat;
    QString text;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        // Each run of one letter, in either case, is written at once: for "mm/dd/yyyy" and 12
        // March 2024 this gives "03/12/2024".
        while (i + run < format.size() && format[i + run].toLower() == c)
            ++run;
        const auto number = [&](int value, int width) {
            text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        };
        if (c == QLatin1Char('d'))
            number(date.day(), run >= 2 ? 2 : 1);
        else if (c == QLatin1Char('m'))
            number(date.month(), run >= 2 ? 2 : 1);
        else if (c == QLatin1Char('y'))
            run <= 2 ? number(date.year() % 100, 2) : number(date.year(), 4);
        else if (c == QLatin1Char('/'))
            text += QString(FormatSettings.DateSeparator).repeated(run);
        else
            text += format.mid(i, run);
        i += run;
    }
    return text;
}

QString shortDateForm() {
    QString form = FormatSettings.ShortDateFormat.toLower();
    form.replace(QLatin1Char('/'), FormatSettings.DateSeparator);
    return form;
}

QDate readShortDate(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    const QStringList iso = t.split(QLatin1Char('-'));
    // ISO text is read first, whatever the format: "2024-03-12" splits into parts of four, two and
    // two digits.
    if (iso.size() == 3 && iso[0].size() == 4)
        return dateOfParts(iso, {Part::Year, Part::Month, Part::Day}, today);
    // An empty separator would split between characters, so it gives no date.
    if (FormatSettings.DateSeparator.isEmpty())
        return {};
    return dateOfParts(t.split(FormatSettings.DateSeparator), partOrder(), today);
}

QDate today() {
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

// Keeps the value in force when made and puts it back in the destructor.
FixedToday::FixedToday(const QDate& day) : previous_(fixedToday) {
    fixedToday = day;
}

FixedToday::~FixedToday() {
    fixedToday = previous_;
}

} // namespace pavilo::dates
