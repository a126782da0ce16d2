#include "calculator/CalcArithmetic.h"

#include "calculator/TapeKeyCode.h"

#include <algorithm>
#include <cmath>

namespace {

[[noreturn]] void Fail(const char* text) {
    throw ECalcArithmeticError(QString::fromLatin1(text));
}

// Every result passes here: the checks replace the processor's exception flags.
long double Checked(long double result) {
    if (std::isnan(result))
        Fail(CalcTextInvalidOperation);
    if (std::isinf(result))
        Fail(CalcTextTooLarge);
    return result;
}

void CheckOperand(long double value) {
    Checked(value);
}

// A running product kept as (High + Low) × 2^Exponent: the pair carries about twice the
// precision of long double, so the squarings do not pile up rounding errors in the shown
// digits, and the separate exponent keeps every intermediate power from overflowing or
// underflowing before the final scaling.
struct ScaledValue {
    long double High = 1;
    long double Low = 0;
    long long Exponent = 0;

    // Far beyond the range of long double, yet far from overflowing the counter.
    static constexpr long long ExponentLimit = 1LL << 40;

    static ScaledValue Of(long double magnitude) {
        ScaledValue value;
        value.High = magnitude;
        value.Normalize();
        return value;
    }
    void Normalize() {
        // Fast two-sum: High takes the rounded sum, Low what the rounding left out.
        const long double sum = High + Low;
        Low = Low - (sum - High);
        High = sum;
        int shift = 0;
        High = std::frexp(High, &shift);
        Low = std::ldexp(Low, -shift);
        Exponent = std::clamp(Exponent + shift, -ExponentLimit, ExponentLimit);
    }
    void MultiplyBy(const ScaledValue& other) {
        const long double product = High * other.High;
        const long double error = std::fma(High, other.High, -product); // exact remainder
        Low = error + High * other.Low + Low * other.High;
        High = product;
        Exponent = std::clamp(Exponent + other.Exponent, -ExponentLimit, ExponentLimit);
        Normalize();
    }
    void Invert() {
        const long double quotient = 1 / High;
        const long double remainder = std::fma(-quotient, High, 1.0L) - quotient * Low;
        High = quotient;
        Low = quotient * remainder;
        Exponent = -Exponent;
        Normalize();
    }
    long double Value() const {
        // ldexp yields infinity or the nearest tiny value when the exponent is out of range.
        const long long exponent = std::clamp(Exponent, -100000LL, 100000LL);
        return std::ldexp(High + Low, static_cast<int>(exponent));
    }
};

// |base|^n for n < 2^63 by square-and-multiply: at most 63 squarings.
long double PowerOfMagnitude(long double magnitude, unsigned long long n, bool reciprocal) {
    ScaledValue square = ScaledValue::Of(magnitude);
    ScaledValue result;
    while (true) {
        if (n & 1U)
            result.MultiplyBy(square);
        n >>= 1U;
        if (n == 0)
            break;
        square.MultiplyBy(square);
    }
    if (reciprocal)
        result.Invert();
    return result.Value();
}

long double IntegralPower(long double base, long double exponent) {
    const long double magnitude = std::fabs(base);
    const long double count = std::fabs(exponent);
    const bool reciprocal = exponent < 0;
    long double result;
    if (count < 0x1p63L) {
        result = PowerOfMagnitude(magnitude, static_cast<unsigned long long>(count), reciprocal);
    } else if (magnitude == 1) {
        result = 1;
    } else {
        // With so large an exponent only 0 or an overflow remain.
        result = (magnitude > 1) != reciprocal ? HUGE_VALL : 0.0L;
    }
    const bool oddExponent = std::fmod(count, 2.0L) == 1;
    return base < 0 && oddExponent ? -result : result;
}

} // namespace

long double CalcPower(long double base, long double exponent) {
    CheckOperand(base);
    CheckOperand(exponent);
    if (exponent == 0)
        return 1;
    if (base == 0) {
        if (exponent > 0)
            return 0;
        Fail(CalcTextDivisionByZero);
    }
    if (std::trunc(exponent) == exponent)
        return Checked(IntegralPower(base, exponent));
    if (base < 0)
        Fail(CalcTextInvalidOperation);
    return Checked(std::pow(base, exponent));
}

long double BinaryOperation(int operation, long double first, long double second,
                            long double defaultValue) {
    switch (operation) {
    case tkDivide:
        CheckOperand(first);
        CheckOperand(second);
        if (second == 0)
            Fail(first == 0 ? CalcTextInvalidOperation : CalcTextDivisionByZero);
        return Checked(first / second);
    case tkMultiply:
        CheckOperand(first);
        CheckOperand(second);
        return Checked(first * second);
    case tkSubtract:
        CheckOperand(first);
        CheckOperand(second);
        return Checked(first - second);
    case tkAdd:
        CheckOperand(first);
        CheckOperand(second);
        return Checked(first + second);
    case tkPower:
        return CalcPower(first, second);
    case tkNoOperation:
        return defaultValue;
    default:
        throw ECalcIllegalOperation(
            QStringLiteral("Illegal input (%1) to binary operator handler in Machine function.")
                .arg(operation));
    }
}

long double UnaryOperation(int operation, long double value) {
    switch (operation) {
    case tkSignChange:
        return -value;
    case tkSquareRoot:
        CheckOperand(value);
        if (value < 0)
            Fail(CalcTextInvalidOperation);
        return std::sqrt(value);
    case tkReciprocal:
        CheckOperand(value);
        if (value == 0)
            Fail(CalcTextDivisionByZero);
        return Checked(1 / value);
    default:
        throw ECalcIllegalOperation(
            QStringLiteral("Illegal input (%1) to unary operator handler in Machine function.")
                .arg(operation));
    }
}
