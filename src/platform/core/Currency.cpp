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
    constexpr long double limit = 9223372036854775808.0L;
    const long double scaled = std::nearbyint(value * Scale);
    if (std::isnan(scaled))
        return Currency();
    if (scaled >= limit)
        return fromRaw(INT64_MAX);
    if (scaled < -limit)
        return fromRaw(INT64_MIN);
    return fromRaw(static_cast<std::int64_t>(scaled));
}

std::optional<Currency> Currency::fromString(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int pos = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++pos;
    }
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int fractionDigits = 0;
    int roundingDigit = -1;    // the fifth decimal, which decides the rounding
    bool stickyBeyond = false; // any non-zero digit after it breaks a tie upward
    bool anyDigit = false;
    bool inFraction = false;
    for (; pos < t.size(); ++pos) {
        const QChar ch = t[pos];
        if (ch == u'.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!ch.isDigit())
            return std::nullopt;
        anyDigit = true;
        const int digit = ch.digitValue();
        if (!inFraction) {
            if (whole > (INT64_MAX / Scale - 9) / 10)
                return std::nullopt;
            whole = whole * 10 + digit;
        } else if (fractionDigits < 4) {
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (roundingDigit < 0) {
            roundingDigit = digit;
        } else if (digit != 0) {
            stickyBeyond = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    for (; fractionDigits < 4; ++fractionDigits)
        fraction *= 10;
    std::int64_t raw = whole * Scale + fraction;
    if (roundingDigit > 5 || (roundingDigit == 5 && (stickyBeyond || (raw % 2) != 0)))
        raw += 1;
    return fromRaw(negative ? -raw : raw);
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
