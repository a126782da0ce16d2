/*
 * Lays out a grid of labels and prints one label after another on a PageCanvas. print binds the
 * canvas and opens a sheet, then for each label sets the current line and the clip to that label,
 * calls OnLabelPrint and asks OnLabelAfter whether to go on. column, row and the rect queries all
 * derive from the running label index, so they follow the label being drawn.
 */
#include "platform/report/LabelSheet.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"
#include "platform/report/Units.h"

#include <algorithm>

namespace pavilo::report {

LabelLayout labelLayoutOf(LabelBrand brand) {
    switch (brand) {
    case LabelBrand::Avery5390:
        // Two across and four down, 3.5 by 2.167 inch labels whose pitch equals their size, so
        // neighbouring labels touch.
        return LabelLayout{2, 4, 3.5, 2.167, 0.75, 1.167, 3.5, 2.167, 0.1};
    case LabelBrand::Avery5160:
    case LabelBrand::Custom:
        break;
    }
    return LabelLayout{};
}

void LabelSheet::setBrand(LabelBrand brand) {
    brand_ = brand;
    if (brand != LabelBrand::Custom)
        layout_ = labelLayoutOf(brand);
}

PageSetup LabelSheet::pageSetup() const {
    PageSetup page;
    page.width = 8.5;
    page.height = 11.0;
    page.left = layout_.left;
    page.right = layout_.left;
    page.top = HeadingTop;
    page.bottom = 0;
    return page;
}

PageCanvas& LabelSheet::canvas() const {
    if (!canvas_)
        throw ReportError(QStringLiteral("No label sheet is being printed"));
    return *canvas_;
}

int LabelSheet::column() const {
    // Filling by row counts across first: with 3 columns, index 7 is column 1, row 2. Filling by
    // column counts down first: with 10 rows, index 13 is column 1, row 3.
    return FillByRow ? labelIndex_ % layout_.columns : labelIndex_ / layout_.rows;
}

int LabelSheet::row() const {
    return FillByRow ? labelIndex_ / layout_.columns : labelIndex_ % layout_.rows;
}

QRectF LabelSheet::labelRectAt(int column, int row) const {
    return QRectF(layout_.left + column * layout_.pitchAcross,
                  layout_.top + row * layout_.pitchDown, layout_.labelWidth, layout_.labelHeight);
}

QRectF LabelSheet::labelRect() const {
    return labelRectAt(column(), row());
}

QRectF LabelSheet::printRect() const {
    const double b = layout_.border;
    return labelRect().adjusted(b, b, -b, -b);
}

namespace {

// The longest start of the text that fits the width with an ellipsis after it.
QString elided(const FontSpec& font, const QString& text, double widthPoints) {
    const QString ellipsis(QChar(0x2026));
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    // A binary search that keeps this rule: a prefix of length fits fits (length 0 is taken as
    // fitting), and one of length tooLong does not. The whole text is never tried, since printLine
    // calls this only when the text is too wide. An empty text gives the ellipsis alone.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (textWidth(font, text.left(middle).trimmed() + ellipsis) <= widthPoints)
            fits = middle;
        else
            tooLong = middle;
    }
    return text.left(fits).trimmed() + ellipsis;
}

} // namespace

void LabelSheet::printLine(const QString& text, double x, HAlign align) {
    PageCanvas& target = canvas();
    const QRectF area = printRect();
    // Centred text gets twice the room up to the nearer edge. With the area at 0.2 to 2.5 inches
    // and x at 1.0, that is 2 times 0.8, or 1.6 inches.
    const double available = align == HAlign::Center
                                 ? 2 * std::min(x - area.left(), area.right() - x)
                             : align == HAlign::Right ? x - area.left()
                                                      : area.right() - x;
    const double availablePoints = inchesToPoints(available);
    const FontSpec labelFont = target.font();
    // Starting from 10 pt, this tries 9.5, 9 and so on and stops at 6. A font already below 6.5 pt
    // is never shrunk.
    FontSpec font = labelFont;
    // Half-point steps, as fine as a printer sets type.
    while (textWidth(font, text) > availablePoints && font.size - 0.5 >= MinimumLineSize)
        font.size -= 0.5;
    const QString shown =
        textWidth(font, text) > availablePoints ? elided(font, text, availablePoints) : text;
    target.setFont(font);
    switch (align) {
    case HAlign::Left:
        target.printLeft(shown, x);
        break;
    case HAlign::Center:
        target.printCenter(shown, x);
        break;
    case HAlign::Right:
        target.printRight(shown, x);
        break;
    }
    target.setFont(labelFont);
}

void LabelSheet::startSheet(PageCanvas& canvas, bool reuseCurrentPage) const {
    if (!reuseCurrentPage)
        canvas.newPage();
    if (!PreviewOutlines)
        return;
    canvas.setPreviewOnly(true);
    for (int c = 0; c < layout_.columns; ++c)
        for (int r = 0; r < layout_.rows; ++r)
            canvas.box(labelRectAt(c, r), PenSpec{OutlineColor, 0.75});
    canvas.setPreviewOnly(false);
}

void LabelSheet::print(PageCanvas& canvas) {
    if (layout_.columns < 1 || layout_.rows < 1)
        throw ReportError(QStringLiteral("A label sheet needs at least one row and one column"));
    // Clears the clip and unbinds the canvas when print leaves, also when a callback throws, so
    // canvas() after a run throws.
    struct Running {
        LabelSheet& sheet;
        ~Running() {
            if (sheet.canvas_)
                sheet.canvas_->clearClipRect();
            sheet.canvas_ = nullptr;
        }
    } running{*this};
    canvas_ = &canvas;
    labelIndex_ = 0;
    // Reuses the current page when one exists, so a heading drawn first shares the first sheet.
    startSheet(canvas, canvas.pageNumber() > 0);
    if (OnReportBefore)
        OnReportBefore(*this);
    for (;;) {
        canvas.setLineTop(labelTop() + layout_.border);
        canvas.setClipRect(labelRect());
        if (OnLabelPrint)
            OnLabelPrint(*this);
        canvas.clearClipRect();
        if (!OnLabelAfter || !OnLabelAfter(*this))
            break;
        // A new sheet opens only after OnLabelAfter has asked for another label, so a run never
        // ends on an empty page.
        if (++labelIndex_ == labelsPerSheet()) {
            labelIndex_ = 0;
            startSheet(canvas, false);
        }
    }
}

} // namespace pavilo::report
