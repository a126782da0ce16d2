#pragma once

#include "platform/core/Exception.h"

#include <QChar>
#include <QString>

// Raised when a value cannot be formatted or read back as a number.
PAVILO_DECLARE_EXCEPTION(EConvertError, pavilo::Exception)

// Count copies of the character; empty for a count of 0 or less.
QString FillCharString(QChar character, int count);

// Replaces every occurrence of the search text (case-sensitive); the scan starts again from
// the beginning after each replacement, so the result holds no occurrence ("aaaa" with
// "aa" -> "a" gives "a", "abab" with "ab" -> "ba" gives "bbaa"). A replacement that
// contains the search text would never end that way: it gets one pass left to right that
// never scans the inserted text again ("a.b" with "." -> ".." gives "a..b"). Raises
// EConvertError when the text keeps growing without end.
QString ReplaceAllOccurrences(const QString& text, const QString& search,
                              const QString& replacement);

// The text read as an integer (0 when it is not one), with at least the given number of
// digits, padded with leading zeros: "7" and 3 give "007".
QString ZeroPadNumberText(const QString& text, int digits);

// The value rounded to the decimals of the mask ("0.00" keeps two), half away from zero on
// the value's shortest decimal text, as a person reads it: 2.675 gives 2.68, -0.125 gives
// -0.13. Independent of the locale's decimal separator. Raises EConvertError for a value
// that has no decimal text (not a number, infinite) or a mask it does not understand.
double RoundThroughFormat(const QString& mask, double value);
