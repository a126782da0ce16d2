// The arithmetic with its explicit checks: results, error texts and powers.
#include "calculator/CalcArithmetic.h"

#include "calculator/TapeKeyCode.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One binary case: with result set the call must return exactly that value; with it empty it must
// throw ECalcArithmeticError whose message equals error.
struct OperationCase {
    const char* name;
    int operation;
    long double first;
    long double second;
    std::optional<long double> result; // empty: an error with `error`
    const char* error = "";
};

// Lets gtest print the case's name in failure messages instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const OperationCase& c) {
    return out << c.name;
}

class Binary : public testing::TestWithParam<OperationCase> {};

TEST_P(Binary, ComputesOrRaises) {
    const OperationCase& c = GetParam();
    if (c.result) {
        // The last argument is what tkNoOperation returns, as the NoOperationGivesDefault case
        // checks with 42.
        EXPECT_EQ(BinaryOperation(c.operation, c.first, c.second, 42), *c.result);
        return;
    }
    try {
        BinaryOperation(c.operation, c.first, c.second, 42);
        // Reached only when the call did not throw.
        FAIL() << "no error";
    } catch (const ECalcArithmeticError& condition) {
        EXPECT_EQ(condition.message(), QString::fromLatin1(c.error));
    }
}

// Near the top of the long double range these cases assume, whose powers of two run from 2^16383
// down to 2^-16445; kHuge + kHuge and kHuge / 1e-10 both go past it.
const long double kHuge = 1e4932L;
// kTiny times kTiny, or divided by 1e4000, gives about 1e-8000, below the smallest value, and the
// cases expect 0 rather than an error.
const long double kTiny = 1e-4000L;

