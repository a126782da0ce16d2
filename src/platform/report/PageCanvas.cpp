#include "platform/report/PageCanvas.h"

#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"

namespace pavilo::report {

namespace {

QRectF toPoints(const QRectF& inches) {
    return QRectF(inchesToPoints(inches.x()), inchesToPoints(inches.y()),
                  inchesToPoints(inches.width()), inchesToPoints(inches.height()));
}

} // namespace

PageCanvas::PageCanvas(Document& document, const PageSetup& page)
    : document_(document), page_(page), lineTop_(page.top) {}

void PageCanvas::newPage() {
    Page page;
    page.size = QSizeF(inchesToPoints(page_.width), inchesToPoints(page_.height));
    document_.pages.push_back(std::move(page));
    lineTop_ = page_.top;
    if (OnNewPage)
        OnNewPage(document_.pageCount());
}

Page& PageCanvas::currentPage() {
    if (document_.pages.empty())
        newPage();
    return document_.pages.back();
}

void PageCanvas::addOp(DrawOp op) {
    op.previewOnly = op.previewOnly || previewOnly_;
    currentPage().ops.push_back(std::move(op));
}

void PageCanvas::setFont(const QString& family, double size, bool bold, bool italic,
                         bool underline) {
    font_ = FontSpec{family, size, bold, italic, underline};
}

double PageCanvas::lineHeight() const {
    return pointsToInches(pavilo::report::lineHeight(font_));
}

void PageCanvas::home() {
    lineTop_ = page_.top;
}

double PageCanvas::textWidth(const QString& text) const {
    return pointsToInches(pavilo::report::textWidth(font_, text));
}

void PageCanvas::printLeft(const QString& text, double x) {
    textAt(QRectF(x, lineTop_, std::max(textWidth(text), 0.01) + 0.05, lineHeight()), text);
}

void PageCanvas::printCenter(const QString& text, double x) {
    const double half = textWidth(text) / 2 + 0.05;
    textAt(QRectF(x - half, lineTop_, 2 * half, lineHeight()), text, HAlign::Center);
}

void PageCanvas::printRight(const QString& text, double x) {
    const double width = textWidth(text) + 0.05;
    textAt(QRectF(x - width, lineTop_, width, lineHeight()), text, HAlign::Right);
}

void PageCanvas::printCentered(const QString& text) {
    printCenter(text, (marginLeft() + marginRight()) / 2);
}

void PageCanvas::textAt(const QRectF& rect, const QString& text, HAlign align, bool wrap,
                        const QColor& color) {
    addOp(DrawOp{TextOp{toPoints(rect), text, font_, color, align, wrap}});
}

void PageCanvas::line(double x1, double y1, double x2, double y2, const PenSpec& pen) {
    addOp(DrawOp{LineOp{QPointF(inchesToPoints(x1), inchesToPoints(y1)),
                        QPointF(inchesToPoints(x2), inchesToPoints(y2)), pen}});
}

void PageCanvas::box(const QRectF& rect, const PenSpec& pen, const QColor& fill, bool outlined) {
    addOp(DrawOp{BoxOp{toPoints(rect), pen, outlined, fill}});
}

void PageCanvas::image(const QRectF& rect, const QImage& picture) {
    addOp(DrawOp{ImageOp{toPoints(rect), picture}});
}

} // namespace pavilo::report
