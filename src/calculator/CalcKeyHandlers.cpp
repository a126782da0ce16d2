/*
 * Runs one key through the calculator as a state machine: Handle picks a handler by the kind of
 * the old state, and each handler reads Old, builds the next state in New and writes tape lines
 * through LineOfOld. Arithmetic runs inside Guarded, which turns an arithmetic error into the
 * error state and its text. Refused, ErrorText and LeftErrorState on the step report the outcome
 * to the caller. Several handlers pass most keys on to HandleEntryKey or HandleResultKey and then
 * correct the state kind.
 */
#include "calculator/CalcKeyHandlers.h"

#include "calculator/CalcArithmetic.h"

namespace {

// Assumes the clear and memory key codes lie in one contiguous range from tkClearAll to
// tkMemorySubtract.
bool IsClearOrMemoryKey(int key) {
    return key >= tkClearAll && key <= tkMemorySubtract;
}

// The digit a key starts a number with: its own, or 0 for clear entry.
int StartDigit(int key) {
    // A digit key's code is its digit, so the key itself is returned.
    return key == tkClearEntry ? 0 : key;
}

} // namespace

// Returns false after recording the error; only ECalcArithmeticError is caught, so an illegal
// operation code still propagates.
template <typename Step> bool CalcKeyHandlers::Guarded(Step step) {
    try {
        step();
        return true;
    } catch (const ECalcArithmeticError& condition) {
        RecordError(condition.message());
        return false;
    }
}

// New is reset, so nothing the step computed before the failure survives; the tape is not touched,
// so lines already written stay.
void CalcKeyHandlers::RecordError(const QString& text) {
    s_.ErrorText = text;
    s_.New.Reset();
    s_.New.State = stError;
    s_.New.LastKey = tkErrorMark;
}

void CalcKeyHandlers::LineOfOld(long double value) {
    AddTapeLine(s_.Tape, s_.Old, value, s_.KeyListCount, s_.SelectNew);
}

void CalcKeyHandlers::Handle(int key) {
    switch (s_.Old.State) {
    case stOperator:
        HandleOperatorKey(key);
        break;
    case stResult:
        HandleResultKey(key);
        break;
    case stDecimal:
        HandleDecimalKey(key);
        break;
    case stComputed:
        HandleComputedKey(key);
        break;
    case stError:
        HandleErrorKey(key);
        break;
    case stExponent:
        HandleExponentKey(key);
        break;
    default:
        HandleEntryKey(key);
        break;
    }
}

void CalcKeyHandlers::HandleEntryKey(int key) {
    TCalcState& Old = s_.Old;
    TCalcState& New = s_.New;
    const CalcNumberFormat& format = s_.Format;
    if (IsDigitKey(key)) {
        if (!New.AppendDigit(key, format))
            Refuse();
        return;
    }
    // An operator first completes the pending operation (chained evaluation); with none pending,
    // BinaryOperation returns New.X and the entry passes through. Y keeps the operand just typed,
    // not the result.
    if (IsOperatorKey(key)) {
        Guarded([&] {
            const long double r = BinaryOperation(Old.PendingOp, Old.Y, Old.X, New.X);
            New.SetValue(r, format);
            New.Y = Old.X;
            New.PendingOp = key;
            New.State = stOperator;
            LineOfOld(Old.X);
        });
        return;
    }
    switch (key) {
    case tkSignChange:
        New.ToggleSign(format);
        break;
    case tkSquareRoot:
    case tkReciprocal: {
        long double r = 0;
        // Not Guarded: on failure the operand line must be written before the error line, so the
        // two calls are ordered by hand.
        try {
            r = UnaryOperation(key, Old.X);
        } catch (const ECalcArithmeticError& condition) {
            // The operand stands on the tape before the error line.
            LineOfOld(Old.X);
            RecordError(condition.message());
            break;
        }
        New.SetValue(r, format);
        LineOfOld(Old.X);
        New.State = stComputed;
        break;
    }
    case tkClearEntry:
        New.StartNumber(0);
        break;
    case tkClearAll:
    case tkMemoryClear:
        HandleClearOrMemoryKey(key);
        break;
    // Memory keys here move to the computed state, so the next digit starts a new number instead
    // of extending this one.
    case tkMemoryStore:
        New.Memory = Old.X;
        New.State = stComputed;
        LineOfOld(Old.X);
        break;
    case tkMemoryAdd:
    case tkMemorySubtract:
        Guarded([&] {
            New.Memory =
                BinaryOperation(key == tkMemoryAdd ? tkAdd : tkSubtract, Old.Memory, Old.X, 0);
            New.State = stComputed;
            LineOfOld(Old.X);
        });
        break;
    case tkEqual:
        // Y takes the last operand so that a repeated equals repeats it. Old is retagged as a
        // result state before the second LineOfOld so that r is written as the result line.
        Guarded([&] {
            const long double r = BinaryOperation(Old.PendingOp, Old.Y, Old.X, New.X);
            New.SetValue(r, format);
            New.Y = Old.X;
            New.State = stResult;
            LineOfOld(Old.X);
            Old.LastKey = tkResultMark;
            Old.State = stResult;
            LineOfOld(r);
        });
        break;
    case tkExponent:
        // An exponent needs a non-zero mantissa.
        if (New.X == 0 || !New.AppendExponent(format)) {
            Refuse();
            break;
        }
        New.State = stExponent;
        break;
    case tkBackspace:
        New.Backspace(format);
        break;
    // Percent computes Y × X / 100 and keeps the pending operation: 200 + 15 % shows 30, and =
    // then gives 200 + 30 = 230.
    case tkPercent:
        Guarded([&] {
            const long double r =
                BinaryOperation(tkMultiply, Old.Y, BinaryOperation(tkDivide, Old.X, 100, 0), 0);
            New.SetValue(r, format);
            LineOfOld(Old.X);
            New.State = stComputed;
        });
        break;
    case tkMemoryRecall:
        New.SetValue(New.Memory, format);
        New.State = stComputed;
        break;
    case tkDecimalPoint:
        if (!New.AppendSeparator(format)) {
            Refuse();
            break;
        }
        New.State = stDecimal;
        break;
    default:
        break; // any other code changes nothing
    }
}

