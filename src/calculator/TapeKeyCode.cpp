/*
 * Maps a key code to the symbol printed beside the tape line it makes. Digits, the decimal point,
 * the exponent, backspace, no-operation and any unknown code all give an empty string.
 */
#include "calculator/TapeKeyCode.h"

QString TapeSymbol(int key) {
    switch (key) {
    case tkDivide:
        return QStringLiteral("/");
    case tkMultiply:
        return QStringLiteral("*");
    case tkSubtract:
        return QStringLiteral("-");
    case tkAdd:
        return QStringLiteral("+");
    case tkPower:
        return QStringLiteral("^");
    case tkSignChange:
        return QStringLiteral("±");
    case tkSquareRoot:
        return QStringLiteral("sqrt");
    case tkReciprocal:
        return QStringLiteral("1/x");
    case tkClearEntry:
        return QStringLiteral("C");
    case tkClearAll:
        return QStringLiteral("CA");
    case tkMemoryClear:
        return QStringLiteral("MC");
    case tkMemoryStore:
        return QStringLiteral("MS");
    case tkMemoryAdd:
        return QStringLiteral("M+");
    case tkMemorySubtract:
        return QStringLiteral("M-");
    case tkEqual:
        return QStringLiteral("=");
    case tkResultMark:
        return QStringLiteral("T");
    case tkErrorMark:
        return QStringLiteral("ERR");
    case tkPercent:
        return QStringLiteral("%");
    case tkMemoryRecall:
        return QStringLiteral("MR");
    default:
        return QString();
    }
}
