#pragma once

#include <QByteArray>

// The conversion table built into the program ("CONVRTTAB"): tab-separated text with CR LF
// line ends, two heading lines, then category, from-unit, to-unit and factor per line.
QByteArray ConvertTableResource();
