/*
 * Compares rows column by column along an OrderKey. Every compareByKey overload runs compareKeyed,
 * which stops at the first column that differs and negates its result when that column is
 * descending. The pair of value types picks the compareValues overload: two stored values go
 * through compareCells, while a QVariant on either side turns the stored one into a QVariant for
 * values::compare.
 */
#include "platform/dataset/OrderKey.h"

#include "platform/dataset/DataRow.h"
#include "platform/dataset/FieldValues.h"

#include <QDate>
#include <algorithm>

namespace pavilo::data {
namespace {

template <typename T> int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool wholeNumberType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

int compareValues(const Cell& a, const Cell& b, FieldType type, bool ci) {
    return compareCells(a, b, type, ci);
}
int compareValues(const Cell& a, const QVariant& b, FieldType type, bool ci) {
    return values::compare(a.toVariant(), b, type, ci);
}
int compareValues(const QVariant& a, const Cell& b, FieldType type, bool ci) {
    return values::compare(a, b.toVariant(), type, ci);
}
int compareValues(const QVariant& a, const QVariant& b, FieldType type, bool ci) {
    return values::compare(a, b, type, ci);
}

template <typename A, typename B>
int compareKeyed(const A& a, const B& b, const OrderKey& key, size_t prefix) {
    // prefix caps the columns read: the default SIZE_MAX reads them all, and 0 makes any two rows
    // equal. Example: key slots 2 then 0, slot 0 descending; rows equal in slot 2 with 5 and 7 in
    // slot 0 give -1 there, turned into 1, so the first row sorts after the second.
    const size_t n = std::min(prefix, key.columnSlots.size());
    for (size_t i = 0; i < n; ++i) {
        const size_t slot = static_cast<size_t>(key.columnSlots[i]);
        const int c = compareValues(a[slot], b[slot], key.types[i], key.caseInsensitive[i]);
        if (c != 0)
            return key.descending[i] ? -c : c;
    }
    return 0;
}

} // namespace

int compareCells(const Cell& a, const Cell& b, FieldType type, bool caseInsensitive) {
    const bool nullA = a.isNull();
    const bool nullB = b.isNull();
    // A null sorts before any value and equals another null.
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    // What values::compare does with these kinds, without making the QVariants.
    if (a.kind() == b.kind()) {
        switch (a.kind()) {
        case Cell::Kind::Int:
        case Cell::Kind::LongLong:
            // Only matching kinds take a fast path, so an Int beside a LongLong falls through to
            // values::compare.
            if (wholeNumberType(type))
                return order(a.integer(), b.integer());
            break;
        case Cell::Kind::String:
            if (type == FieldType::String || type == FieldType::Memo) {
                const int c = a.text().compare(b.text(), caseInsensitive ? Qt::CaseInsensitive
                                                                         : Qt::CaseSensitive);
                // QString::compare may return any negative or positive number; it is brought to
                // -1, 0 or 1 like the other paths.
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            break;
        case Cell::Kind::Currency:
            if (type == FieldType::Currency)
                return order(a.integer(), b.integer());
            break;
        case Cell::Kind::Double:
            if (type == FieldType::Float)
                return order(a.real(), b.real());
            break;
        default:
            break;
        }
    }
    return values::compare(a.toVariant(), b.toVariant(), type, caseInsensitive);
}

int compareByKey(std::span<const QVariant> a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix) {
    return compareKeyed(a, b, key, prefix);
}

int compareByKey(const RowValues& a, const RowValues& b, const OrderKey& key, size_t prefix) {
    return compareKeyed(a, b, key, prefix);
}

int compareByKey(const RowValues& a, std::span<const QVariant> b, const OrderKey& key,
                 size_t prefix) {
    return compareKeyed(a, b, key, prefix);
}

int compareByKey(std::span<const QVariant> a, const RowValues& b, const OrderKey& key,
                 size_t prefix) {
    return compareKeyed(a, b, key, prefix);
}

} // namespace pavilo::data
