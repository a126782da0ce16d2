#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace pavilo::report {

// A font as a layout names it; sizes are in points.
struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // A font whose size is `size` units in a painter coordinate system of points, drawn
    // on a device of the given resolution.
    QFont toQFont(double deviceDpi) const;
    bool operator==(const FontSpec&) const = default;
};

struct PenSpec {
    QColor color = Qt::black;
    double width = 0.5; // points
    bool operator==(const PenSpec&) const = default;
};

// Alignment of a text inside its rectangle.
enum class HAlign { Left, Center, Right };

struct TextOp {
    QRectF rect; // points
    QString text;
    FontSpec font;
    QColor color = Qt::black;
    HAlign align = HAlign::Left;
    bool wrap = false;
};

struct LineOp {
    QPointF from;
    QPointF to;
    PenSpec pen;
};

struct BoxOp {
    QRectF rect;
    PenSpec pen;
    bool outlined = true;
    QColor fill; // invalid colour: no fill
};

struct ImageOp {
    QRectF rect;
    QImage image; // implicitly shared: a picture repeated on every page is held once
};

// One drawing operation. Operations marked for the preview only (label outlines) are
// left out by the printer, PDF and HTML renderers.
struct DrawOp {
    std::variant<TextOp, LineOp, BoxOp, ImageOp> shape;
    bool previewOnly = false;
};

// A generated page: its size and the drawing operations in painting order.
struct Page {
    QSizeF size; // points
    std::vector<DrawOp> ops;

    // The texts of the page in painting order (what a reader of the page sees).
    QStringList texts() const;
    // The text operations whose text equals `text`.
    std::vector<const TextOp*> findTexts(const QString& text) const;
};

// A generated report: pages held as drawing operations, not images, so that a long
// report stays small and renders sharply on any device.
struct Document {
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // All texts of all pages, page after page.
    QStringList texts() const;
};

} // namespace pavilo::report
