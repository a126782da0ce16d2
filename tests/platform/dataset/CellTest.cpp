// A stored value in half a QVariant gives back what was put in: the same type, value and
// nullness, for the kinds a table holds and for any other; copied, moved or the text it came
// from changed after. Stored values compare as the values themselves do.
#include "platform/dataset/Cell.h"

#include "platform/core/Currency.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/OrderKey.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace pavilo::data;

namespace {

// Builds a label for failure messages from the type name ("invalid" when the variant has none),
// the text, " null" for a null variant and " (null text)" for a string whose text is null. Values
// that print alike are thus told apart.
QString described(const QVariant& v) {
    return QStringLiteral("%1 %2%3%4")
        .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "invalid"), v.toString(),
             v.isNull() ? QStringLiteral(" null") : QString(),
             v.typeId() == QMetaType::QString && v.toString().isNull()
                 ? QStringLiteral(" (null text)")
                 : QString());
}

// The same type, value and nullness (a null or empty text, or bytes, told apart).
void expectAlike(const QVariant& back, const QVariant& in) {
    // ASSERT rather than EXPECT: with a different type the comparisons below would compare unlike
    // kinds, so the check stops here.
    ASSERT_EQ(back.typeId(), in.typeId()) << described(in).toStdString();
    EXPECT_EQ(back.isValid(), in.isValid()) << described(in).toStdString();
    EXPECT_EQ(back.isNull(), in.isNull()) << described(in).toStdString();
    // NaN never equals itself, so a NaN double would fail plain equality; it is checked by kind
    // instead.
    if (in.typeId() == QMetaType::Double && std::isnan(in.toDouble()))
        EXPECT_TRUE(std::isnan(back.toDouble()));
    else
        EXPECT_EQ(back, in) << described(in).toStdString();
    // Variant equality does not tell a null text from an empty one, so text nullness is compared
    // on its own; bytes get the same check below.
    if (in.typeId() == QMetaType::QString)
        EXPECT_EQ(back.toString().isNull(), in.toString().isNull()) << described(in).toStdString();
    if (in.typeId() == QMetaType::QByteArray)
        EXPECT_EQ(back.toByteArray().isNull(), in.toByteArray().isNull());
}

// Built once on first call as a function-local static. It holds every kind a table stores:
// integers of each width and sign, doubles including negative zero and NaN, a currency, valid and
// null dates, and local, UTC and fixed-offset date-times. It also has null, empty, literal,
// shortened and long texts, bytes with a zero inside, typed nulls, and two other types (float,
// string list).
const QList<QVariant>& values() {
    static const QList<QVariant> all = [] {
        QString shortened = QStringLiteral("prefix and text");
        shortened.remove(0, 7); // its characters no longer begin its memory
        QString literal = QStringLiteral("a literal, not of its own memory");
        return QList<QVariant>{
            QVariant(),
            true,
            -42,
            42u,
            qlonglong(-1) << 40,
            qulonglong(1) << 63,
            3.25,
            -0.0,
            std::nan(""),
            QVariant::fromValue(pavilo::Currency::fromRaw(-123456789)),
            QDate(2024, 3, 1),
            QDate(),
            QTime(23, 59, 58, 999),
            QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
            QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC),
            QDateTime(QDate(2024, 3, 1), QTime(10, 0), QTimeZone(3600)),
            QString(QStringLiteral("Spring Quilt Show 2024")),
            QString(),
            QString(QLatin1StringView("")),
            literal,
            shortened,
            QString(70000, QLatin1Char('x')),
            QByteArray("bytes\0inside", 12),
            QByteArray(),
            QByteArray(""),
            QVariant(QMetaType::fromType<int>()), // a typed null
            QVariant(QMetaType::fromType<QString>()),
            1.5f,
            QStringList{QStringLiteral("boxed")},
        };
    }();
    return all;
}

// Each value is stored and read back, then copy-constructed, copy-assigned into a default cell,
// and moved. Every result must match the input, and the moved-from cell must read as not valid.
TEST(Cell, GivesBackWhatWasPutInCopiedMovedOrChangedAtItsSource) {
    for (const QVariant& in : values()) {
        SCOPED_TRACE(described(in).toStdString());
        Cell cell(in);
        expectAlike(cell.toVariant(), in);
        EXPECT_EQ(cell.typeId(), in.typeId());
        // A cell counts as null both for an invalid variant and for a valid but null one, such as
        // QVariant() and the typed null int.
        EXPECT_EQ(cell.isNull(), !in.isValid() || in.isNull());
        const Cell copy(cell);
        Cell assigned;
        assigned = copy;
        Cell moved(std::move(cell));
        expectAlike(copy.toVariant(), in);
        expectAlike(assigned.toVariant(), in);
        expectAlike(moved.toVariant(), in);
        EXPECT_FALSE(cell.isValid()); // NOLINT: moved from
    }
    // A text changed after it was stored leaves the stored one as it was.
    QString text = QStringLiteral("member ") + QString::number(7);
    // The text is built at run time, then changed in place and appended to after it was stored.
    // Both toVariant and text must still give "member 7".
    Cell stored(QVariant{text});
    text[0] = QLatin1Char('M');
    text.append(QStringLiteral(" more"));
    EXPECT_EQ(stored.toVariant().toString(), QStringLiteral("member 7"));
    EXPECT_EQ(stored.text(), QStringLiteral("member 7"));
}

// Stored values order as the values do, for every type a field may have.
TEST(Cell, StoredValuesCompareAsTheValuesThemselves) {
    // Mixed kinds are chosen so pairs meet cross-type and case cases. They include a null variant,
    // a null string, 7 as int, qlonglong and double, texts differing only in case, the text "7",
    // and a negative currency.
    const QList<QVariant> comparable{QVariant(),
                                     -3,
                                     7,
                                     qlonglong(7),
                                     2.5,
                                     7.0,
                                     QStringLiteral("abc"),
                                     QStringLiteral("ABD"),
                                     QStringLiteral("7"),
                                     QString(),
                                     QVariant::fromValue(pavilo::Currency::fromRaw(70000)),
                                     QVariant::fromValue(pavilo::Currency::fromRaw(-1)),
                                     QDate(2024, 3, 1),
                                     QDate(2023, 1, 1),
                                     QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
                                     true,
                                     QByteArray("ab")};
    // Every pair of comparable values is compared two ways under each field type and both case
    // settings: values::compare on the raw values and compareCells on stored cells.
    for (const FieldType type :
         {FieldType::String, FieldType::Memo, FieldType::Integer, FieldType::LargeInt,
          FieldType::Float, FieldType::Currency, FieldType::Date, FieldType::DateTime,
          FieldType::Boolean, FieldType::Bcd, FieldType::Blob}) {
        for (const bool ci : {false, true}) {
            for (const QVariant& a : comparable) {
                for (const QVariant& b : comparable) {
                    const int expected = values::compare(a, b, type, ci);
                    const int got = compareCells(Cell(a), Cell(b), type, ci);
                    // Only the sign is checked, since the two may return different magnitudes;
                    // agreeing on less and on equal also makes them agree on greater.
                    EXPECT_EQ(got < 0, expected < 0)
                        << int(type) << ' ' << described(a).toStdString() << " ~ "
                        << described(b).toStdString();
                    EXPECT_EQ(got == 0, expected == 0)
                        << int(type) << ' ' << described(a).toStdString() << " ~ "
                        << described(b).toStdString();
                }
            }
        }
    }
}

} // namespace
