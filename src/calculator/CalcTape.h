#pragma once

#include "calculator/CalcState.h"

#include <QString>
#include <vector>

// The paper tape as the engine sees it. The tape window implements it; each line owns a
// snapshot of the calculator state whose LineValue is the printed number and whose
// LastKey gives the printed symbol.
class TCalcTape {
public:
    virtual ~TCalcTape() = default;

    // Appends a line owning a copy of `line`; with `selectNew` it becomes the only
    // selected line.
    virtual void AddTapeLine(const TCalcState& line, bool selectNew) = 0;
    // When the tape has lines and the last was made by an operator or "no operation"
    // (TakesReplacedOperator), its LastKey becomes `key` and it is redrawn.
    virtual void ReplaceLastTapeOperator(int key) = 0;

    static bool TakesReplacedOperator(int lastKey) {
        return IsOperatorKey(lastKey) || lastKey == tkNoOperation;
    }
};

// A tape line as text: its number in the display mode, a tab and its symbol.
QString TapeLineText(const TCalcState& line, const CalcNumberFormat& format);

// A tape held in memory: the lines and their selection, for callers without a window.
class TCalcTapeLines : public TCalcTape {
public:
    void AddTapeLine(const TCalcState& line, bool selectNew) override;
    void ReplaceLastTapeOperator(int key) override;

    int Count() const { return static_cast<int>(lines_.size()); }
    const TCalcState& Line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
    bool IsSelected(int index) const { return selected_.at(static_cast<std::size_t>(index)); }
    void Clear();

private:
    std::vector<TCalcState> lines_;
    std::vector<bool> selected_;
};

// Appends a line owning a copy of `state` with LineValue := `value` and KeyIndex := the
// position of the last key accepted so far (`keyListCount` - 1).
void AddTapeLine(TCalcTape& tape, const TCalcState& state, long double value, int keyListCount,
                 bool selectNew);
