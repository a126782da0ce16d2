#pragma once

#include "platform/core/Exception.h"

#include <limits>

// The calculator computes in x87 extended precision: a 64-bit mantissa gives the 18
// significant digits of the display one more digit of headroom, so 0.1 + 0.2 shows 0.3.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the calculator needs long double with a 64-bit mantissa");

// An arithmetic condition (overflow, division by zero, an invalid operation). The engine
// shows its message as the error text and writes an error line on the tape.
PAVILO_DECLARE_EXCEPTION(ECalcArithmeticError, pavilo::Exception)
// An operation code outside the calculator's operations: a programming error.
PAVILO_DECLARE_EXCEPTION(ECalcIllegalOperation, pavilo::Exception)

inline constexpr const char* CalcTextTooLarge = "Result is too large";
inline constexpr const char* CalcTextDivisionByZero = "Division by zero";
inline constexpr const char* CalcTextInvalidOperation = "Sqrt undefined for negative";

// 10 first / second, 11 first × second, 12 first − second, 13 first + second, 14 first
// raised to second, 15 `defaultValue`. Every result is checked explicitly: an infinite
// result raises "Result is too large", a non-zero value divided by zero "Division by
// zero", an invalid operation (0/0, a negative base with a non-integral exponent) "Sqrt
// undefined for negative"; underflow to zero is no error. Other codes raise
// ECalcIllegalOperation.
long double BinaryOperation(int operation, long double first, long double second,
                            long double defaultValue);

// 20 −value, 21 square root, 22 1 / value, checked as BinaryOperation.
long double UnaryOperation(int operation, long double value);

// base raised to exponent: 1 for exponent 0, 0 for base 0 and a positive exponent;
// integral exponents by square-and-multiply, any other by exp(exponent × ln base).
long double CalcPower(long double base, long double exponent);
