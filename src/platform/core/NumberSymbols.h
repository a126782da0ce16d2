#pragma once

#include <QChar>

namespace pavilo {

// The marks the desktop writes a number with. Every figure a person reads, on a screen or on
// paper, is written with these, so a figure reads the same on both.
struct NumberSymbols {
    QChar decimalPoint;
    QChar groupSeparator; // between the groups of three digits of the whole part
};

// The default locale's marks: the program leaves the desktop's own locale there, so these are
// the marks the start-up reads (its DecimalCharacter is this decimal point).
NumberSymbols DesktopNumberSymbols();

} // namespace pavilo
