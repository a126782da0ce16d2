/*
 * Exact money arithmetic on Currency's raw ten-thousandths, widened to 128 bits and rounded half
 * to even by divideToEven, with the bound checks built on it. lineAmount, sumWithinBound and
 * percentOf feed computeTotals, which takes off the discount, adds the tax, then adds the
 * shipping, rounding to cents after each step. The Refuse functions throw AmountBeyondBound with
 * the limits formatted by desktopText, and the BoundTyped functions copy the bound or a narrower
 * range onto dataset fields.
 */
#include "records/money/MoneyTotals.h"

#include "platform/core/NumberSymbols.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValues.h"

namespace Money {
namespace {

// numerator / denominator to the nearest whole number, halves to the even neighbour.
__int128 divideToEven(__int128 numerator, __int128 denominator) {
    // Flipping both signs keeps the quotient the same and lets the later steps assume a positive
    // denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    // C++ division truncates toward zero, so a negative remainder is moved into [0, denominator)
    // and the quotient down by one, which gives floor division: -5/2 becomes quotient -3,
    // remainder 1.
    if (remainder < 0) {
        remainder += denominator;
        quotient -= 1;
    }
    const __int128 twice = remainder * 2;
    // A tie goes to the even quotient: 5/2 stays 2, 7/2 becomes 4, and -5/2 goes from -3 back to
    // -2.
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        quotient += 1;
    return quotient;
}

bool rawWithinBound(__int128 raw) {
    return raw <= LargestAmount.raw() && raw >= -LargestAmount.raw();
}

// "-99,999,999,999.99" as the desktop writes it.
QString desktopText(Currency amount) {
    return pavilo::data::values::desktopNumberText(amount.toString());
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

void RefuseBeyondBound(Currency amount, const QString& fieldCaption) {
    RefuseOutsideRange(amount, -LargestAmount, LargestAmount, fieldCaption);
}

void RefuseOutsideRange(Currency amount, Currency low, Currency high, const QString& fieldCaption) {
    if (amount < low || amount > high)
        throw AmountBeyondBound(QStringLiteral("%1 must lie between %2 and %3.")
                                    .arg(fieldCaption, desktopText(low), desktopText(high)));
}

void RefuseLineBeyondBound(std::optional<Currency> lineAmount, Currency otherLines) {
    // A line whose amount could not be computed is refused with the same message as a line whose
    // sum with the other lines leaves the bound.
    if (!lineAmount || !sumWithinBound(otherLines, *lineAmount))
        throw AmountBeyondBound(
            QStringLiteral("Amount must lie between %1 and %2, also summed over the lines.")
                .arg(desktopText(-LargestAmount), desktopText(LargestAmount)));
}

QString SumText(Currency sum) {
    const pavilo::NumberSymbols marks = pavilo::DesktopNumberSymbols();
    return pavilo::data::values::formatFloat(QStringLiteral("0.00"), sum.toString(),
                                             marks.decimalPoint, marks.groupSeparator,
                                             pavilo::data::values::Rounding::HalfToEven);
}

// 8.25 percent of 100.00: raw 82500 times raw 1000000, divided by 10^6, gives raw 82500, that is
// 8.25.
Currency percentOf(Currency percent, Currency amount) {
    // (p / 10^4) / 100 * (a / 10^4), kept in ten-thousandths.
    return Currency::fromRaw(static_cast<std::int64_t>(
        divideToEven(static_cast<__int128>(percent.raw()) * amount.raw(), 1000000)));
}

std::optional<Currency> lineAmount(Currency price, long long count) {
    // Dividing the raw value by 100 rounds it to cents, and multiplying by 100 returns it to
    // ten-thousandths. A price of 0.295 (raw 2950) times 1 gives 29.5 cents, a tie that goes to
    // 30, so raw 3000.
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
    // The discount comes off before the tax percent is taken, so the tax is computed on the
    // discounted sum rounded to cents; the shipping is added last and is never taxed.
    Currency sum = (c.linesSum - t.discountAmount).roundedToCents();
    t.taxAmount = c.taxPercent ? percentOf(*c.taxPercent, sum) : c.taxAmount;
    sum = (sum + t.taxAmount).roundedToCents();
    t.total = (sum + c.shipping).roundedToCents();
    return t;
}

} // namespace Money
