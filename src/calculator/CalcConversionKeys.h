#pragma once

#include "calculator/CalcLocale.h"

#include <QString>
#include <vector>

// The keys that apply a conversion to the shown value, in groups: after each group the
// calculator selects the last tape line. Special 0: the operator (11 multiply, 10 divide)
// and the factor's keys, made from its full value so that no digit is lost at the entry's
// limit. Special 1-6: the temperature formulas (5 and 6 are two formulas each); above 6:
// nothing. A factor that does not read as a number raises an error.
std::vector<std::vector<int>> ConversionKeyGroups(int special, int operatorKey,
                                                  const QString& factor, const CalcLocale& locale);
