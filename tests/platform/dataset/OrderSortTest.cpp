// A sort on keys made once per row gives exactly the order that comparing the rows' values
// at every step gives, ties in the order the rows came in, for every field kind.
#include "platform/dataset/OrderSort.h"

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace pavilo::data;

namespace {

using Draw = std::function<QVariant(std::mt19937&)>;

// Returns a uniformly chosen element; `from` must not be empty, because size() - 1 would wrap
// around.
template <typename T> const T& pick(std::mt19937& random, const std::vector<T>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
}

// Characters that case-blind comparison folds in unusual ways, surrogate pairs and lone
// surrogates among them; few enough that texts often tie or share beginnings.
QString drawText(std::mt19937& random) {
    static const std::vector<QString> parts{QStringLiteral("a"),
                                            QStringLiteral("A"),
                                            QStringLiteral("b"),
                                            QStringLiteral("Z"),
                                            QStringLiteral("\u00df"),
                                            QStringLiteral("\u1e9e"),
                                            QStringLiteral("\u017f"),
                                            QStringLiteral("s"),
                                            QStringLiteral("S"),
                                            QStringLiteral("k"),
                                            QStringLiteral("\u212a"),
                                            QStringLiteral("\u00e9"),
                                            QStringLiteral("\u00c9"),
                                            QStringLiteral("\u03a3"),
                                            QStringLiteral("\u03c3"),
                                            QStringLiteral("\u03c2"),
                                            QStringLiteral("\u0130"),
                                            QStringLiteral("\u0131"),
                                            QStringLiteral("\u007f"),
                                            QStringLiteral("\u0080"),
                                            QStringLiteral("\u07ff"),
                                            QStringLiteral("\u0800"),
                                            QStringLiteral("\uffff"),
                                            QString(QChar(0)),
                                            QString::fromUcs4(U"\U00010400"),
                                            QString::fromUcs4(U"\U00010428"),
                                            QString::fromUcs4(U"\U0001F600"),
                                            QString(QChar(0xD801)),
                                            QString(QChar(0xDC00))};
    QString text;
    // Texts are zero to four parts long, so empty texts and texts that are prefixes of others both
    // occur.
    const int length = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < length; ++i)
        text += pick(random, parts);
    return text;
}

// A null now and then, else what `draw` gives.
Draw orNull(Draw draw) {
    // A null comes up in one draw out of ten (0 out of 0..9); otherwise the wrapped generator
    // decides.
    return [draw](std::mt19937& random) {
        return std::uniform_int_distribution<int>(0, 9)(random) == 0 ? QVariant() : draw(random);
    };
}

QVariant drawInteger(std::mt19937& random) {
    static const std::vector<int> extremes{std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max(), -1, 0, 1};
    // One draw in five is an extreme, including both ends of int, to catch overflow in keys made
    // from the values.
    if (std::uniform_int_distribution<int>(0, 4)(random) == 0)
        return pick(random, extremes);
    return std::uniform_int_distribution<int>(-50, 50)(random);
}

QVariant drawLarge(std::mt19937& random) {
    static const std::vector<qlonglong> extremes{std::numeric_limits<qlonglong>::min(),
                                                 std::numeric_limits<qlonglong>::max(), -1, 0};
    if (std::uniform_int_distribution<int>(0, 4)(random) == 0)
        return pick(random, extremes);
    // Multiples of 1000000007 up to 1000 times over reach about ±10^12, beyond the range of int;
    // one draw in five is an extreme.
    return std::uniform_int_distribution<qlonglong>(-1000, 1000)(random) * 1000000007LL;
}

QVariant drawDouble(std::mt19937& random) {
    // Signed zeros, infinities, the smallest denormals and the largest finite magnitudes test
    // ordering at the edges of double.
    static const std::vector<double> odd{-0.0,
                                         0.0,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::denorm_min(),
                                         -std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(),
                                         std::numeric_limits<double>::lowest()};
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
        return pick(random, odd);
    // Steps of 1/8 from -5 to 5 are exact in binary, so equal values tie exactly; an odd value
    // comes up one draw in four.
    return std::uniform_int_distribution<int>(-40, 40)(random) / 8.0;
}

QVariant drawCurrency(std::mt19937& random) {
    // Raw amounts run from -7500 to 7500 in steps of 25, so there are few distinct amounts and
    // ties are frequent.
    return QVariant::fromValue(
        pavilo::Currency::fromRaw(std::uniform_int_distribution<qint64>(-300, 300)(random) * 25));
}

QDate drawDay(std::mt19937& random) {
    // One day in six is a far date, including a year before year 1 and the last day of year 9999.
    static const std::vector<QDate> far{QDate(-4000, 1, 1), QDate(1, 1, 1), QDate(9999, 12, 31)};
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0)
        return pick(random, far);
    // Otherwise the day falls within 20 days either side of 2024-01-01.
    return QDate(2024, 1, 1).addDays(std::uniform_int_distribution<int>(-20, 20)(random));
}

