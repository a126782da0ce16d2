#include "calculator/CalcState.h"

#include "calculator/CalcNumberText.h"

namespace {

// Typed characters allowed before a digit is refused; 18 is the display's precision.
int DigitLimit(const QString& display, QChar decimalSeparator) {
    int limit = 18;
    if (display.contains(decimalSeparator))
        limit += 1;
    if (display.startsWith(QLatin1Char('-')))
        limit += 1;
    if (display.contains(QLatin1String("e-")))
        limit += 1;
    if (display.contains(QLatin1Char('e')))
        limit += 5;
    return limit;
}

// The typed text with its exponent's sign flipped, so that a digit is taken only when
// the sign key can still flip the exponent afterwards without overflowing.
QString WithFlippedExponentSign(QString text) {
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e < 0)
        return text;
    text.replace(e, 1, QStringLiteral("e-"));
    text.replace(QLatin1String("e--"), QLatin1String("e"));
    return text;
}

// A lone minus sign is a negative number being typed; its value is 0.
std::optional<long double> TypedValue(const QString& text, QChar decimalSeparator) {
    if (text == QLatin1String("-"))
        return -0.0L;
    return TextToCalcNumber(text, decimalSeparator);
}

} // namespace

void TCalcState::Reset() {
    Display = QStringLiteral("0");
    X = 0;
    Y = 0;
    LineValue = 0;
    PendingOp = tkNoOperation;
    LastKey = tkNoOperation;
    State = stEntry;
}

bool TCalcState::IsClear() const {
    return LineValue == 0 && X == 0 && Y == 0 && Display == QLatin1String("0") &&
           PendingOp == tkNoOperation && State == stEntry;
}

void TCalcState::SetValue(long double value, const CalcNumberFormat& format) {
    X = value;
    Display = FormatCalcNumber(format, value);
}

void TCalcState::StartNumber(int digit) {
    Display = QString::number(digit);
    X = digit;
}

bool TCalcState::TakeTypedText(const QString& text, const CalcNumberFormat& format) {
    const std::optional<long double> value = TypedValue(text, format.Locale.DecimalSeparator);
    if (!value)
        return false;
    Display = text;
    X = *value;
    return true;
}

bool TCalcState::AppendDigit(int digit, const CalcNumberFormat& format) {
    const QChar separator = format.Locale.DecimalSeparator;
    // A leading zero is replaced, also behind a minus sign.
    QString base = Display;
    if (base == QLatin1String("0"))
        base.clear();
    else if (base == QLatin1String("-0"))
        base = QStringLiteral("-");
    if (!base.isEmpty() && base.size() == DigitLimit(base, separator))
        return false;
    const QString text = base + QString::number(digit);
    if (!TextToCalcNumber(WithFlippedExponentSign(text), separator) ||
        !TextToCalcNumber(text, separator))
        return false;
    return TakeTypedText(text, format);
}

bool TCalcState::AppendSeparator(const CalcNumberFormat& format) {
    if (Display.contains(format.Locale.DecimalSeparator))
        return false;
    return TakeTypedText(Display + format.Locale.DecimalSeparator, format);
}

bool TCalcState::AppendExponent(const CalcNumberFormat& format) {
    if (Display.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return false;
    return TakeTypedText(Display + QLatin1Char('e'), format);
}

void TCalcState::ToggleSign(const CalcNumberFormat& format) {
    QString text = Display;
    if (text.contains(QLatin1String("e-")))
        text.replace(QLatin1String("e-"), QLatin1String("e"));
    else if (text.contains(QLatin1Char('e')))
        text.replace(QLatin1Char('e'), QLatin1String("e-"));
    else if (text.contains(QLatin1Char('-')))
        text.remove(QLatin1Char('-'));
    else
        text.prepend(QLatin1Char('-'));
    if (text.isEmpty())
        text = QStringLiteral("0");
    // "-0" is a negative number being typed: it shows as a lone minus sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("-");
    TakeTypedText(text, format);
}

void TCalcState::Backspace(const CalcNumberFormat& format) {
    const QString text = Display.size() > 1 ? Display.chopped(1) : QStringLiteral("0");
    if (!TakeTypedText(text, format))
        TakeTypedText(QStringLiteral("0"), format);
}
