#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace pavilo {

// Money: a signed 64-bit count of ten-thousandths. Never kept as a double.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(std::int64_t tenThousandths) {
        Currency c;
        c.raw_ = tenThousandths;
        return c;
    }
    static constexpr Currency largest() { return fromRaw(INT64_MAX); }
    static constexpr Currency smallest() { return fromRaw(INT64_MIN); }

    // Rounds to the nearest ten-thousandth, ties to even.
    static Currency fromDouble(long double value);
    // As fromDouble; none for what is not a number or lies beyond the range, never clamped.
    static std::optional<Currency> fromDoubleInRange(long double value);
    // Exact decimal text ("-12.3456", "7", "0.5"); more than four decimals round ties to even.
    // None for other text and beyond the range.
    static std::optional<Currency> fromString(const QString& text);
    // Decimal text that is a currency value as it stands: at most four decimals (trailing
    // zeros aside) and within the range; none otherwise, never rounded.
    static std::optional<Currency> fromExactString(const QString& text);

    constexpr std::int64_t raw() const { return raw_; }
    long double toLongDouble() const { return static_cast<long double>(raw_) / Scale; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    // Plain decimal text with exactly four decimals and "." ("-12.3400").
    QString toString() const;
    // Rounds to cents, ties to even.
    Currency roundedToCents() const;

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    Currency& operator+=(Currency o) {
        raw_ += o.raw_;
        return *this;
    }
    Currency& operator-=(Currency o) {
        raw_ -= o.raw_;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t raw_ = 0;
};

} // namespace pavilo

#include <QMetaType>
Q_DECLARE_METATYPE(pavilo::Currency)
