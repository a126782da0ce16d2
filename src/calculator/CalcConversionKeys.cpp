/*
 * Turns a conversion choice into groups of calculator key codes. The temperature cases use fixed
 * formulas, and any other case uses the operator followed by the keys of the parsed factor. The
 * formulas write each digit key as its own digit value.
 */
#include "calculator/CalcConversionKeys.h"

#include "calculator/CalcArithmetic.h"
#include "calculator/CalcNumberText.h"
#include "calculator/CalcTextKeys.h"
#include "calculator/TapeKeyCode.h"

namespace {

using Keys = std::vector<int>;

// − 32 × 5 / 9, × 9 / 5 + 32, − 273.15, + 273.15.
const Keys FahrenheitToCelsius{tkSubtract, 3, 2, tkMultiply, 5, tkDivide, 9};
// Chained evaluation applies each operator to the running value: 100 × 9 = 900, ÷ 5 = 180, + 32 =
// 212.
const Keys CelsiusToFahrenheit{tkMultiply, 9, tkDivide, 5, tkAdd, 3, 2};
const Keys KelvinToCelsius{tkSubtract, 2, 7, 3, tkDecimalPoint, 1, 5};
const Keys CelsiusToKelvin{tkAdd, 2, 7, 3, tkDecimalPoint, 1, 5};

} // namespace

std::vector<std::vector<int>> ConversionKeyGroups(int special, int operatorKey,
                                                  const QString& factor, const CalcLocale& locale) {
    switch (special) {
    case 1:
        return {FahrenheitToCelsius};
    case 2:
        return {CelsiusToFahrenheit};
    case 3:
        return {KelvinToCelsius};
    case 4:
        return {CelsiusToKelvin};
    case 5:
        return {FahrenheitToCelsius, CelsiusToKelvin};
    case 6:
        return {KelvinToCelsius, CelsiusToFahrenheit};
    default:
        break;
    }
    // Special 0 and any negative value both take the factor path.
    if (special > 6)
        return {};
    const std::optional<long double> value = TextToCalcNumber(factor, locale.DecimalSeparator);
    if (!value)
        throw pavilo::Exception(
            QStringLiteral("The conversion factor \"%1\" is not a number.").arg(factor));
    Keys keys{operatorKey};
    const Keys factorKeys = ValueToKeys(*value, locale);
    keys.insert(keys.end(), factorKeys.begin(), factorKeys.end());
    return {keys};
}
