// Key sequences through the engine: the display text, the tape lines and the outcome of
// the last key, as a person at the keypad sees them.
#include "CalcTestKeys.h"
#include "calculator/CalcArithmetic.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One keypad scenario. Keys are space-separated tokens for CalcRun::Type, display is the expected
// shown text, and tape is the expected lines joined by " | ". The defaulted flags let most rows
// give only four strings; refused, error and state follow them in that order.
struct KeyCase {
    // Becomes the gtest case name, so it must be unique within its table and use only letters,
    // digits and underscores.
    const char* name;
    const char* keys;
    const char* display;
    const char* tape;
    bool refused = false; // of the last key
    bool error = false;   // of the last key
    int state = -1;       // -1: not checked
};

// Lets gtest print a failing row by its name.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << c.name;
}

// Compares a finished run with a row; the state is checked only when the row gives one.
void ExpectRun(const CalcRun& run, const KeyCase& c) {
    EXPECT_EQ(run.text, QString::fromUtf8(c.display));
    EXPECT_EQ(run.Tape(), QString::fromUtf8(c.tape));
    EXPECT_EQ(run.refused, c.refused);
    EXPECT_EQ(run.error, c.error);
    if (c.state >= 0) {
        EXPECT_EQ(run.state.State, c.state);
    }
    // Outside errors the shown text is the state's own display.
    if (!run.error) {
        EXPECT_EQ(run.text, run.state.Display);
    }
}

// Names each instantiated case after its row, e.g.
// Arithmetic/MachineKeys.ShowsTextAndWritesTape/Subtract.
std::string CaseName(const testing::TestParamInfo<KeyCase>& info) {
    return info.param.name;
}

// ---- floating point display, English conventions ------------------------------------

class MachineKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(MachineKeys, ShowsTextAndWritesTape) {
    const KeyCase& c = GetParam();
    // A fresh run for each row, so memory, tape and key list never carry over between rows.
    CalcRun run;
    run.Type(QString::fromUtf8(c.keys));
    ExpectRun(run, c);
}

