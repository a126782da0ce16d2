/*
 * Checks and strips the desktop's group separator in a typed number. desktop() reads the default
 * locale's separator and decimal point. The other methods test each character through isSeparator,
 * so when the separator is a no-break space they also take a plain space. digitsWanted carries the
 * placement rule that separatorsInPlace builds on, and placeText words that rule for a refusal.
 */
#include "platform/widgets/NumberGrouping.h"

#include <QLocale>
#include <algorithm>
#include <vector>

namespace pavilo::widgets {

namespace {

// Only ASCII digits count; any other character is neither digit nor separator here.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

NumberGrouping NumberGrouping::desktop() {
    const QLocale locale;
    const QString separator = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    // Unless the locale gives a single-character separator distinct from a single-character point,
    // the grouping takes no separator at all.
    if (separator.size() != 1 || point.size() != 1 || separator == point)
        return NumberGrouping();
    return NumberGrouping(separator.at(0), point.at(0));
}

NumberGrouping::NumberGrouping(QChar separator, QChar point)
    : separator_(separator), point_(point) {}

bool NumberGrouping::isSeparator(QChar c) const {
    if (!takesSeparators())
        return false;
    return c == separator_ || (separatesWithASpace() && c == QLatin1Char(' '));
}

bool NumberGrouping::separatesWithASpace() const {
    return separator_ == QChar(0x00A0) || separator_ == QChar(0x202F);
}

bool NumberGrouping::holdsSeparator(QStringView text) const {
    return std::any_of(text.begin(), text.end(), [this](QChar c) { return isSeparator(c); });
}

QString NumberGrouping::withoutSeparators(QStringView text) const {
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text)
        if (!isSeparator(c))
            plain += c;
    return plain;
}

int NumberGrouping::digitsWanted(QStringView text) const {
    if (!takesSeparators())
        return 0;
    const qsizetype point = text.indexOf(point_);
    const QStringView whole = point < 0 ? text : text.left(point);
    // A separator among the decimals can never be put in place, so the text is refused at once.
    if (point >= 0 && holdsSeparator(text.mid(point + 1)))
        return -1;
    // The whole part's digits before each separator; each separator follows a digit.
    std::vector<int> digitsBefore;
    int digits = 0;
    QChar previous;
    for (const QChar c : whole) {
        if (isSeparator(c)) {
            if (!isDigit(previous))
                return -1;
            digitsBefore.push_back(digits);
        } else if (isDigit(c)) {
            ++digits;
        }
        previous = c;
    }
    if (digitsBefore.empty())
        return 0;
    // A separator is in place when a multiple of three digits, and some, follow it in the
    // whole part; digits typed at the end move every count alike.
    const int last = digits - digitsBefore.back();
    for (const int before : digitsBefore)
        if ((digits - before - last) % 3 != 0)
            return -1;
    if (last > 0 && last % 3 == 0)
        return 0;
    if (point >= 0)
        return -1; // the whole part is closed
    // A text ending in a separator has last 0 and wants 3 digits.
    return 3 - last % 3;
}

QString NumberGrouping::placeText() const {
    const QString shown = separatesWithASpace() ? QStringLiteral("a space")
                                                : QStringLiteral("\"%1\"").arg(separator_);
    // With "," and "." the example reads "1,234,567.50".
    const QString example = QStringLiteral("1") + separator_ + QStringLiteral("234") + separator_ +
                            QStringLiteral("567") + point_ + QStringLiteral("50");
    return QStringLiteral("%1 stands only before a group of three digits of the whole part, as "
                          "in %2")
        .arg(shown, example);
}

} // namespace pavilo::widgets
