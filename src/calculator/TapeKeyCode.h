#pragma once

#include <QString>

// One byte per calculator key; the same codes are stored in tape files and in the
// calculator's private clipboard data, so their values never change.
enum TapeKeyCode : int {
    tkDigit0 = 0,
    tkDigit9 = 9,
    tkDivide = 10,
    tkMultiply = 11,
    tkSubtract = 12,
    tkAdd = 13,
    tkPower = 14,
    tkNoOperation = 15,
    tkSignChange = 20,
    tkSquareRoot = 21,
    tkReciprocal = 22,
    tkClearEntry = 30,
    tkClearAll = 31,
    tkMemoryClear = 32,
    tkMemoryStore = 33,
    tkMemoryAdd = 34,
    tkMemorySubtract = 35,
    tkEqual = 40,
    tkResultMark = 41,
    tkErrorMark = 42,
    tkExponent = 43,
    tkBackspace = 50,
    tkPercent = 51,
    tkMemoryRecall = 52,
    tkDecimalPoint = 53,
};

inline bool IsDigitKey(int key) {
    return key >= tkDigit0 && key <= tkDigit9;
}
// The two-operand operators: divide, multiply, subtract, add, power.
inline bool IsOperatorKey(int key) {
    return key >= tkDivide && key <= tkPower;
}

// The symbol printed beside a tape line made by `key`; empty for keys without one.
QString TapeSymbol(int key);