// Chains evaluate left to right without precedence: 2 + 3 * 4 computes 2 + 3 = 5 when * arrives,
// then 5 × 4 = 20. A repeated = reuses the last operand (5 - 2 = 3), and = right after an operator
// takes the shown value as operand (7 - 7 = 0). Results carry eighteen significant digits with the
// last one rounded: 2/3 ends in 7, and 1/3 × 3 comes back as exactly 1.
const KeyCase kArithmetic[] = {
    {"Subtract", "7 - 2 =", "5", "7 - | 2 = | 5 T", false, false, stResult},
    {"RepeatedEqualReusesLastOperand", "7 - 2 = =", "3", "7 - | 2 = | 5 T | 2 = | 3 T"},
    {"EqualAfterOperatorUsesShownValue", "7 - =", "0", "7 - | 7 = | 0 T"},
    {"ChainAddsAndSubtracts", "2 + 3 + 4 =", "9", "2 + | 3 + | 4 = | 9 T"},
    {"ChainWorksLeftToRight", "2 + 3 * 4 =", "20", "2 + | 3 * | 4 = | 20 T"},
    {"OperatorOnResultContinues", "7 - 2 = + 1 =", "6", "7 - | 2 = | 5 T | 5 + | 1 = | 6 T"},
    {"SecondOperatorReplacesFirst", "7 + * 2 =", "14", "7 * | 2 = | 14 T"},
    {"DecimalSumShowsExactly", "0.1 + 0.2 =", "0.3", "0.1 + | 0.2 = | 0.3 T"},
    {"Divide", "10 / 4 =", "2.5", "10 / | 4 = | 2.5 T"},
    {"OneThirdHasEighteenDigits", "1 / 3 =", "0.333333333333333333",
     "1 / | 3 = | 0.333333333333333333 T"},
    {"TwoThirdsRoundsLastDigit", "2 / 3 =", "0.666666666666666667",
     "2 / | 3 = | 0.666666666666666667 T"},
    {"ThirdTimesThreeIsOne", "1 / 3 = * 3 =", "1",
     "1 / | 3 = | 0.333333333333333333 T | 0.333333333333333333 * | 3 = | 1 T"},
    {"PowerWithWholeExponent", "2 ^ 10 =", "1,024", "2 ^ | 10 = | 1,024 T"},
    {"PowerWithNegativeExponent", "2 ^ 3 ± =", "0.125", "2 ^ | -3 = | 0.125 T"},
    {"PowerWithFractionalExponent", "2 ^ 0.5 =", "1.41421356237309505",
     "2 ^ | 0.5 = | 1.41421356237309505 T"},
    {"NegativeBaseOddExponent", "2 ± ^ 3 =", "-8", "-2 ^ | 3 = | -8 T"},
    {"ZeroToTheZero", "0 ^ 0 =", "1", "0 ^ | 0 = | 1 T"},
    {"EqualWithoutOperatorShowsNumber", "5 =", "5", "5 = | 5 T"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, MachineKeys, testing::ValuesIn(kArithmetic), CaseName);

// Percent takes the pending left operand as its base: 200 + 10 % shows 200 × 10 / 100 = 20, and =
// then adds it to give 220. 50 * 10 % gives 5, and with nothing pending the result is 0. Unary
// keys write one line holding the value and the key, and sqrt leaves stComputed, which starts the
// next chain. Unary keys are refused right after an operator. sqrt is refused on a zero result,
// and ± on a zero computed value.
const KeyCase kPercentAndUnary[] = {
    {"PercentOfPendingOperand", "200 + 10 %", "20", "200 + | 10 %", false, false, stComputed},
    {"PercentThenEqualAdds", "200 + 10 % =", "220", "200 + | 10 % | 20 = | 220 T"},
    {"PercentOfProduct", "50 * 10 %", "5", "50 * | 10 %"},
    {"PercentWithoutOperandIsZero", "5 %", "0", "5 %"},
    {"SquareRoot", "9 sqrt", "3", "9 sqrt", false, false, stComputed},
    {"Reciprocal", "4 1/x", "0.25", "4 1/x"},
    {"SquareRootAsSecondOperand", "9 + 16 sqrt =", "13", "9 + | 16 sqrt | 4 = | 13 T"},
    {"ComputedValueStartsChain", "9 sqrt + 1 =", "4", "9 sqrt | 3 + | 1 = | 4 T"},
    {"UnaryAfterOperatorRefused", "9 + sqrt", "9", "9 +", true, false, stOperator},
    {"PercentAfterOperatorRefused", "9 + %", "9", "9 +", true},
    {"SquareRootOfResult", "5 + 4 = sqrt", "3", "5 + | 4 = | 9 T | 9 sqrt", false, false,
     stComputed},
    {"ReciprocalOfResult", "2 + 2 = 1/x", "0.25", "2 + | 2 = | 4 T | 4 1/x"},
    {"SignOfResult", "5 + 4 = ±", "-9", "5 + | 4 = | 9 T | 9 ±"},
    {"SquareRootOfZeroResultRefused", "5 - 5 = sqrt", "0", "5 - | 5 = | 0 T", true, false,
     stResult},
    {"SignOfComputedValue", "9 sqrt ±", "-3", "9 sqrt | 3 ±", false, false, stComputed},
    {"SignOfZeroComputedRefused", "0 sqrt ±", "0", "0 sqrt", true},
};
INSTANTIATE_TEST_SUITE_P(PercentAndUnary, MachineKeys, testing::ValuesIn(kPercentAndUnary),
                         CaseName);

// Typing writes no tape line. ± toggles the sign of the entry, or of the exponent once E is typed,
// and a lone ± shows just "-". After an operator or a result, a point or digit starts a new number
// from zero. Backspace steps back through the states: removing the point returns to stEntry, and
// removing E returns to what came before, so after 1.5 E BS a second point is refused. E is
// refused on a zero mantissa.
const KeyCase kTyping[] = {
    {"LeadingZeroReplaced", "0 0 7", "7", "", false, false, stEntry},
    {"SignWhileTypingWritesNoLine", "5 ±", "-5", "", false, false, stEntry},
    {"SignTwiceRestores", "5 ± ±", "5", ""},
    {"SignAloneShowsMinus", "±", "-", ""},
    {"SignBeforeDigits", "± 5", "-5", ""},
    {"LeadingZeroAfterMinusReplaced", "± 0 7", "-7", ""},
    {"SignAfterOperatorStartsNegative", "7 + ±", "-", "7 +", false, false, stDecimal},
    {"NegativeSecondOperand", "7 + ± 2 =", "5", "7 + | -2 = | 5 T"},
    {"PointStartsFraction", "1.5", "1.5", "", false, false, stDecimal},
    {"PointAfterOperatorStartsZero", "1.5 + .5 =", "2", "1.5 + | 0.5 = | 2 T"},
    {"PointAfterResultStartsNewNumber", "7 + 2 = . 5", "0.5", "7 + | 2 = | 9 T", false, false,
     stDecimal},
    {"SecondPointRefused", "1.2 .", "1.2", "", true, false, stDecimal},
    {"DigitAfterResultStartsNewNumber", "7 + 2 = 5", "5", "7 + | 2 = | 9 T", false, false, stEntry},
    {"NewNumberAfterResultDropsOperation", "7 + 2 = 5 =", "5", "7 + | 2 = | 9 T | 5 = | 5 T"},
    {"Backspace", "123 BS", "12", ""},
    {"BackspaceToZero", "5 BS", "0", "", false, false, stEntry},
    {"BackspaceOverPointReturnsToEntry", "1.5 BS BS", "1", "", false, false, stEntry},
    {"PointAgainAfterBackspace", "1.5 BS BS .", "1.", "", false, false, stDecimal},
    {"BackspaceLeavesMinusSign", "5 ± BS", "-", "", false, false, stEntry},
    {"DigitAfterLoneMinus", "5 ± BS 7 =", "-7", "-7 = | -7 T"},
    {"BackspaceOfLoneMinus", "5 ± BS BS", "0", ""},
    {"BackspaceAfterOperatorRefused", "5 + BS", "5", "5 +", true},
    {"BackspaceAfterResultRefused", "5 + 1 = BS", "6", "5 + | 1 = | 6 T", true},
    {"ExponentTyped", "1 E 5", "1e5", "", false, false, stExponent},
    {"SignFlipsExponent", "1 E 5 ±", "1e-5", ""},
    {"SignFlipsExponentBack", "1 E 5 ± ±", "1e5", ""},
    {"NegativeExponentResult", "1 E 5 ± =", "0.00001", "0.00001 = | 0.00001 T"},
    {"ExponentOfZeroRefused", "0 E", "0", "", true},
    {"ExponentOfZeroFractionRefused", ". E", "0.", "", true},
    {"SecondExponentRefused", "1 E 5 E", "1e5", "", true},
    {"PointInExponentRefused", "1 E 5 .", "1e5", "", true},
    {"ExponentAfterResultRefused", "1 + 1 = E", "2", "1 + | 1 = | 2 T", true},
    {"BackspaceOutOfExponent", "1 E BS .", "1.", "", false, false, stDecimal},
    {"BackspaceOutOfExponentKeepsFraction", "1.5 E BS .", "1.5", "", true, false, stDecimal},
    {"ClearEntryLeavesExponent", "1 E 5 CE", "0", "", false, false, stEntry},
    {"ClearEntryLeavesFraction", "1.5 CE", "0", "", false, false, stEntry},
};
INSTANTIATE_TEST_SUITE_P(Typing, MachineKeys, testing::ValuesIn(kTyping), CaseName);

// CE clears only the entry and writes nothing. C writes a "0 CA" line, resets everything but
// memory, and is refused on an already clear state. Memory keys act on the shown value and write a
// value-and-key line. After an operator, 7 + M+ adds the 7 and leaves + pending, so 2 = still
// gives 9. A digit typed after MR replaces the recalled value but keeps the pending operation: 7 +
// MR 5 = is 7 + 5 = 12.
const KeyCase kClearAndMemory[] = {
    {"ClearEntryWhileTyping", "7 + 5 CE 3 =", "10", "7 + | 3 = | 10 T"},
    {"ClearEntryAfterOperator", "7 + CE =", "7", "7 + | 0 = | 7 T"},
    {"ClearEntryAfterResult", "7 + 2 = CE", "0", "7 + | 2 = | 9 T", false, false, stEntry},
    {"ClearAll", "7 + 5 C", "0", "7 + | 0 CA", false, false, stEntry},
    {"ClearAllAfterResult", "7 + 2 = C", "0", "7 + | 2 = | 9 T | 0 CA"},
    {"ClearAllOnClearStateRefused", "C", "0", "", true},
    {"ClearAllTwiceRefusesSecond", "7 + 5 C C", "0", "7 + | 0 CA", true},
    {"ClearAllKeepsMemory", "3 MS C MR", "3", "3 MS | 0 CA"},
    {"MemoryClearNeverRefused", "MC", "0", "0 MC", false, false, stEntry},
    {"MemoryClear", "5 MS MC MR", "0", "5 MS | 5 MC"},
    {"MemoryClearWhileTypingKeepsNumber", "5 MC 6", "56", "5 MC", false, false, stEntry},
    {"MemoryStore", "5 MS", "5", "5 MS", false, false, stComputed},
    {"MemoryRecallAsOperand", "5 MS 3 + MR =", "8", "5 MS | 3 + | 5 = | 8 T"},
    {"MemoryAdd", "5 M+ 3 M+ MR", "8", "5 M+ | 3 M+"},
    {"MemorySubtract", "10 M- 4 M- MR", "-14", "10 M- | 4 M-"},
    {"MemoryAddOfResult", "7 + 2 = M+ MR", "9", "7 + | 2 = | 9 T | 9 M+", false, false, stComputed},
    {"MemoryKeyKeepsOperatorState", "7 + M+ 2 = MR", "7", "7 + | 7 M+ | 2 = | 9 T"},
    {"MemoryStoreOnResult", "2 + 2 = MS 1 + MR =", "5", "2 + | 2 = | 4 T | 4 MS | 1 + | 4 = | 5 T"},
    {"DigitAfterRecallKeepsPendingOperation", "3 MS C 7 + MR 5 =", "12",
     "3 MS | 0 CA | 7 + | 5 = | 12 T"},
    {"PointAfterRecallDropsPendingOperation", "3 MS C 7 + MR . 5 =", "0.5",
     "3 MS | 0 CA | 7 + | 0.5 = | 0.5 T"},
    {"RecallWhileTypingReplacesNumber", "3 MS 5 MR", "3", "3 MS", false, false, stComputed},
};
INSTANTIATE_TEST_SUITE_P(ClearAndMemory, MachineKeys, testing::ValuesIn(kClearAndMemory), CaseName);

// Entry holds eighteen digits. The minus sign is extra, and the zero of a leading 0. counts as one
// of the eighteen, which leaves seventeen decimals. 1,000,000,000,000,000,000 still prints plainly
// with grouping, while 2e19 and 9.999999998e+19 print in exponent form, as does the tiny 1e-25. An
// exponent digit is refused once the exponent would pass 4932, also after ±.
const KeyCase kLimits[] = {
    {"EighteenDigits", "123456789012345678", "123456789012345678", ""},
    {"NineteenthDigitRefused", "1234567890123456789", "123456789012345678", "", true},
    {"MinusAllowsOneMoreCharacter", "± 123456789012345678", "-123456789012345678", ""},
    {"NineteenthDigitRefusedWithMinus", "± 1234567890123456789", "-123456789012345678", "", true},
    {"SeventeenDecimalsAfterZero", "0.12345678901234567", "0.12345678901234567", ""},
    {"EighteenthDecimalRefused", "0.123456789012345678", "0.12345678901234567", "", true},
    {"LongIntegerResult", "123456789012345678 + 1 =", "123,456,789,012,345,679",
     "123,456,789,012,345,678 + | 1 = | 123,456,789,012,345,679 T"},
    {"LongestPlainResult", "999999999999999999 + 1 =", "1,000,000,000,000,000,000",
     "999,999,999,999,999,999 + | 1 = | 1,000,000,000,000,000,000 T"},
    {"LargeResultInExponentForm", "9999999999 * 9999999999 =", "9.999999998e+19",
     "9,999,999,999 * | 9,999,999,999 = | 9.999999998e+19 T"},
    {"ExponentFormAtTwoE19", "2 E 19 =", "2e+19", "2e+19 = | 2e+19 T"},
    {"TinyResultInExponentForm", "1 E 25 ± =", "1e-25", "1e-25 = | 1e-25 T"},
    {"LargestTypedExponent", "1 E 4932 =", "1e+4932", "1e+4932 = | 1e+4932 T"},
    {"OverflowingExponentDigitRefused", "1 E 4933", "1e493", "", true},
    {"ExponentThatCouldNotBeFlippedRefused", "1 E ± 4933", "1e-493", "", true},
};
INSTANTIATE_TEST_SUITE_P(Limits, MachineKeys, testing::ValuesIn(kLimits), CaseName);

// An error shows its text instead of a number, writes a "0 ERR" line and enters stError. An
// overflow is caught when the chain is evaluated, whether by = or by a following operator. 1/x is
// refused on a zero result but is an error on a typed 0. After M+ overflows, MR still recalls
// 1e+4932. In stError operators and unknown codes are refused and the text is repeated. A digit,
// point, CE, C or MR leaves the error, and only C writes a line.
const KeyCase kErrors[] = {
    {"DivisionByZero", "5 / 0 =", "Division by zero", "5 / | 0 ERR", false, true, stError},
    {"ZeroByZero", "0 / 0 =", "Sqrt undefined for negative", "0 / | 0 ERR", false, true, stError},
    {"Overflow", "1 E 4932 * 10 =", "Result is too large", "1e+4932 * | 0 ERR", false, true},
    {"OverflowOnChainedOperator", "1 E 4932 * 10 +", "Result is too large", "1e+4932 * | 0 ERR",
     false, true},
    {"OverflowAfterOperatorKeepsOperandLine", "1 E 4000 * =", "Result is too large",
     "1e+4000 * | 1e+4000 = | 0 ERR", false, true},
    {"OverflowOnRepeatedEqual", "1 E 3000 * 1 E 1000 = =", "Result is too large",
     "1e+3000 * | 1e+1000 = | 1e+4000 T | 0 ERR", false, true},
    {"SquareRootOfNegative", "4 ± sqrt", "Sqrt undefined for negative", "-4 sqrt | 0 ERR", false,
     true},
    {"ReciprocalOfZero", "0 1/x", "Division by zero", "0 1/x | 0 ERR", false, true},
    {"ReciprocalOfZeroResult", "5 - 5 = 1/x", "0", "5 - | 5 = | 0 T", true},
    {"NegativeBaseFractionalExponent", "2 ± ^ 0.5 =", "Sqrt undefined for negative", "-2 ^ | 0 ERR",
     false, true},
    {"ZeroToNegativePower", "0 ^ 1 ± =", "Division by zero", "0 ^ | 0 ERR", false, true},
    {"PercentOverflow", "1 E 4932 * 1 E 4000 %", "Result is too large", "1e+4932 * | 0 ERR", false,
     true},
    {"MemoryAddOverflow", "1 E 4932 MS M+", "Result is too large", "1e+4932 MS | 0 ERR", false,
     true},
    {"MemoryKeptThroughOverflow", "1 E 4932 MS M+ MR", "1e+4932", "1e+4932 MS | 0 ERR", false,
     false, stComputed},
    {"ErrorRefusesOperatorAndRepeatsText", "5 / 0 = +", "Division by zero", "5 / | 0 ERR", true,
     true, stError},
    {"ErrorRefusesUnknownCode", "5 / 0 = #99", "Division by zero", "5 / | 0 ERR", true, true},
    {"DigitLeavesError", "5 / 0 = 7", "7", "5 / | 0 ERR", false, false, stEntry},
    {"ClearEntryLeavesError", "5 / 0 = CE", "0", "5 / | 0 ERR", false, false, stEntry},
    {"ClearAllLeavesError", "5 / 0 = C", "0", "5 / | 0 ERR | 0 CA", false, false, stEntry},
    {"MemoryRecallLeavesError", "3 MS 5 / 0 = MR", "3", "3 MS | 5 / | 0 ERR", false, false,
     stComputed},
    {"PointLeavesError", "5 / 0 = .", "0.", "5 / | 0 ERR", false, false, stDecimal},
    {"NewCalculationAfterError", "5 / 0 = 2 + 3 =", "5", "5 / | 0 ERR | 2 + | 3 = | 5 T"},
    {"NextErrorWritesItsOwnLine", "5 / 0 = 1 / 0 =", "Division by zero",
     "5 / | 0 ERR | 1 / | 0 ERR", false, true},
};
INSTANTIATE_TEST_SUITE_P(Errors, MachineKeys, testing::ValuesIn(kErrors), CaseName);

// A #n token presses the raw code n. Unknown, no-operation and mark codes are not refused, yet
// they change neither display nor tape, whether typing, after an operator or after a result. Only
// stError refuses the unknown and no-operation codes.
const KeyCase kOtherCodes[] = {
    {"UnknownCodeChangesNothing", "5 #99", "5", "", false, false, stEntry},
    {"NoOperationCodeChangesNothing", "5 #15", "5", ""},
    {"MarkCodesChangeNothing", "5 #41 #42", "5", ""},
    {"UnknownCodeAfterOperatorChangesNothing", "5 + #99", "5", "5 +", false, false, stOperator},
    {"UnknownCodeAfterResultChangesNothing", "5 = #99", "5", "5 = | 5 T", false, false, stResult},
};
INSTANTIATE_TEST_SUITE_P(OtherCodes, MachineKeys, testing::ValuesIn(kOtherCodes), CaseName);

// ---- display modes and locales --------------------------------------------------------

struct ModeCase {
    KeyCase keys;
    int mode;
    bool german = false;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
    return out << c.keys.name;
}

class MachineDisplayModes : public testing::TestWithParam<ModeCase> {};

TEST_P(MachineDisplayModes, ShowsTextAndWritesTape) {
    const ModeCase& c = GetParam();
    CalcRun run(c.german ? GermanLocale() : EnglishLocale(), c.mode);
    run.Type(QString::fromUtf8(c.keys.keys));
    ExpectRun(run, c.keys);
}

// Fixed modes round half up and format every tape operand too: 1/8 = 0.125 shows 0.13 with two
// decimals, 0.125 with three and 0.1250 with four. Rounding touches only the display, so 1/3 * 3
// still ends at 1.00, and -1/1000 rounds to 0.00 with no minus. Text being typed is not formatted,
// and the unknown mode 7 behaves as floating point. German rows type the point key but show a
// comma, and they group thousands with points.
const ModeCase kModes[] = {
    {{"TwoDecimalsRoundsHalfUp", "1 / 8 =", "0.13", "1.00 / | 8.00 = | 0.13 T"}, dmFixed2},
    {{"ThreeDecimals", "1 / 8 =", "0.125", "1.000 / | 8.000 = | 0.125 T"}, dmFixed3},
    {{"FourDecimals", "1 / 8 =", "0.1250", "1.0000 / | 8.0000 = | 0.1250 T"}, dmFixed4},
    {{"Currency", "1 / 8 =", "$0.13", "$1.00 / | $8.00 = | $0.13 T"}, dmCurrency},
    {{"NegativeCurrency", "2 ± / 3 =", "-$0.67", "-$2.00 / | $3.00 = | -$0.67 T"}, dmCurrency},
    {{"CurrencyWithThousands", "1234.567 =", "$1,234.57", "$1,234.57 = | $1,234.57 T"}, dmCurrency},
    {{"TwoDecimalsOfTypedHalf", "1.005 =", "1.01", "1.01 = | 1.01 T"}, dmFixed2},
    {{"FullPrecisionBehindRoundedDisplay", "1 / 3 * 3 =", "1.00",
      "1.00 / | 3.00 * | 3.00 = | 1.00 T"},
     dmFixed2},
    {{"TypedTextIsNotFormatted", "1234.5", "1234.5", ""}, dmFixed2},
    {{"FixedExponentForm", "2 E 19 =", "2.00e+19", "2.00e+19 = | 2.00e+19 T"}, dmFixed2},
    {{"NegativeRoundingToZeroHasNoSign", "1 ± / 1000 =", "0.00", "-1.00 / | 1,000.00 = | 0.00 T"},
     dmFixed2},
    {{"UnknownModeIsFloatingPoint", "1234.5 =", "1,234.5", "1,234.5 = | 1,234.5 T"}, 7},
    {{"GermanTypedSeparator", "1.5", "1,5", ""}, dmFloat, true},
    {{"GermanSum", "1.5 + 2.25 =", "3,75", "1,5 + | 2,25 = | 3,75 T"}, dmFloat, true},
    {{"GermanThousands", "1000 * 1000 =", "1.000.000", "1.000 * | 1.000 = | 1.000.000 T"},
     dmFloat,
     true},
    {{"GermanNegativeCurrency", "1234.5 ± =", "-1.234,50 €", "-1.234,50 € = | -1.234,50 € T"},
     dmCurrency,
     true},
    {{"GermanExponent", "1.5 E 20 =", "1,5e+20", "1,5e+20 = | 1,5e+20 T"}, dmFloat, true},
};
// ModeCase needs its own name function, which reaches through keys for the name.
INSTANTIATE_TEST_SUITE_P(Modes, MachineDisplayModes, testing::ValuesIn(kModes),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.keys.name);
                         });

