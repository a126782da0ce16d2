#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>

namespace pavilo::report {

namespace {

// Metrics are taken at the magnified size on a 72 dpi device, where one pixel is one point,
// the size the painter sets (PagePainter), so a text is drawn as wide as it was measured.
constexpr double Magnify = TextMagnification;

const QImage& measuringDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(2835); // 72 dpi
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

QFontMetricsF metricsFor(const FontSpec& font) {
    FontSpec big = font;
    big.size *= Magnify;
    return QFontMetricsF(big.toQFont(measuringDevice().logicalDpiY()), &measuringDevice());
}

} // namespace

double textWidth(const FontSpec& font, const QString& text) {
    return metricsFor(font).horizontalAdvance(text) / Magnify;
}

double lineHeight(const FontSpec& font) {
    return metricsFor(font).lineSpacing() / Magnify;
}

double wrappedTextHeight(const FontSpec& font, double width, const QString& text) {
    if (text.isEmpty())
        return 0;
    const QRectF bounds =
        metricsFor(font).boundingRect(QRectF(0, 0, width * Magnify, 1.0e7),
                                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    return bounds.height() / Magnify;
}

FontSpec fontFittingWidth(const FontSpec& font, const QString& text, double width) {
    const double needed = textWidth(font, text);
    if (needed <= width || width <= 0)
        return font;
    // Advances grow with the size almost in proportion; a step or two more settles what
    // kerning and rounding leave over.
    FontSpec fitted = font;
    fitted.size = font.size * width / needed;
    while (fitted.size > 0.1 && textWidth(fitted, text) > width)
        fitted.size *= 0.99;
    return fitted;
}

} // namespace pavilo::report
