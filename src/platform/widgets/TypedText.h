#pragma once

#include <QString>

namespace pavilo::data {
class Field;
}

namespace pavilo::widgets {

// Writes what a person typed into a control into its field; a refusal names `caption`, the
// control's caption. An amount (a money field, or a number field that takes typed decimals)
// takes no more decimals than its display shows or the field keeps, so what the control shows
// after it is left is what the field holds. A number's group separators are skipped where
// they stand as the desktop writes them; text with one out of its place is refused.
void writeTypedText(data::Field& field, const QString& text, const QString& caption);

// The most decimals the field's display format shows; -1 when it has none.
int decimalsShown(const data::Field& field);

} // namespace pavilo::widgets