// ---- tape lines, error text and failures ----------------------------------------------

TEST(MachineTape, LinesRecordKeyPositionAndSnapshot) {
    CalcRun run;
    run.Type(QStringLiteral("7 - 2 ="));
    // 7 - 2 = writes the operator line "7 -", the operand line "2 =" and the result line "5 T".
    ASSERT_EQ(run.tape.Count(), 3);
    // Each line records the key list position of the key before the one that made it.
    EXPECT_EQ(run.tape.Line(0).KeyIndex, 0); // made by "-" at position 1
    EXPECT_EQ(run.tape.Line(1).KeyIndex, 2); // made by "=" at position 3
    // The result line shares index 2 with the operand line because the same = made both.
    EXPECT_EQ(run.tape.Line(2).KeyIndex, 2);
    // The operand line is a snapshot of the state before the key; the result line is
    // marked 41 and state 2.
    EXPECT_EQ(run.tape.Line(1).State, stEntry);
    EXPECT_EQ(run.tape.Line(1).Display, QStringLiteral("2"));
    EXPECT_EQ(run.tape.Line(1).PendingOp, tkSubtract);
    EXPECT_EQ(run.tape.Line(2).LastKey, tkResultMark);
    EXPECT_EQ(run.tape.Line(2).State, stResult);
    // A line's text is its formatted display, a tab, and the symbol of its key.
    EXPECT_EQ(TapeLineText(run.tape.Line(0), run.engine.NumberFormat()), QStringLiteral("7\t-"));
    // Digit keys appear in the key list as their own values.
    EXPECT_EQ(run.keyList, (std::vector<int>{7, tkSubtract, 2, tkEqual}));
}

