#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/ReportDefinition.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>

namespace pavilo::report {

// Where generated pages are drawn: by the banded report generator and by code that draws its
// own pages (label sheets) from the output system's print events. Lengths are in inches from
// the page's top left corner; the first drawing starts page 1.
class PageCanvas {
public:
    explicit PageCanvas(Document& document, const PageSetup& page = PageSetup());

    // Page size and margins apply from the next page on; before the first page the current
    // line moves to the new top margin.
    void setPageSetup(const PageSetup& page);
    const PageSetup& pageSetup() const { return page_; }
    double marginLeft() const { return page_.left; }
    double marginRight() const { return page_.width - page_.right; } // x of the right margin

    // The print job's title (shown by the printer queue and the preview).
    void setTitle(const QString& title) { document_.title = title; }

    void newPage();
    int pageNumber() const { return document_.pageCount(); }
    Document& document() { return document_; }

    // Text drawing in the manner of a line printer: a current font and a current line.
    void setFont(const QString& family, double size, bool bold = false, bool italic = false,
                 bool underline = false);
    void setFont(const FontSpec& font) { font_ = font; }
    const FontSpec& font() const { return font_; }
    double lineHeight() const; // of the current font, inches
    double lineTop() const { return lineTop_; }
    void setLineTop(double y) { lineTop_ = y; }
    void home(); // to the top margin
    void newLine() { lineTop_ += lineHeight(); }
    void printLeft(const QString& text, double x);
    void printCenter(const QString& text, double x);
    void printRight(const QString& text, double x);
    // Centred between the left and right margins.
    void printCentered(const QString& text);
    double textWidth(const QString& text) const;

    // Free placement.
    void textAt(const QRectF& rect, const QString& text, HAlign align = HAlign::Left,
                bool wrap = false, const QColor& color = Qt::black);
    void line(double x1, double y1, double x2, double y2, const PenSpec& pen = PenSpec());
    void box(const QRectF& rect, const PenSpec& pen = PenSpec(), const QColor& fill = QColor(),
             bool outlined = true);
    void image(const QRectF& rect, const QImage& image);

    // Operations drawn while this is on appear in the preview only (label outlines).
    void setPreviewOnly(bool previewOnly) { previewOnly_ = previewOnly; }

    // While a clip rectangle (inches) is set, what is drawn is cut to it: texts, boxes and
    // pictures are cut at its edges, lines shortened, and what lies wholly outside is left
    // out. A label's drawing thus never reaches its neighbour.
    void setClipRect(const QRectF& rect) { clip_ = rect; }
    void clearClipRect() { clip_ = QRectF(); }

    // Told the number of each page as it starts (the output system's status line).
    std::function<void(int page)> OnNewPage;

    // Adds an operation in points to the current page (starting page 1 when needed).
    void addOp(DrawOp op);

private:
    Page& currentPage();

    Document& document_;
    PageSetup page_;
    FontSpec font_;
    double lineTop_ = 0;
    bool previewOnly_ = false;
    QRectF clip_; // inches; empty: no clipping
};

} // namespace pavilo::report