QTime drawClock(std::mt19937& random) {
    static const std::vector<QTime> ends{QTime(0, 0), QTime(23, 59, 59, 999)};
    if (std::uniform_int_distribution<int>(0, 5)(random) == 0)
        return pick(random, ends);
    // Whole hours from 0 to 24; adding 24 hours wraps around to midnight, so midnight comes up
    // more often than the other hours.
    return QTime(0, 0).addSecs(std::uniform_int_distribution<int>(0, 24)(random) * 3600);
}

QVariant drawDecimal(std::mt19937& random) {
    // Decimal values given as text, with negatives, zero and fractions, for Bcd fields and for
    // mixing with currency amounts.
    static const std::vector<QString> texts{QStringLiteral("-12.5"), QStringLiteral("-0.05"),
                                            QStringLiteral("0"),     QStringLiteral("0.5"),
                                            QStringLiteral("3"),     QStringLiteral("3.25"),
                                            QStringLiteral("120.1")};
    return pick(random, texts);
}

QVariant drawBytes(std::mt19937& random) {
    QByteArray bytes;
    const int length = std::uniform_int_distribution<int>(0, 3)(random);
    for (int i = 0; i < length; ++i)
        bytes.append(static_cast<char>(std::uniform_int_distribution<int>(0, 2)(random) * 127));
    return bytes;
}

// One key column: the field kind the key compares as, the generator of its values, and whether
// text comparison ignores case.
struct Column {
    FieldType type;
    Draw draw;
    bool caseInsensitive = false;
};

// A named case whose columns make up the sort key, in key order.
struct SortCase {
    const char* name;
    std::vector<Column> columns;
};

std::vector<SortCase> sortCases() {
    // Shared generators; the cases mix value kinds with field kinds, such as integers in a String
    // field or text in an Integer field, to test conversion during comparison.
    const Draw text = [](std::mt19937& r) { return QVariant(drawText(r)); };
    const Draw day = [](std::mt19937& r) { return QVariant(drawDay(r)); };
    const Draw clock = [](std::mt19937& r) { return QVariant(drawClock(r)); };
    const Draw moment = [](std::mt19937& r) {
        return QVariant(QDateTime(drawDay(r), drawClock(r)));
    };
    const Draw flag = [](std::mt19937& r) {
        return QVariant(std::uniform_int_distribution<int>(0, 1)(r) == 1);
    };
    return {
        {"text", {{FieldType::String, orNull(text)}}},
        {"text ignoring case", {{FieldType::String, orNull(text), true}}},
        {"memo ignoring case", {{FieldType::Memo, orNull(text), true}}},
        {"text held as numbers", {{FieldType::String, orNull(drawInteger)}}},
        {"small and whole numbers", {{FieldType::Integer, orNull(drawInteger)}}},
        {"large numbers", {{FieldType::LargeInt, orNull(drawLarge)}}},
        {"whole numbers held as text", {{FieldType::Integer, orNull([](std::mt19937& r) {
                                             return QVariant(drawInteger(r).toString());
                                         })}}},
        {"booleans", {{FieldType::Boolean, orNull(flag)}}},
        {"floats", {{FieldType::Float, orNull(drawDouble)}}},
        {"floats with a value that is no number",
         {{FieldType::Float,
           [](std::mt19937& r) {
               // No nulls here; instead NaN comes up about once in 51 draws, among the odd
               // doubles.
               return std::uniform_int_distribution<int>(0, 50)(r) == 0 ? QVariant(std::nan(""))
                                                                        : drawDouble(r);
           }}}},
        {"amounts", {{FieldType::Currency, orNull(drawCurrency)}}},
        {"amounts mixed with decimal text",
         {{FieldType::Currency,
           [](std::mt19937& r) {
               // One amount in four is decimal text rather than a Currency value.
               return std::uniform_int_distribution<int>(0, 3)(r) == 0 ? drawDecimal(r)
                                                                       : drawCurrency(r);
           }}}},
        {"exact decimals", {{FieldType::Bcd, orNull(drawDecimal)}}},
        {"dates", {{FieldType::Date, orNull(day)}}},
        {"dates with one not valid",
         {{FieldType::Date,
           [day](std::mt19937& r) {
               // About one date in 51 is an invalid QDate, and there are no nulls in this case.
               return std::uniform_int_distribution<int>(0, 50)(r) == 0 ? QVariant(QDate())
                                                                        : day(r);
           }}}},
        {"times", {{FieldType::Time, orNull(clock)}}},
        {"time stamps", {{FieldType::TimeStamp, orNull(moment)}}},
        {"date-times", {{FieldType::DateTime, orNull(moment)}}},
        {"blobs", {{FieldType::Blob, orNull(drawBytes)}}},
        {"text then number",
         {{FieldType::String, orNull(text)}, {FieldType::Integer, orNull(drawInteger)}}},
        {"number then text ignoring case",
         {{FieldType::Integer, orNull(drawInteger)}, {FieldType::String, orNull(text), true}}},
        {"date then amount", {{FieldType::Date, orNull(day)}, {FieldType::Currency, drawCurrency}}},
    };
}

