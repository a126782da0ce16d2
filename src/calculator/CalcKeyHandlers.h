#pragma once

#include "calculator/CalcState.h"
#include "calculator/CalcTape.h"

#include <QString>

// What one key works on: the state before it (Old, of which the tape lines are written)
// and the state it makes (New), plus what it reports back to Machine.
struct CalcKeyStep {
    TCalcState Old;
    TCalcState& New;
    const CalcNumberFormat& Format;
    TCalcTape& Tape;
    int KeyListCount;
    bool SelectNew;
    const QString& FirstErrorText;

    bool Refused = false;
    bool LeftErrorState = false;
    QString ErrorText;
};

// The key handlers of the engine states, one per state.
class CalcKeyHandlers {
public:
    explicit CalcKeyHandlers(CalcKeyStep& step) : s_(step) {}

    // Runs the handler of Old's state.
    void Handle(int key);

private:
    void HandleEntryKey(int key);
    void HandleOperatorKey(int key);
    void HandleResultKey(int key);
    void HandleDecimalKey(int key);
    void HandleComputedKey(int key);
    void HandleErrorKey(int key);
    void HandleExponentKey(int key);
    void HandleClearOrMemoryKey(int key);

    // Runs an arithmetic step; an arithmetic condition is recorded and gives false.
    template <typename Step> bool Guarded(Step step);
    void RecordError(const QString& text);
    void Refuse() { s_.Refused = true; }
    void LineOfOld(long double value);

    CalcKeyStep& s_;
};
