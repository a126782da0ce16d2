/*
 * Implements the in-memory tape and the helper that stamps a state snapshot into a new tape line.
 * lines_ and selected_ grow and clear together, so every line index has a selection flag.
 */
#include "calculator/CalcTape.h"

#include <algorithm>

QString TapeLineText(const TCalcState& line, const CalcNumberFormat& format) {
    return FormatCalcNumber(format, line.LineValue) + QLatin1Char('\t') + TapeSymbol(line.LastKey);
}

void TCalcTapeLines::AddTapeLine(const TCalcState& line, bool selectNew) {
    // Earlier selections are cleared only for a selected new line; an unselected line keeps the
    // earlier selection.
    if (selectNew)
        std::fill(selected_.begin(), selected_.end(), false);
    lines_.push_back(line);
    selected_.push_back(selectNew);
}

void TCalcTapeLines::ReplaceLastTapeOperator(int key) {
    if (!lines_.empty() && TakesReplacedOperator(lines_.back().LastKey))
        lines_.back().LastKey = key;
}

void TCalcTapeLines::Clear() {
    lines_.clear();
    selected_.clear();
}

void AddTapeLine(TCalcTape& tape, const TCalcState& state, long double value, int keyListCount,
                 bool selectNew) {
    TCalcState line = state;
    line.LineValue = value;
    // With keyListCount 0, KeyIndex becomes -1.
    line.KeyIndex = keyListCount - 1;
    tape.AddTapeLine(line, selectNew);
}