// Whole exponents of a negative base keep the sign by parity: 4294967297 is odd, so -1 to it is
// -1, while 1e30 is even and gives 1; a fractional exponent of a negative base is an invalid
// operation.
const OperationCase kBinary[] = {
    {"Divide", tkDivide, 1, 4, 0.25L},
    {"DivideByZero", tkDivide, 5, 0, std::nullopt, CalcTextDivisionByZero},
    {"NegativeByZero", tkDivide, -5, 0, std::nullopt, CalcTextDivisionByZero},
    {"ZeroByZero", tkDivide, 0, 0, std::nullopt, CalcTextInvalidOperation},
    {"DivideOverflow", tkDivide, kHuge, 1e-10L, std::nullopt, CalcTextTooLarge},
    {"DivideUnderflowIsZero", tkDivide, kTiny, 1e4000L, 0},
    {"Multiply", tkMultiply, 6, 7, 42},
    {"MultiplyOverflow", tkMultiply, 1e3000L, 1e3000L, std::nullopt, CalcTextTooLarge},
    {"MultiplyUnderflowIsZero", tkMultiply, kTiny, kTiny, 0},
    {"Subtract", tkSubtract, 7, 2, 5},
    {"SubtractOverflow", tkSubtract, -kHuge, kHuge, std::nullopt, CalcTextTooLarge},
    {"Add", tkAdd, 0.5L, 0.25L, 0.75L},
    {"AddOverflow", tkAdd, kHuge, kHuge, std::nullopt, CalcTextTooLarge},
    {"NoOperationGivesDefault", tkNoOperation, 1, 2, 42},
    {"Power", tkPower, 2, 10, 1024},
    {"PowerNegative", tkPower, 2, -2, 0.25L},
    {"PowerOfNegativeOdd", tkPower, -2, 3, -8},
    {"PowerOfNegativeEven", tkPower, -2, 4, 16},
    {"PowerOfNegativeReciprocal", tkPower, -2, -3, -0.125L},
    {"ZeroToZero", tkPower, 0, 0, 1},
    {"AnythingToZero", tkPower, -7.5L, 0, 1},
    {"ZeroToPositive", tkPower, 0, 5, 0},
    {"ZeroToPositiveFraction", tkPower, 0, 0.5L, 0},
    {"ZeroToNegative", tkPower, 0, -1, std::nullopt, CalcTextDivisionByZero},
    {"ZeroToNegativeFraction", tkPower, 0, -0.5L, std::nullopt, CalcTextDivisionByZero},
    {"NegativeToFraction", tkPower, -8, 1.0L / 3, std::nullopt, CalcTextInvalidOperation},
    {"SquareRootByPower", tkPower, 2, 0.5L, std::sqrt(2.0L)},
    {"PowerOverflow", tkPower, 10, 4933, std::nullopt, CalcTextTooLarge},
    {"LargestPowerOfTwo", tkPower, 2, 16383, std::ldexp(1.0L, 16383)},
    {"SmallestPowerOfTwo", tkPower, 2, -16445, std::ldexp(1.0L, -16445)},
    {"ReciprocalOfOverflowingPowerIsTiny", tkPower, 2, -16400, std::ldexp(1.0L, -16400)},
    {"BeyondTinyIsZero", tkPower, 2, -20000, 0},
    {"ThirtyOneBitExponent", tkPower, 2, 2147483647.0L, std::nullopt, CalcTextTooLarge},
    {"ThirtyOneBitNegativeExponent", tkPower, 2, -2147483648.0L, 0},
    {"ThirtyOneBitHalfIsZero", tkPower, 0.5L, 2147483647.0L, 0},
    {"OneToAnyPower", tkPower, 1, 2147483647.0L, 1},
    {"MinusOneBeyondThirtyTwoBits", tkPower, -1, 4294967297.0L, -1},
    {"MinusOneBeyondSixtyFourBits", tkPower, -1, 1e30L, 1},
    {"NegativeBaseBeyondThirtyTwoBits", tkPower, -2, 4294967297.0L, std::nullopt, CalcTextTooLarge},
    {"SmallBaseHugeExponent", tkPower, 0.5L, 1e30L, 0},
    {"FractionalExponentOverflow", tkPower, 10, 4932.5L, std::nullopt, CalcTextTooLarge},
};
// Names each test after its case, so the names must stay unique.
INSTANTIATE_TEST_SUITE_P(Operations, Binary, testing::ValuesIn(kBinary),
                         [](const testing::TestParamInfo<OperationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Power, WholeExponentIsPrecise) {
    EXPECT_EQ(CalcPower(10, 18), 1e18L);
    // 3^40 is below 2^64, so it is exact in the 64-bit significand of an extended long double and
    // can be compared with EXPECT_EQ.
    EXPECT_EQ(CalcPower(3, 40), 12157665459056928801.0L);
    // Within rounding of the library's own power, however many squarings it takes.
    const std::pair<long double, long double> cases[] = {
        {1.1L, 50}, {3.7L, 1000}, {0.99L, -50}, {-2.5L, 77}, {1.0000001L, 2147483647.0L}};
    for (const auto& [base, exponent] : cases) {
        const long double expected = std::pow(base, exponent);
        // A relative error under 1e-18, about ten times the epsilon of 1.08e-19 for a 64-bit
        // significand.
        EXPECT_LT(std::fabs(CalcPower(base, exponent) / expected - 1), 1e-18L)
            << static_cast<double>(base) << "^" << static_cast<double>(exponent);
    }
}

TEST(Unary, ComputesOrRaises) {
    EXPECT_EQ(UnaryOperation(tkSignChange, 5), -5);
    EXPECT_EQ(UnaryOperation(tkSquareRoot, 16), 4);
    EXPECT_EQ(UnaryOperation(tkReciprocal, 4), 0.25L);
    const auto errorOf = [](int operation, long double value) {
        try {
            UnaryOperation(operation, value);
        } catch (const ECalcArithmeticError& condition) {
            return condition.message();
        }
        return QString();
    };
    EXPECT_EQ(errorOf(tkSquareRoot, -4), QStringLiteral("Sqrt undefined for negative"));
    EXPECT_EQ(errorOf(tkReciprocal, 0), QStringLiteral("Division by zero"));
    // 2^-16440 itself is representable, but its reciprocal 2^16440 is past the largest power,
    // 2^16383.
    EXPECT_EQ(errorOf(tkReciprocal, std::ldexp(1.0L, -16440)),
              QStringLiteral("Result is too large"));
}

TEST(IllegalOperation, NamesTheCode) {
    try {
        // 16 is not a code the binary handler takes; the message names the code in parentheses and
        // the handler.
        BinaryOperation(16, 1, 2, 3);
        FAIL() << "no error";
    } catch (const ECalcIllegalOperation& failure) {
        EXPECT_EQ(
            failure.message(),
            QStringLiteral("Illegal input (16) to binary operator handler in Machine function."));
    }
    try {
        UnaryOperation(23, 1);
        FAIL() << "no error";
    } catch (const ECalcIllegalOperation& failure) {
        EXPECT_EQ(
            failure.message(),
            QStringLiteral("Illegal input (23) to unary operator handler in Machine function."));
    }
}

} // namespace