void CalcKeyHandlers::HandleOperatorKey(int key) {
    TCalcState& Old = s_.Old;
    TCalcState& New = s_.New;
    const CalcNumberFormat& format = s_.Format;
    if (IsDigitKey(key) || key == tkClearEntry) {
        New.StartNumber(StartDigit(key));
        // Y takes the shown value, which after a chained operator is the running result: in 2 + 3
        // × 4, Y becomes 5 when the 4 is typed.
        New.Y = Old.X;
        New.State = stEntry;
        return;
    }
    if (IsOperatorKey(key)) {
        // A second operator replaces the first, on the tape too.
        New.PendingOp = key;
        s_.Tape.ReplaceLastTapeOperator(key);
        return;
    }
    if (IsClearOrMemoryKey(key)) {
        HandleClearOrMemoryKey(key);
        return;
    }
    switch (key) {
    case tkSignChange:
        New.StartNumber(0);
        New.ToggleSign(format);
        New.Y = Old.X;
        New.State = stDecimal;
        break;
    case tkSquareRoot:
    case tkReciprocal:
    case tkExponent:
    case tkBackspace:
    case tkPercent:
        Refuse();
        break;
    case tkEqual:
        // The shown value goes to the tape before the calculation, so it stays there even if the
        // calculation fails.
        LineOfOld(Old.X);
        Guarded([&] {
            // Operands run X first, Y second: with nothing pending before 10, 10 − 4 − = gives 6 −
            // 4 = 2.
            const long double r = BinaryOperation(Old.PendingOp, Old.X, Old.Y, New.X);
            New.SetValue(r, format);
            New.State = stResult;
            Old.LastKey = tkResultMark;
            Old.State = stResult;
            LineOfOld(r);
        });
        break;
    case tkMemoryRecall:
        New.SetValue(New.Memory, format);
        New.Y = Old.X;
        New.State = stComputed;
        break;
    case tkDecimalPoint:
        New.StartNumber(0);
        New.AppendSeparator(format);
        New.Y = Old.X;
        New.State = stDecimal;
        break;
    default:
        break;
    }
}

void CalcKeyHandlers::HandleResultKey(int key) {
    TCalcState& Old = s_.Old;
    TCalcState& New = s_.New;
    const CalcNumberFormat& format = s_.Format;
    // A digit after a result starts a fresh calculation: the old operand and pending operation are
    // dropped.
    if (IsDigitKey(key) || key == tkClearEntry) {
        New.StartNumber(StartDigit(key));
        New.Y = 0;
        New.PendingOp = tkNoOperation;
        New.State = stEntry;
        return;
    }
    if (IsOperatorKey(key)) {
        New.Y = Old.X;
        New.PendingOp = key;
        New.State = stOperator;
        LineOfOld(Old.X);
        return;
    }
    if (IsClearOrMemoryKey(key)) {
        HandleClearOrMemoryKey(key);
        return;
    }
    switch (key) {
    case tkSignChange:
    case tkSquareRoot:
    case tkReciprocal:
        if (New.X == 0) {
            Refuse();
            break;
        }
        New.Y = 0;
        New.PendingOp = tkNoOperation;
        LineOfOld(Old.X);
        Guarded([&] {
            New.SetValue(UnaryOperation(key, New.X), format);
            New.State = stComputed;
        });
        break;
    case tkEqual:
        Guarded([&] {
            // Repeated equals reapplies the last operand to the result: 2 + 3 = gives 5, and a
            // second = gives 5 + 3 = 8.
            const long double r = BinaryOperation(Old.PendingOp, Old.X, Old.Y, New.X);
            New.SetValue(r, format);
            LineOfOld(Old.Y);
            Old.LastKey = tkResultMark;
            Old.State = stResult;
            LineOfOld(r);
        });
        break;
    case tkExponent:
    case tkBackspace:
    case tkPercent:
        Refuse();
        break;
    case tkMemoryRecall:
        New.SetValue(New.Memory, format);
        New.Y = 0;
        New.PendingOp = tkNoOperation;
        New.State = stComputed;
        break;
    case tkDecimalPoint:
        New.StartNumber(0);
        New.AppendSeparator(format);
        New.Y = 0;
        New.PendingOp = tkNoOperation;
        New.State = stDecimal;
        break;
    default:
        break;
    }
}

