#pragma once

#include "platform/dataset/FieldType.h"

#include <QChar>
#include <QString>
#include <QVariant>

// Conversions between the value kinds of fields (see FieldType.h for how each kind is held).
namespace pavilo::data::values {

// Converts any value to the representation of `type`; a null stays null, an empty text
// becomes null for every kind but Memo. Raises DataSetError naming `fieldName` when the
// value cannot be read as that kind.
QVariant convert(const QVariant& value, FieldType type, const QString& fieldName);

// The plain text of a value (what a field's AsString gives): numbers without grouping and
// with `decimalPoint`, dates as "yyyy-MM-dd", times as "hh:mm:ss" (".zzz" when needed),
// date-times as both (the time left out at midnight), booleans "True"/"False".
QString toText(const QVariant& value, FieldType type, QChar decimalPoint = QLatin1Char('.'));

// Typed text read as the exact decimal it shows, with at most `decimals` (0 to 4) digits after
// the point, trailing zeros aside: a currency value, or a null value for empty text. Throws
// naming the field for anything else; never goes through a double.
QVariant exactDecimal(const QString& text, int decimals, const QString& fieldName);
// The refusal of typed text that has more than `decimals` digits after the point.
[[noreturn]] void refuseDecimals(const QString& text, int decimals, const QString& fieldName);

// Orders two values of one kind; a null sorts before everything. Text compares ordinal,
// or without regard to case when asked.
int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive = false);
bool equal(const QVariant& a, const QVariant& b, FieldType type);

// Typed text as exact decimal text (see normalizeDecimal), with "." or the locale's decimal
// point; empty when it is no decimal number.
QString decimalTextOf(const QString& text);

// Exact decimal text: optional "-", digits, optional "." and digits; leading "+", leading and
// trailing zeros removed ("-0012.3400" -> "-12.34"). Empty when `text` is no decimal number.
QString normalizeDecimal(QStringView text);

// A number as the desktop writes it for a person to read in a message: the default locale's
// group separator before each group of three digits of the whole part and its decimal point
// ("-99,999,999,999.99"; under de_DE "-99.999.999.999,99"), the decimals of the exact decimal
// text given (see normalizeDecimal). Text that is no decimal number comes back as it is.
QString desktopNumberText(QStringView decimalText);

// How a number shown with fewer decimals than it has is rounded at a tie.
enum class Rounding {
    HalfAwayFromZero, // the class library's FormatFloat
    HalfToEven,       // the money rule: what the screens and receipts show of a stored amount
};

// Rounds the digits of an unsigned decimal number ("12" and "345" for 12.345) to at most
// `decimals` decimal digits, a half as `rounding` says; a carry may lengthen the integer digits.
// Fewer decimal digits stay as they are.
void roundDecimalDigits(QString& intDigits, QString& fracDigits, int decimals, Rounding rounding);

// Formats a number with a picture of "0" (digit), "#" (optional digit), "." (decimal point),
// "," (thousands separator) and literal text in quotes, as the class library's FormatFloat:
// "0.00##" shows 1.5 as "1.50". Rounds halves away from zero on the decimal digits, or to the
// even neighbour when asked. A second section (after ";") writes negative numbers, a third 0;
// a negative number that rounds to 0 shows as 0, without its sign or the negative section.
QString formatFloat(const QString& picture, const QString& decimalText, QChar decimalPoint,
                    QChar thousandsSeparator = QLatin1Char(','),
                    Rounding rounding = Rounding::HalfAwayFromZero);
// The decimals a picture as formatFloat reads it shows (those of its first section, required and
// optional).
int pictureDecimals(const QString& picture);
// The decimal text of a double with up to 15 significant digits ("0.1", "1234.5").
QString doubleToDecimalText(double value);

} // namespace pavilo::data::values
