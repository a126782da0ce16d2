/*
 * Records drawing operations into a Document, page by page. Every call converts its inches to
 * points. addOp cuts each operation to the clip rectangle, marks it preview-only when that mode is
 * on and appends it to the last page, creating the first page on demand. Text follows a current
 * line top that newPage and home reset to the top margin.
 */
#include "platform/report/PageCanvas.h"

#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"

#include <algorithm>

namespace pavilo::report {

namespace {

// Cuts a line to the rectangle (Liang-Barsky); false when nothing of it is inside.
bool clipLine(LineOp& line, const QRectF& clip) {
    // Uses the parametric form from + t·d with t in 0..1, and each edge narrows t. For example,
    // (0,0) to (10,0) cut to x 2..5 gives enter 0.2 and leave 0.5, which is the segment (2,0) to
    // (5,0).
    const QPointF d = line.to - line.from;
    double enter = 0;
    double leave = 1;
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {line.from.x() - clip.left(), clip.right() - line.from.x(),
                         line.from.y() - clip.top(), clip.bottom() - line.from.y()};
    for (int i = 0; i < 4; ++i) {
        // A line parallel to an edge is wholly outside when q is negative; otherwise that edge
        // sets no limit.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    const QPointF from = line.from;
    line.from = from + enter * d;
    line.to = from + leave * d;
    return true;
}

// Cuts an operation to the clip rectangle (points); false when nothing of it is inside.
struct ClipToRect {
    const QRectF& clip;

    bool operator()(TextOp& text) const {
        // A text is drawn cut to its own rectangle, so cutting the rectangle cuts the text.
        text.rect = text.rect.intersected(clip);
        return !text.rect.isEmpty();
    }
    bool operator()(LineOp& line) const { return clipLine(line, clip); }
    bool operator()(BoxOp& box) const {
        box.rect = box.rect.intersected(clip);
        return !box.rect.isEmpty();
    }
    bool operator()(ImageOp& picture) const {
        const QRectF kept = picture.rect.intersected(clip);
        // A null picture, or one wholly outside the clip, is dropped.
        if (kept.isEmpty() || picture.image.isNull())
            return false;
        if (kept == picture.rect)
            return true;
        // These are pixels per point. A 200 pixel wide picture in a 100 point rect gives sx 2, so
        // keeping 50 points starting 25 points in takes pixels 50 to 150. Each side is at least
        // one pixel.
        const double sx = picture.image.width() / picture.rect.width();
        const double sy = picture.image.height() / picture.rect.height();
        const QRect source(
            qRound((kept.x() - picture.rect.x()) * sx), qRound((kept.y() - picture.rect.y()) * sy),
            std::max(1, qRound(kept.width() * sx)), std::max(1, qRound(kept.height() * sy)));
        picture.image = picture.image.copy(source);
        picture.rect = kept;
        return true;
    }
};

} // namespace

PageCanvas::PageCanvas(Document& document, const PageSetup& page)
    : document_(document), page_(page), lineTop_(page.top) {}

void PageCanvas::setPageSetup(const PageSetup& page) {
    page_ = page;
    // Once pages exist the current line is left alone.
    if (document_.pages.empty())
        lineTop_ = page_.top;
}

void PageCanvas::newPage() {
    Page page;
    // The page size is fixed from the setup in force when the page starts. OnNewPage gets the new
    // page count, which is 1 for the first page.
    page.size = QSizeF(inchesToPoints(page_.width), inchesToPoints(page_.height));
    document_.pages.push_back(std::move(page));
    lineTop_ = page_.top;
    if (OnNewPage)
        OnNewPage(document_.pageCount());
}

Page& PageCanvas::currentPage() {
    // Drawing before any newPage opens the first page, which also fires OnNewPage.
    if (document_.pages.empty())
        newPage();
    return document_.pages.back();
}

void PageCanvas::addOp(DrawOp op) {
    op.previewOnly = op.previewOnly || previewOnly_;
    // An empty clip rectangle means no clipping. clip_ is in inches and is converted before
    // cutting.
    if (!clip_.isEmpty() && !std::visit(ClipToRect{inchesToPoints(clip_)}, op.shape))
        return;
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
    // The rect is the text width plus 0.05 inch, with at least 0.01 inch for empty text, so the
    // text is not cut by its own rectangle. For example, 1.2 inch text gets 1.25 inches.
    textAt(QRectF(x, lineTop_, std::max(textWidth(text), 0.01) + 0.05, lineHeight()), text);
}

void PageCanvas::printCenter(const QString& text, double x) {
    // The slack goes on both sides: 1.0 inch text gets a 1.1 inch rect centred on x.
    const double half = textWidth(text) / 2 + 0.05;
    textAt(QRectF(x - half, lineTop_, 2 * half, lineHeight()), text, HAlign::Center);
}

void PageCanvas::printRight(const QString& text, double x) {
    const double width = textWidth(text) + 0.05;
    textAt(QRectF(x - width, lineTop_, width, lineHeight()), text, HAlign::Right);
}

void PageCanvas::printCentered(const QString& text) {
    // Centres on the point midway between marginLeft and marginRight.
    printCenter(text, (marginLeft() + marginRight()) / 2);
}

void PageCanvas::textAt(const QRectF& rect, const QString& text, HAlign align, bool wrap,
                        const QColor& color) {
    addOp(DrawOp{TextOp{inchesToPoints(rect), text, font_, color, align, wrap}});
}

void PageCanvas::line(double x1, double y1, double x2, double y2, const PenSpec& pen) {
    addOp(DrawOp{LineOp{QPointF(inchesToPoints(x1), inchesToPoints(y1)),
                        QPointF(inchesToPoints(x2), inchesToPoints(y2)), pen}});
}

void PageCanvas::box(const QRectF& rect, const PenSpec& pen, const QColor& fill, bool outlined) {
    addOp(DrawOp{BoxOp{inchesToPoints(rect), pen, outlined, fill}});
}

void PageCanvas::image(const QRectF& rect, const QImage& picture) {
    addOp(DrawOp{ImageOp{inchesToPoints(rect), picture}});
}

} // namespace pavilo::report
