#pragma once

#include "platform/report/PageModel.h"

#include <QString>

namespace pavilo::report {

// Texts are measured, and painted, at this many times their size on a painter scaled down as
// much: Qt sets a font at a whole number of pixels, which would turn a figure fitted at 9.7
// points into one of 10 that runs past its box.
inline constexpr double TextMagnification = 10.0;

// Text sizes in points, the same on every device (measured without hinting).
double textWidth(const FontSpec& font, const QString& text);
double lineHeight(const FontSpec& font);
// The height a text needs when wrapped into a column `width` points wide.
double wrappedTextHeight(const FontSpec& font, double width, const QString& text);
// The font with which a one-line text fits a box `width` points wide: the font itself when
// the text fits, otherwise the same font just small enough, so that a figure prints whole.
FontSpec fontFittingWidth(const FontSpec& font, const QString& text, double width);

} // namespace pavilo::report
