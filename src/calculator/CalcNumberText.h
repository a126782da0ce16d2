#pragma once

#include <QChar>
#include <QString>
#include <optional>

// Reads a number as the calculator types it: an optional sign, digits with the given
// decimal separator, and an optional exponent "e" or "E" with an optional sign, whose
// digits may be missing (then the exponent is 0, so "5e" and "5e-" read as 5). A text
// without a digit or a separator before the exponent does not convert, nor does any
// other character, blanks and thousands separators included. A number beyond the range
// of long double does not convert; one too small for it reads as its nearest value
// (possibly 0).
std::optional<long double> TextToCalcNumber(const QString& text, QChar decimalSeparator);
