#include "platform/widgets/TypedText.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValues.h"
#include "platform/widgets/NumberGrouping.h"

#include <algorithm>

namespace pavilo::widgets {

namespace {

bool isAmount(const data::Field& field) {
    switch (field.dataType()) {
    case data::FieldType::Currency:
    case data::FieldType::Bcd:
        return true;
    case data::FieldType::Float:
        return field.typedDecimals.has_value();
    default:
        return false;
    }
}

// The decimals of typed text that is a decimal number (with "." or the locale's point); -1
// for other text, which the field itself refuses in its own words.
int typedDecimals(const QString& text) {
    const QString decimal = data::values::decimalTextOf(text);
    if (decimal.isEmpty())
        return -1;
    const qsizetype point = decimal.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(decimal.size() - point - 1);
}

} // namespace

int decimalsShown(const data::Field& field) {
    return field.displayFormat.isEmpty() ? -1 : data::values::pictureDecimals(field.displayFormat);
}

void writeTypedText(data::Field& field, const QString& typed, const QString& caption) {
    QString text = typed;
    if (data::isNumericType(field.dataType())) {
        // The desktop's group separators are skipped where they stand in place; one out of
        // place would make another number of the text.
        const NumberGrouping grouping = NumberGrouping::desktop();
        if (!grouping.separatorsInPlace(text))
            throw data::DataSetError(
                QStringLiteral("'%1' is not a valid value for %2: %3. %4 keeps its "
                               "earlier value.")
                    .arg(text.trimmed(), caption, grouping.placeText(), caption));
        text = grouping.withoutSeparators(text);
    }
    if (isAmount(field)) {
        // No more decimals than the field shows or keeps, whichever is fewer.
        const int shown = decimalsShown(field);
        const int kept = field.typedDecimals.value_or(4);
        const int taken = shown >= 0 ? std::min(shown, kept) : kept;
        if (taken < 4 && typedDecimals(text) > taken)
            data::values::refuseDecimals(text, taken, caption);
    }
    field.setTypedText(text, caption);
}

} // namespace pavilo::widgets
