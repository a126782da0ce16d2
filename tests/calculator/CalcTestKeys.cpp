/*
 * Test helpers shared by the calculator tests: two fixed locales, a parser that turns readable key
 * sequences into key codes, and CalcRun, which feeds keys to the engine the way the window does.
 * Type parses a sequence and passes each key to Press, which calls Machine with the shared state,
 * tape and key count and then adds the key to keyList. Tape reads the lines Press built and
 * formats them through the same engine.
 */
#include "CalcTestKeys.h"

#include <QHash>
#include <stdexcept>

// Fixed values, so results never depend on the system locale.
CalcLocale EnglishLocale() {
    CalcLocale locale;
    locale.DecimalSeparator = QLatin1Char('.');
    locale.ThousandSeparator = QStringLiteral(",");
    locale.CurrencySymbol = QStringLiteral("$");
    locale.CurrencyFormat = 0;
    locale.NegativeCurrencyFormat = 1;
    return locale;
}

CalcLocale GermanLocale() {
    CalcLocale locale;
    locale.DecimalSeparator = QLatin1Char(',');
    locale.ThousandSeparator = QStringLiteral(".");
    locale.CurrencySymbol = QStringLiteral("€");
    locale.CurrencyFormat = 3;
    locale.NegativeCurrencyFormat = 8;
    return locale;
}

std::vector<int> KeysFromText(const QString& sequence) {
    // Named tokens are checked first, so "C", "CE", "E" and "MC" are keys, not letters; e.g.
    // "12.5" gives 1, 2, the decimal point, 5.
    static const QHash<QString, int> named{
        {QStringLiteral("/"), tkDivide},        {QStringLiteral("*"), tkMultiply},
        {QStringLiteral("-"), tkSubtract},      {QStringLiteral("+"), tkAdd},
        {QStringLiteral("^"), tkPower},         {QStringLiteral("±"), tkSignChange},
        {QStringLiteral("sqrt"), tkSquareRoot}, {QStringLiteral("1/x"), tkReciprocal},
        {QStringLiteral("CE"), tkClearEntry},   {QStringLiteral("C"), tkClearAll},
        {QStringLiteral("MC"), tkMemoryClear},  {QStringLiteral("MS"), tkMemoryStore},
        {QStringLiteral("M+"), tkMemoryAdd},    {QStringLiteral("M-"), tkMemorySubtract},
        {QStringLiteral("="), tkEqual},         {QStringLiteral("E"), tkExponent},
        {QStringLiteral("BS"), tkBackspace},    {QStringLiteral("%"), tkPercent},
        {QStringLiteral("MR"), tkMemoryRecall},
    };
    std::vector<int> keys;
    for (const QString& token : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (named.contains(token)) {
            keys.push_back(named.value(token));
        } else if (token.startsWith(QLatin1Char('#'))) {
            // toInt gives 0 for a bad number, so "#x" pushes key 0.
            keys.push_back(token.mid(1).toInt());
        } else {
            for (const QChar c : token) {
                if (c == QLatin1Char('.'))
                    keys.push_back(tkDecimalPoint);
                else if (c.isDigit())
                    keys.push_back(c.digitValue());
                else
                    throw std::invalid_argument("unknown key token: " + token.toStdString());
            }
        }
    }
    return keys;
}

CalcRun::CalcRun(const CalcLocale& locale, int displayMode) : engine(locale, displayMode) {}

void CalcRun::Press(int key, bool selectNew) {
    // Reset so the flags describe only this key.
    refused = false;
    error = false;
    // The count passed is the number of keys before this one is added.
    text = engine.Machine(key, state, refused, error, tape, static_cast<int>(keyList.size()),
                          selectNew);
    // A refused key stays out of the list, except in the error state, where it is still recorded.
    if (!refused || state.State == stError)
        keyList.push_back(key);
}

void CalcRun::Type(const QString& sequence) {
    for (const int key : KeysFromText(sequence))
        Press(key);
}

QString CalcRun::Tape() const {
    QStringList lines;
    for (int i = 0; i < tape.Count(); ++i) {
        const TCalcState& line = tape.Line(i);
        // Each line is formatted as the display would show it; a key with no symbol leaves the
        // number alone.
        QString text = engine.FormatDisplayNumber(line.LineValue);
        const QString symbol = TapeSymbol(line.LastKey);
        if (!symbol.isEmpty())
            text += QLatin1Char(' ') + symbol;
        lines << text;
    }
    return lines.join(QStringLiteral(" | "));
}
