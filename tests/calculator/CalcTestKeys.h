#pragma once

#include "calculator/CalcEngine.h"

#include <QString>
#include <QStringList>
#include <vector>

// Number conventions for the tests: English ("1,234.5", "-$1.50") and German
// ("1.234,5", "-1,50 €").
CalcLocale EnglishLocale();
CalcLocale GermanLocale();

// Key codes from a readable sequence: blank-separated tokens; digits and "." are typed one
// key per character ("12.5"); "+ - * / ^ =", "±", "sqrt", "1/x", "CE", "C", "MC", "MS",
// "M+", "M-", "MR", "E", "BS", "%", and "#n" for the raw code n.
std::vector<int> KeysFromText(const QString& sequence);

// The calculator as its window drives it: each key goes through Machine with the current
// key list and, unless refused outside the error state, joins the key list.
struct CalcRun {
    explicit CalcRun(const CalcLocale& locale = EnglishLocale(), int displayMode = dmFloat);

    void Press(int key, bool selectNew = true);
    void Type(const QString& sequence);

    // Each line as its number in the display mode and its symbol, joined by " | ".
    QString Tape() const;

    TCalcEngine engine;
    TCalcState state;
    TCalcTapeLines tape;
    std::vector<int> keyList;
    // The outcome of the last key.
    QString text;
    bool refused = false;
    bool error = false;
};
