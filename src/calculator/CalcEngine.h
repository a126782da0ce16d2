#pragma once

#include "calculator/CalcLocale.h"
#include "calculator/CalcState.h"
#include "calculator/CalcTape.h"
#include "calculator/FormatCalcNumber.h"

#include <QString>

// The tape calculator's key machine: takes one key code at a time, changes the live
// state, writes the tape lines and returns the text to show. It holds the number format
// it shows (locale and display mode) and the text of the error being shown. Keys from
// the keypad, the keyboard, pastes, tape files and replays all come through Machine, so a
// tape is rebuilt by feeding the same keys again.
class TCalcEngine {
public:
    explicit TCalcEngine(const CalcLocale& locale = CalcLocale(), int displayMode = dmFloat);

    const CalcNumberFormat& NumberFormat() const { return format_; }
    int DisplayMode() const { return format_.Mode; }
    void SetDisplayMode(int mode) { format_.Mode = mode; }
    // FormatCalcNumber in the current display mode.
    QString FormatDisplayNumber(long double value) const;

    // The text of the error being shown; empty otherwise.
    const QString& FirstErrorText() const { return firstErrorText_; }
    // For a tape truncated by an edit.
    void ClearFirstErrorText() { firstErrorText_.clear(); }

    // Processes `key` on `state`. `refused` is set when the key is refused and `error`
    // when the returned text is an error text (the caller clears both before the call).
    // `keyListCount` is the number of keys accepted so far; each line this key writes
    // records its count - 1 and, with `selectNew`, becomes the only selected line.
    // An arithmetic condition becomes the error state, its text and one "ERR" line; any
    // other failure leaves the state as it was (but for LastKey) and is thrown.
    QString Machine(int key, TCalcState& state, bool& refused, bool& error, TCalcTape& tape,
                    int keyListCount, bool selectNew);

private:
    CalcNumberFormat format_;
    QString firstErrorText_;
};