TEST(MachineTape, LineOfFirstKeyHasIndexMinusOne) {
    CalcRun run;
    // Memory clear writes a line even on a clear state, so the very first key can make one.
    run.Press(tkMemoryClear);
    ASSERT_EQ(run.tape.Count(), 1);
    EXPECT_EQ(run.tape.Line(0).KeyIndex, -1);
}

TEST(MachineTape, RefusedKeysStayOutOfTheKeyList) {
    CalcRun run;
    // C on a clear state and sqrt right after an operator are both refused, and neither is
    // recorded.
    run.Type(QStringLiteral("C 9 + sqrt 1 ="));
    EXPECT_EQ(run.keyList, (std::vector<int>{9, tkAdd, 1, tkEqual}));
}

TEST(MachineTape, SelectNewMakesEachNewLineTheOnlySelected) {
    CalcRun run;
    run.Type(QStringLiteral("7 - 2 ="));
    EXPECT_FALSE(run.tape.IsSelected(0));
    EXPECT_FALSE(run.tape.IsSelected(1));
    EXPECT_TRUE(run.tape.IsSelected(2));
    run.Press(tkAdd, false);
    EXPECT_TRUE(run.tape.IsSelected(2));
    EXPECT_FALSE(run.tape.IsSelected(3));
}

