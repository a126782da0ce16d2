#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace pavilo::report {

// Text sizes in points, the same on every device (measured without hinting).
double textWidth(const FontSpec& font, const QString& text);
double lineHeight(const FontSpec& font);
// The height a text needs when wrapped into a column `width` points wide.
double wrappedTextHeight(const FontSpec& font, double width, const QString& text);
// The font with which a one-line text fits a box `width` points wide: the font itself when
// the text fits, otherwise the same font just small enough, so that a figure prints whole.
FontSpec fontFittingWidth(const FontSpec& font, const QString& text, double width);

} // namespace pavilo::report
