#include "platform/report/PagePainter.h"

#include "platform/report/TextMeasure.h"

#include <QPaintDevice>
#include <QPainter>

namespace pavilo::report {

int textFlags(const TextOp& text) {
    int flags = Qt::AlignTop;
    switch (text.align) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    flags |= text.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    return flags;
}

namespace {

QPen toPen(const PenSpec& spec) {
    QPen pen(spec.color);
    pen.setWidthF(spec.width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

struct OpPainter {
    QPainter& painter;
    double fontDpi; // the resolution Qt turns the device's font points into pixels with

    // Drawn magnified on a painter scaled down as much, at the size it was measured at: at its
    // own size Qt would round the font to whole pixels, and a figure fitted to its box would
    // come out wider and lose its first digit at the box's edge.
    void operator()(const TextOp& text) const {
        painter.save();
        painter.scale(1.0 / TextMagnification, 1.0 / TextMagnification);
        FontSpec magnified = text.font;
        magnified.size *= TextMagnification;
        painter.setFont(magnified.toQFont(fontDpi));
        painter.setPen(text.color);
        painter.drawText(
            QRectF(text.rect.topLeft() * TextMagnification, text.rect.size() * TextMagnification),
            textFlags(text), text.text);
        painter.restore();
    }
    void operator()(const LineOp& line) const {
        painter.setPen(toPen(line.pen));
        painter.drawLine(line.from, line.to);
    }
    void operator()(const BoxOp& box) const {
        painter.setPen(box.outlined ? toPen(box.pen) : QPen(Qt::NoPen));
        painter.setBrush(box.fill.isValid() ? QBrush(box.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(box.rect);
        painter.setBrush(Qt::NoBrush);
    }
    void operator()(const ImageOp& image) const { painter.drawImage(image.rect, image.image); }
};

} // namespace

void paintPage(QPainter& painter, const Page& page, double deviceDpi, double zoom,
               PaintTarget target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double scale = deviceDpi / 72.0 * zoom;
    painter.scale(scale, scale);
    const double fontDpi = painter.device() ? painter.device()->logicalDpiY() : deviceDpi;
    const OpPainter draw{painter, fontDpi};
    for (const DrawOp& op : page.ops) {
        if (op.previewOnly && target == PaintTarget::Output)
            continue;
        std::visit(draw, op.shape);
    }
    painter.restore();
}

} // namespace pavilo::report
