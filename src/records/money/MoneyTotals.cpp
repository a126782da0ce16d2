#include "records/money/MoneyTotals.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValues.h"

namespace Money {
namespace {

// numerator / denominator to the nearest whole number, halves to the even neighbour.
__int128 divideToEven(__int128 numerator, __int128 denominator) {
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0) {
        remainder += denominator;
        quotient -= 1;
    }
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        quotient += 1;
    return quotient;
}

bool rawWithinBound(__int128 raw) {
    return raw <= LargestAmount.raw() && raw >= -LargestAmount.raw();
}

} // namespace

bool WithinBound(Currency amount) {
    return rawWithinBound(amount.raw());
}

namespace {

void boundTyped(pavilo::data::Field& field) {
    field.minValue = -LargestAmount;
    field.maxValue = LargestAmount;
}

} // namespace

void BoundTypedAmounts(pavilo::data::DataSet& dataSet) {
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        pavilo::data::Field& field = dataSet.field(i);
        if (field.dataType() == pavilo::data::FieldType::Currency)
            boundTyped(field);
    }
}

void BoundTypedAmount(pavilo::data::Field& field, int decimals) {
    boundTyped(field);
    field.typedDecimals = decimals;
}

void BoundTypedRange(pavilo::data::Field& field, Currency low, Currency high, int decimals) {
    field.minValue = low;
    field.maxValue = high;
    field.typedDecimals = decimals;
}

namespace {

// "-99,999,999,999.99": the amount's own decimals, its whole digits in groups of three.
QString groupedText(Currency amount) {
    QString text = pavilo::data::values::normalizeDecimal(amount.toString());
    const bool negative = text.startsWith(QLatin1Char('-'));
    qsizetype end = text.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = text.size();
    for (qsizetype at = end - 3; at > (negative ? 1 : 0); at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

} // namespace

void RefuseBeyondBound(Currency amount, const QString& fieldCaption) {
    RefuseOutsideRange(amount, -LargestAmount, LargestAmount, fieldCaption);
}

void RefuseOutsideRange(Currency amount, Currency low, Currency high, const QString& fieldCaption) {
    if (amount < low || amount > high)
        throw AmountBeyondBound(QStringLiteral("%1 must lie between %2 and %3.")
                                    .arg(fieldCaption, groupedText(low), groupedText(high)));
}

Currency percentOf(Currency percent, Currency amount) {
    // (p / 10^4) / 100 * (a / 10^4), kept in ten-thousandths.
    return Currency::fromRaw(static_cast<std::int64_t>(
        divideToEven(static_cast<__int128>(percent.raw()) * amount.raw(), 1000000)));
}

std::optional<Currency> lineAmount(Currency price, long long count) {
    const __int128 raw = divideToEven(static_cast<__int128>(price.raw()) * count, 100) * 100;
    if (!rawWithinBound(raw))
        return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

std::optional<Currency> sumWithinBound(Currency a, Currency b) {
    const __int128 raw = static_cast<__int128>(a.raw()) + b.raw();
    if (!rawWithinBound(raw))
        return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

Totals computeTotals(const Charges& c) {
    Totals t;
    t.discountAmount =
        c.discountPercent ? percentOf(*c.discountPercent, c.linesSum) : c.discountAmount;
    Currency sum = (c.linesSum - t.discountAmount).roundedToCents();
    t.taxAmount = c.taxPercent ? percentOf(*c.taxPercent, sum) : c.taxAmount;
    sum = (sum + t.taxAmount).roundedToCents();
    t.total = (sum + c.shipping).roundedToCents();
    return t;
}

} // namespace Money
