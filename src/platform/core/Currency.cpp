#include "platform/core/Currency.h"

#include <cmath>
#include <cstdlib>

namespace pavilo {

namespace {

// Divides by a power of ten rounding ties to even.
std::int64_t divideTiesToEven(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    const std::int64_t remainder = value % divisor;
    const std::int64_t twice = std::llabs(remainder) * 2;
    if (twice > divisor || (twice == divisor && (quotient % 2) != 0))
        quotient += value < 0 ? -1 : 1;
    return quotient;
}

} // namespace

Currency Currency::fromDouble(long double value) {
    // Beyond 2^63 ten-thousandths the conversion is undefined: the nearest end of the range
    // is taken (zero for what is not a number).
    if (const auto c = fromDoubleInRange(value))
        return *c;
    if (std::isnan(value))
        return Currency();
    return value > 0 ? largest() : smallest();
}

std::optional<Currency> Currency::fromDoubleInRange(long double value) {
    constexpr long double limit = 9223372036854775808.0L;
    const long double scaled = std::nearbyint(value * Scale);
    if (std::isnan(scaled) || scaled >= limit || scaled < -limit)
        return std::nullopt;
    return fromRaw(static_cast<std::int64_t>(scaled));
}

namespace {

struct DecimalDigits {
    bool negative = false;
    __int128 tenThousandths = 0; // the first four decimals, the rest cut off
    int roundingDigit = -1;      // the fifth decimal
    bool nonZeroBeyond = false;  // a non-zero digit after the fifth
};

// Sign, digits and at most one point; none for anything else or a magnitude far beyond
// any currency value.
std::optional<DecimalDigits> readDecimal(const QString& text) {
    const QString t = text.trimmed();
    DecimalDigits d;
    int pos = 0;
    if (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) {
        d.negative = t[0] == u'-';
        ++pos;
    }
    __int128 whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    bool anyDigit = false;
    bool inFraction = false;
    for (; pos < t.size(); ++pos) {
        const QChar ch = t[pos];
        if (ch == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = ch.unicode() - u'0';
        if (!inFraction) {
            whole = whole * 10 + digit;
            if (whole > static_cast<__int128>(INT64_MAX)) // far beyond: stop before overflow
                return std::nullopt;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (d.roundingDigit < 0) {
            d.roundingDigit = digit;
        } else if (digit != 0) {
            d.nonZeroBeyond = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (; fractionDigits < 4; ++fractionDigits)
        fraction *= 10;
    d.tenThousandths = whole * Currency::Scale + fraction;
    return d;
}

std::optional<Currency> inRange(__int128 magnitude, bool negative) {
    const __int128 raw = negative ? -magnitude : magnitude;
    if (raw > INT64_MAX || raw < INT64_MIN)
        return std::nullopt;
    return Currency::fromRaw(static_cast<std::int64_t>(raw));
}

} // namespace

std::optional<Currency> Currency::fromString(const QString& text) {
    const auto d = readDecimal(text);
    if (!d)
        return std::nullopt;
    __int128 raw = d->tenThousandths;
    if (d->roundingDigit > 5 || (d->roundingDigit == 5 && (d->nonZeroBeyond || (raw % 2) != 0)))
        raw += 1;
    return inRange(raw, d->negative);
}

std::optional<Currency> Currency::fromExactString(const QString& text) {
    const auto d = readDecimal(text);
    if (!d || d->roundingDigit > 0 || d->nonZeroBeyond)
        return std::nullopt;
    return inRange(d->tenThousandths, d->negative);
}

QString Currency::toString() const {
    const std::int64_t magnitude = raw_ < 0 ? -raw_ : raw_;
    return QStringLiteral("%1%2.%3")
        .arg(raw_ < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / Scale)
        .arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
}

Currency Currency::roundedToCents() const {
    return fromRaw(divideTiesToEven(raw_, 100) * 100);
}

} // namespace pavilo
