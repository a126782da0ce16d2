#pragma once

#include "platform/report/PageCanvas.h"

#include <QColor>
#include <QRectF>
#include <functional>

namespace pavilo::report {

// Where the labels of one sheet lie, in inches on a US Letter page (8.5 x 11, portrait).
struct LabelLayout {
    int columns = 3;
    int rows = 10;
    double labelWidth = 2.625;
    double labelHeight = 1.0;
    double left = 0.188;       // left edge of the first column
    double top = 0.5;          // top edge of the first row
    double pitchAcross = 2.75; // from one column's left edge to the next one's
    double pitchDown = 1.0;    // from one row's top edge to the next one's
    double border = 0.1;       // kept free inside each label
    bool operator==(const LabelLayout&) const = default;
};

// Label stocks with a layout of their own.
enum class LabelBrand {
    Custom,
    Avery5160, // address labels, 3 across, 10 down
    Avery5390, // name badge inserts, 2 across, 4 down
};

LabelLayout labelLayoutOf(LabelBrand brand);

// Draws a grid of labels on the pages of a canvas, sheet after sheet, filled by row or by
// column. The owner draws each label's contents in OnLabelPrint, where the canvas's current
// line starts at the label's top plus the border and everything drawn is cut to the label.
// OnLabelAfter tells whether another label follows. Label outlines appear in the preview
// only.
class LabelSheet {
public:
    LabelSheet() = default;
    LabelSheet(const LabelSheet&) = delete;
    LabelSheet& operator=(const LabelSheet&) = delete;

    // Sets the brand and, unless it is Custom, its layout.
    void setBrand(LabelBrand brand);
    LabelBrand brand() const { return brand_; }
    void setLayout(const LabelLayout& layout) { layout_ = layout; }
    const LabelLayout& layout() const { return layout_; }

    bool FillByRow = false;
    QColor OutlineColor = QColor(0xC0, 0xDC, 0xC0); // money green
    bool PreviewOutlines = true;

    std::function<void(LabelSheet&)> OnReportBefore;
    std::function<void(LabelSheet&)> OnLabelPrint;
    std::function<bool(LabelSheet&)> OnLabelAfter;

    // The page of a sheet: Letter, margins at the first column's left edge on both sides,
    // so that a heading centred between them is centred on the labels, and a top margin
    // of a quarter inch, so that a heading printed from there sits above the first row.
    PageSetup pageSetup() const;
    static constexpr double HeadingTop = 0.25;

    // Prints labels until OnLabelAfter says none follows (or is not set: one label).
    // The first sheet is the canvas's current page when one is started (a heading printed
    // before), otherwise a new one.
    void print(PageCanvas& canvas);

    // During print: the canvas and the label being drawn.
    PageCanvas& canvas() const;
    int column() const;
    int row() const;
    QRectF labelRect() const; // inches
    double labelLeft() const { return labelRect().left(); }
    double labelTop() const { return labelRect().top(); }
    double labelWidth() const { return layout_.labelWidth; }
    double labelHeight() const { return layout_.labelHeight; }
    // The area inside the border.
    QRectF printRect() const;
    // Where the label at a place on the sheet lies.
    QRectF labelRectAt(int column, int row) const;
    int labelsPerSheet() const { return layout_.columns * layout_.rows; }

    // Prints one line of the label at the canvas's current line, from x or centred on x,
    // in the canvas's font; a line too wide for the area inside the border is set in the
    // largest smaller size that fits, down to MinimumLineSize points, and one still too wide
    // is cut with an ellipsis at its end. The canvas keeps its font.
    void printLine(const QString& text, double x, HAlign align = HAlign::Left);
    static constexpr double MinimumLineSize = 6.0;

private:
    void startSheet(PageCanvas& canvas, bool reuseCurrentPage) const;

    LabelBrand brand_ = LabelBrand::Avery5160;
    LabelLayout layout_ = labelLayoutOf(LabelBrand::Avery5160);
    PageCanvas* canvas_ = nullptr;
    int labelIndex_ = 0;
};

} // namespace pavilo::report
