#pragma once

#include "calculator/FormatCalcNumber.h"
#include "calculator/TapeKeyCode.h"

#include <QString>

// The engine states (TCalcState::State).
enum CalcEngineState : int {
    stEntry = 0,    // typing the integer part of a number (also the state after reset)
    stOperator = 1, // a two-operand operator was pressed; waiting for the second number
    stResult = 2,   // a result of "=" is shown
    stDecimal = 3,  // typing after the decimal separator
    stComputed = 4, // a value made by a unary key, percent or memory recall is shown
    stError = 5,    // an error is shown
    stExponent = 6, // typing the exponent after E
};

// One calculator state: the live state, the saved copy for undo and the snapshot that
// each tape line owns. A plain value: copying it copies every field.
class TCalcState {
public:
    QString Display = QStringLiteral("0"); // typed text while entering, else the formatted X
    long double X = 0;                     // current value
    long double Y = 0;                     // kept operand, or the last operand for a repeated =
    int State = stEntry;
    int PendingOp = tkNoOperation; // 10-14, or 15 for none
    int LastKey = tkNoOperation;   // on a tape line: the key that made it (41 result, 42 error)
    int KeyIndex = -1;             // tape lines: key list position of the previous key
    long double LineValue = 0;     // tape lines: the number printed on the line
    long double Memory = 0;

    // Display "0"; X, Y and LineValue 0; no pending operation; state 0. Memory stays.
    void Reset();
    void Assign(const TCalcState& other) { *this = other; }
    bool IsClear() const;

    // X := value, Display := its text in the current display mode.
    void SetValue(long double value, const CalcNumberFormat& format);
    // Display := the digit, X := its value.
    void StartNumber(int digit);
    // Appends a digit to the typed text; false (nothing changed) when the text is at its
    // length limit or would no longer convert, also with its exponent sign flipped.
    bool AppendDigit(int digit, const CalcNumberFormat& format);
    // Appends the decimal separator; false when the text holds one already.
    bool AppendSeparator(const CalcNumberFormat& format);
    // Appends "e"; false when the text holds one already.
    bool AppendExponent(const CalcNumberFormat& format);
    // Flips the exponent's sign while an exponent is typed, else the number's sign.
    void ToggleSign(const CalcNumberFormat& format);
    // Removes the last typed character; a lone minus sign stays as a negative number
    // being typed, worth 0.
    void Backspace(const CalcNumberFormat& format);

private:
    // Takes a new typed text when it converts; false leaves the state unchanged.
    bool TakeTypedText(const QString& text, const CalcNumberFormat& format);
};