TEST(MachineTape, ErrorLineIsSnapshotOfErrorState) {
    CalcRun run;
    run.Type(QStringLiteral("3 MS 5 / 0 ="));
    // The error line keeps memory 3 as it was. The live state is left with X 0 and no pending
    // operator, while the message sits in FirstErrorText.
    const TCalcState& line = run.tape.Line(run.tape.Count() - 1);
    EXPECT_EQ(line.LastKey, tkErrorMark);
    EXPECT_EQ(line.State, stError);
    EXPECT_EQ(line.Memory, 3);
    EXPECT_EQ(run.engine.FirstErrorText(), QStringLiteral("Division by zero"));
    EXPECT_EQ(run.state.X, 0);
    EXPECT_EQ(run.state.PendingOp, tkNoOperation);
}

TEST(MachineErrors, EveryKeyButDigitsClearsRecallAndPointIsRefused) {
    // The non-digit keys that stError refuses. This includes tkNoOperation, which is accepted
    // outside an error; CE, C, MR and the point are left out because they leave the error.
    const std::vector<int> refusedKeys{
        tkDivide,     tkMultiply,   tkSubtract,    tkAdd,         tkPower,      tkSignChange,
        tkSquareRoot, tkReciprocal, tkMemoryClear, tkMemoryStore, tkMemoryAdd,  tkMemorySubtract,
        tkEqual,      tkExponent,   tkBackspace,   tkPercent,     tkNoOperation};
    for (const int key : refusedKeys) {
        SCOPED_TRACE(key);
        CalcRun run;
        // A fresh run per key reaches the same error with memory 3, so each check starts alike.
        run.Type(QStringLiteral("3 MS 5 / 0 ="));
        const int lines = run.tape.Count();
        run.Press(key);
        EXPECT_TRUE(run.refused);
        EXPECT_TRUE(run.error);
        EXPECT_EQ(run.text, QStringLiteral("Division by zero"));
        EXPECT_EQ(run.tape.Count(), lines);
        EXPECT_EQ(run.state.State, stError);
        EXPECT_EQ(run.state.Memory, 3);
    }
}

