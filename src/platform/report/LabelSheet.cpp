#include "platform/report/LabelSheet.h"

#include "platform/report/ReportError.h"

namespace pavilo::report {

LabelLayout labelLayoutOf(LabelBrand brand) {
    switch (brand) {
    case LabelBrand::Avery5390:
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
        if (++labelIndex_ == labelsPerSheet()) {
            labelIndex_ = 0;
            startSheet(canvas, false);
        }
    }
}

} // namespace pavilo::report
