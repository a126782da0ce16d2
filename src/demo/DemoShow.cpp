/*
 * Holds the demonstration show's tables in a map by name and fills them by calling each family of
 * row builders in a fixed order, because later families read rows that earlier ones added. The
 * value helpers turn literal parts into QVariants: money parses exact text and throws when the
 * text is not an amount, and text turns an empty string into null.
 */
#include "demo/DemoShow.h"

#include "platform/core/Exception.h"

namespace DemoData {

const std::vector<Row>& Show::rows(const QString& table) const {
    const auto it = tables.find(table);
    if (it == tables.end())
        throw pavilo::Exception(
            QStringLiteral("The demonstration show has no table %1").arg(table));
    return it->second.rows;
}

Show buildShow() {
    Show show;
    addShowRecords(show);
    addMembers(show);
    addRegistrations(show);
    addVendors(show);
    addExpenses(show);
    addAuctions(show);
    addBids(show);
    addSystemUse(show);
    addKeyCounters(show);
    return show;
}

QVariant money(const char* text) {
    const auto value = pavilo::Currency::fromString(QString::fromLatin1(text));
    if (!value)
        throw pavilo::Exception(QStringLiteral("Not an amount: %1").arg(QLatin1String(text)));
    return QVariant::fromValue(*value);
}

QVariant money(pavilo::Currency value) {
    return QVariant::fromValue(value);
}

QVariant stamp(int year, int month, int dayOfMonth, int hour, int minute) {
    return QDateTime(QDate(year, month, dayOfMonth), QTime(hour, minute));
}

QVariant day(int year, int month, int dayOfMonth) {
    return QDate(year, month, dayOfMonth);
}

QVariant text(const char* value) {
    const QString s = QString::fromUtf8(value);
    // An empty string becomes a null QVariant, the same as a field left out of the row.
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace DemoData