TEST(MachineErrors, LeavingTheErrorClearsItsText) {
    CalcRun run;
    run.Type(QStringLiteral("5 / 0 = 7"));
    // The stored error text goes when the error is left, so a later error starts from none.
    EXPECT_TRUE(run.engine.FirstErrorText().isEmpty());
}

TEST(MachineErrors, StateReplacedByWindowStartsWithoutOldErrorText) {
    CalcRun run;
    run.Type(QStringLiteral("5 / 0 ="));
    // A new tape puts a reset state in place while the error was shown.
    run.state.Reset();
    run.tape.Clear();
    run.keyList.clear();
    run.Type(QStringLiteral("1 ± sqrt"));
    // The new error shows its own message, not the leftover division text, and a refused + repeats
    // that new message.
    EXPECT_EQ(run.text, QStringLiteral("Sqrt undefined for negative"));
    EXPECT_EQ(run.Tape(), QStringLiteral("-1 sqrt | 0 ERR"));
    run.Press(tkAdd);
    EXPECT_EQ(run.text, QStringLiteral("Sqrt undefined for negative"));
}

TEST(MachineErrors, OtherFailureLeavesStateAndReachesCaller) {
    CalcRun run;
    run.Type(QStringLiteral("7 - 2"));
    run.state.PendingOp = 99; // a damaged snapshot put in place from outside
    const TCalcState before = run.state;
    try {
        // An unknown pending operator makes = throw ECalcIllegalOperation, and the message names
        // the bad code.
        run.Press(tkEqual);
        FAIL() << "no failure";
    } catch (const ECalcIllegalOperation& failure) {
        EXPECT_EQ(
            failure.message(),
            QStringLiteral("Illegal input (99) to binary operator handler in Machine function."));
    }
    // LastKey already holds the = when the throw happens. Display, X, state and the tape, still
    // just "7 -", are unchanged.
    EXPECT_EQ(run.state.LastKey, tkEqual);
    EXPECT_EQ(run.state.Display, before.Display);
    EXPECT_EQ(run.state.X, before.X);
    EXPECT_EQ(run.state.State, before.State);
    EXPECT_EQ(run.tape.Count(), 1);
}