void CalcKeyHandlers::HandleDecimalKey(int key) {
    if (key == tkDecimalPoint) {
        Refuse();
        return;
    }
    HandleEntryKey(key);
    TCalcState& New = s_.New;
    // If a backspace removed the separator, the entry state returns so that a separator may be
    // typed again.
    if (New.State == stDecimal && !New.Display.contains(s_.Format.Locale.DecimalSeparator))
        New.State = stEntry;
}

void CalcKeyHandlers::HandleComputedKey(int key) {
    TCalcState& Old = s_.Old;
    TCalcState& New = s_.New;
    const CalcNumberFormat& format = s_.Format;
    if (IsDigitKey(key) || key == tkClearEntry) {
        New.StartNumber(StartDigit(key)); // the pending operation stays
        New.State = stEntry;
        return;
    }
    switch (key) {
    case tkSignChange:
        if (New.X == 0) {
            Refuse();
            break;
        }
        // Sign change on a computed value counts as a calculation of its own, with the old value
        // on the tape.
        New.SetValue(-Old.X, format);
        LineOfOld(Old.X);
        New.State = stComputed;
        break;
    case tkExponent:
    case tkBackspace:
        Refuse();
        break;
    case tkDecimalPoint:
        // A new fraction drops the pending operation, unlike a digit.
        New.StartNumber(0);
        New.AppendSeparator(format);
        New.Y = 0;
        New.PendingOp = tkNoOperation;
        New.State = stDecimal;
        break;
    default:
        // Operators, equals, percent, unary and memory keys behave as during entry.
        HandleEntryKey(key);
        break;
    }
}

void CalcKeyHandlers::HandleErrorKey(int key) {
    // Only keys that begin a new number or clear can leave the error state; they are handled as
    // after a result.
    const bool leaves = IsDigitKey(key) || key == tkClearEntry || key == tkClearAll ||
                        key == tkMemoryRecall || key == tkDecimalPoint;
    if (!leaves) {
        // The error stays; its text is shown again without a new tape line.
        Refuse();
        s_.ErrorText = s_.FirstErrorText;
        return;
    }
    HandleResultKey(key);
    // Set only when the key was accepted, so the caller drops the error text only when the key
    // took effect.
    if (!s_.Refused)
        s_.LeftErrorState = true;
}

void CalcKeyHandlers::HandleExponentKey(int key) {
    if (key == tkExponent || key == tkDecimalPoint) {
        Refuse();
        return;
    }
    HandleEntryKey(key);
    TCalcState& New = s_.New;
    if (New.State == stExponent && !New.Display.contains(QLatin1Char('e'))) {
        // Back to the mantissa: to the fraction when it has a separator, so that a second
        // separator can never be typed.
        New.State = New.Display.contains(s_.Format.Locale.DecimalSeparator) ? stDecimal : stEntry;
    }
}

void CalcKeyHandlers::HandleClearOrMemoryKey(int key) {
    TCalcState& Old = s_.Old;
    TCalcState& New = s_.New;
    // Clearing an already clear state is refused; memory clear is always accepted.
    if (New.IsClear() && key != tkMemoryClear) {
        Refuse();
        return;
    }
    switch (key) {
    case tkClearAll:
        // Clear all writes a 0 line marked as a result, since Old is retagged before LineOfOld.
        New.Reset();
        Old.State = stResult;
        LineOfOld(0);
        return;
    case tkMemoryClear:
        New.Memory = 0;
        break;
    // In this path memory keys leave the state kind unchanged, unlike their entry-state versions.
    case tkMemoryStore:
        New.Memory = Old.X;
        break;
    case tkMemoryAdd:
    case tkMemorySubtract: {
        const bool done = Guarded([&] {
            New.Memory =
                BinaryOperation(key == tkMemoryAdd ? tkAdd : tkSubtract, Old.Memory, Old.X, 0);
        });
        // A failed memory add or subtract writes no operand line; the error is already recorded.
        if (!done)
            return;
        break;
    }
    default:
        return;
    }
    // Memory clear, store, add and subtract each end with a line for the shown value.
    LineOfOld(Old.X);
}
