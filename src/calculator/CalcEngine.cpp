#include "calculator/CalcEngine.h"

#include "calculator/CalcKeyHandlers.h"

TCalcEngine::TCalcEngine(const CalcLocale& locale, int displayMode) {
    format_.Locale = locale;
    format_.Mode = displayMode;
}

QString TCalcEngine::FormatDisplayNumber(long double value) const {
    return FormatCalcNumber(format_, value);
}

QString TCalcEngine::Machine(int key, TCalcState& state, bool& refused, bool& error,
                             TCalcTape& tape, int keyListCount, bool selectNew) {
    // The error text belongs to the error being shown; a state put in place by the window
    // (new tape, undo) is not showing it any more.
    if (state.State != stError)
        firstErrorText_.clear();
    state.LastKey = key;

    TCalcState next = state;
    CalcKeyStep step{state,           next,  format_, tape, keyListCount, selectNew,
                     firstErrorText_, false, false,   {}};
    CalcKeyHandlers(step).Handle(key);
    state = next;

    if (step.Refused)
        refused = true;
    if (step.LeftErrorState)
        firstErrorText_.clear();
    if (step.ErrorText.isEmpty())
        return state.Display;
    error = true;
    if (firstErrorText_.isEmpty()) {
        AddTapeLine(tape, state, 0, keyListCount, selectNew);
        firstErrorText_ = step.ErrorText;
    }
    return step.ErrorText;
}