TEST(MachinePower, WholeExponentOfTwoToTheThirtyFirstCompletes) {
    // Square-and-multiply: 31 squarings, not two billion multiplications.
    CalcRun run;
    run.Type(QStringLiteral("1.0000001 ^ 2147483647 ="));
    EXPECT_FALSE(run.error);
    // The result is compared with std::pow as a ratio within 1e-15, since the two ways of
    // computing can differ in the last bits.
    const long double expected = std::pow(1.0000001L, 2147483647.0L);
    EXPECT_NEAR(static_cast<double>(run.state.X / expected), 1.0, 1e-15);
    // 2 to the power 2^31 - 1 overflows into an error, while 0.5 to the same power quietly comes
    // out as 0.
    run.Type(QStringLiteral("C 2 ^ 2147483647 ="));
    EXPECT_EQ(run.text, QStringLiteral("Result is too large"));
    run.Type(QStringLiteral("C 0.5 ^ 2147483647 ="));
    EXPECT_EQ(run.text, QStringLiteral("0"));
}

TEST(MachineState, ResetStateIsClearAndKeepsMemory) {
    TCalcState state;
    EXPECT_TRUE(state.IsClear());
    EXPECT_EQ(state.Display, QStringLiteral("0"));
    EXPECT_EQ(state.PendingOp, tkNoOperation);
    EXPECT_EQ(state.LastKey, tkNoOperation);
    state.X = 5;
    state.Memory = 7;
    state.State = stComputed;
    EXPECT_FALSE(state.IsClear());
    // Reset makes the state clear again but keeps Memory at 7.
    state.Reset();
    EXPECT_TRUE(state.IsClear());
    EXPECT_EQ(state.Memory, 7);
}

} // namespace
