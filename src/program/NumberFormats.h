#pragma once

#include <QString>

// The locale's decimal character, the measure system and the picture masks of the number
// boxes, filled by the start-up module.
extern QString DecimalCharacter;
extern QString BaseMeasure; // "Metric" or "US"

// Picture masks of the number boxes: '#' a digit, [..] optional, ';' makes the next
// character a literal.
extern QString MaskDecimal3x2;
extern QString MaskDecimal3x3;
extern QString MaskDecimal7x2;
extern QString MaskDecimal7x4;
extern QString MaskInteger9;