// `owned` keeps the rows alive, while `pointers` is the copy the sorts reorder.
struct Rows {
    std::vector<DataRowPtr> owned;
    std::vector<DataRow*> pointers;
};

Rows drawRows(const std::vector<Column>& columns, std::mt19937& random, int count) {
    // Slot 0 holds the spare value i, so column c is stored at slot c + 1, which matches the
    // columnSlots built in the tests.
    Rows rows;
    for (int i = 0; i < count; ++i) {
        // A spare first value, so that the key's slots are not simply 0, 1, ...
        std::vector<QVariant> values{QVariant(i)};
        for (const Column& c : columns)
            values.push_back(c.draw(random));
        DataRowPtr row = newDataRow(std::move(values));
        // Ids 1, 2, ... record the order the rows were drawn in, so the id lists compared after
        // sorting also show how ties were kept.
        row->id = static_cast<quint64>(i + 1);
        rows.pointers.push_back(row.get());
        rows.owned.push_back(std::move(row));
    }
    return rows;
}

std::vector<quint64> ids(const std::vector<DataRow*>& rows) {
    std::vector<quint64> result;
    for (const DataRow* row : rows)
        result.push_back(row->id);
    return result;
}

// The order that comparing the values at every step of a stable sort gives.
std::vector<quint64> comparedOrder(std::vector<DataRow*> rows, const OrderKey& key) {
    // A stable sort on the comparison itself, so rows that compare equal keep their input order;
    // this is the reference order.
    std::stable_sort(rows.begin(), rows.end(), [&key](const DataRow* a, const DataRow* b) {
        return compareByKey(a->values, b->values, key) < 0;
    });
    return ids(rows);
}

std::vector<quint64> keyedOrder(std::vector<DataRow*> rows, const OrderKey& key) {
    // The rows are passed by copy and sorted by the keyed sort before their ids are read.
    sortRowsStably(rows, key);
    return ids(rows);
}

TEST(OrderSort, GivesTheOrderOfComparingValuesForEveryFieldKind) {
    // A fixed seed keeps every draw, and so every failing case, reproducible.
    std::mt19937 random(20240517);
    for (const SortCase& c : sortCases()) {
        // Each column ascending, then descending, then the first descending only.
        for (int direction = 0; direction < 3; ++direction) {
            OrderKey key;
            for (size_t i = 0; i < c.columns.size(); ++i) {
                key.columnSlots.push_back(static_cast<int>(i + 1));
                key.types.push_back(c.columns[i].type);
                // Direction 0 leaves every column ascending, 1 makes every column descending, and
                // 2 makes only the first column descending.
                key.descending.push_back(direction == 1 || (direction == 2 && i == 0));
                key.caseInsensitive.push_back(c.columns[i].caseInsensitive);
            }
            SCOPED_TRACE(std::string(c.name) + (direction == 0   ? ", ascending"
                                                : direction == 1 ? ", descending"
                                                                 : ", first descending"));
            // Empty, single and two-row inputs test the edge cases; 400 rows give many ties.
            for (const int count : {0, 1, 2, 400}) {
                const Rows rows = drawRows(c.columns, random, count);
                // New rows are drawn for each count, and both sorts see the same input.
                EXPECT_EQ(keyedOrder(rows.pointers, key), comparedOrder(rows.pointers, key))
                    << count << " rows";
            }
        }
    }
}

TEST(OrderSort, RowsReadInTheOrderOrInItsReverseOrPostedAfterKeepTheirTies) {
    std::mt19937 random(7);
    OrderKey key;
    key.columnSlots = {1};
    key.types = {FieldType::Integer};
    key.descending = {false};
    key.caseInsensitive = {false};
    const std::vector<Column> columns{
        {FieldType::Integer,
         [](std::mt19937& r) { return QVariant(std::uniform_int_distribution<int>(0, 9)(r)); }}};
    enum Arrangement { InOrder, Reversed, PostedAfter, FewInOrderFirst };
    for (const Arrangement arrangement : {InOrder, Reversed, PostedAfter, FewInOrderFirst}) {
        // Each arrangement draws fresh rows, with ids 1..200 in the order drawn.
        Rows rows = drawRows(columns, random, 200);
        // The rows come in sorted (or in the reverse), ties in the order of their ids; rows
        // posted after them, in no order, follow them and share their keys.
        const auto sortedUpTo = rows.pointers.begin() + (arrangement == PostedAfter       ? 150
                                                         : arrangement == FewInOrderFirst ? 50
                                                                                          : 200);
        // Sorting the prefix stably keeps tied rows in ascending id order.
        std::stable_sort(rows.pointers.begin(), sortedUpTo,
                         [&key](const DataRow* a, const DataRow* b) {
                             return compareByKey(a->values, b->values, key) < 0;
                         });
        // Reversing the whole list puts tied rows in descending id order, which a stable sort must
        // then keep.
        if (arrangement == Reversed)
            std::reverse(rows.pointers.begin(), rows.pointers.end());
        EXPECT_EQ(keyedOrder(rows.pointers, key), comparedOrder(rows.pointers, key))
            << "arrangement " << arrangement;
    }
}

} // namespace
