/*
 * Shows one page of a shared, read-only Document at a time inside a scroll area. PreviewRenderer
 * holds the document, the current page (1-based, 0 when there are none), the zoom in percent, the
 * shadow depth and the margin percent. Every setter ends in relayout(), which sizes
 * PreviewPageWidget to the page plus its margins and shadow and then schedules a repaint.
 * setScrollBox must be called before anything shows; until then relayout() does nothing and the
 * fit factors return the current zoom.
 */
#include "platform/report/PreviewRenderer.h"

#include "platform/report/PagePainter.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace pavilo::report {

class PreviewPageWidget : public QWidget {
public:
    explicit PreviewPageWidget(PreviewRenderer& renderer) : renderer_(renderer) {
        setObjectName(QStringLiteral("PreviewPage"));
        setAutoFillBackground(false);
    }

    // Zoom is a percentage. Example: at 96 dpi and 100 % this gives 96 / 72 = 1.333 pixels per
    // point, so a 612-point width becomes 816 pixels.
    double pixelsPerPoint() const { return logicalDpiX() / 72.0 * renderer_.zoomFactor() / 100.0; }

    QSize pageSizePixels() const {
        const QSizeF size = renderer_.currentPageSize();
        return QSize(qRound(size.width() * pixelsPerPoint()),
                     qRound(size.height() * pixelsPerPoint()));
    }

protected:
    // Paints a grey background, a black shadow offset down and right, then the white page.
    // Painting is translated to the margin and clipped to the page, and the Preview target keeps
    // the preview-only operations.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const auto& document = renderer_.document_;
        if (!document || renderer_.currentPage_ < 1)
            return;
        const Page& page = document->pages[static_cast<std::size_t>(renderer_.currentPage_ - 1)];
        const int margin = renderer_.marginPixels();
        const QSize size = pageSizePixels();
        const int shadow = renderer_.shadowDepth();
        if (shadow > 0)
            painter.fillRect(QRect(QPoint(margin + shadow, margin + shadow), size), Qt::black);
        painter.fillRect(QRect(QPoint(margin, margin), size), Qt::white);
        painter.translate(margin, margin);
        painter.setClipRect(QRect(QPoint(0, 0), size));
        paintPage(painter, page, logicalDpiX(), renderer_.zoomFactor() / 100.0,
                  PaintTarget::Preview);
    }

private:
    PreviewRenderer& renderer_;
};

PreviewRenderer::PreviewRenderer(QObject* parent) : QObject(parent) {}

PreviewRenderer::~PreviewRenderer() = default;

void PreviewRenderer::setScrollBox(QScrollArea* scrollBox) {
    scrollBox_ = scrollBox;
    if (!scrollBox_)
        return;
    pageWidget_ = new PreviewPageWidget(*this);
    scrollBox_->setWidget(pageWidget_);
    // With resizing off, the widget keeps exactly the size relayout() gives it, and the scroll
    // bars appear when that size exceeds the view.
    scrollBox_->setWidgetResizable(false);
    scrollBox_->setAlignment(Qt::AlignCenter);
    scrollBox_->setBackgroundRole(QPalette::Dark);
    relayout();
}

void PreviewRenderer::setDocument(std::shared_ptr<const Document> document) {
    document_ = std::move(document);
    // The page is reset to 1, or 0 for an empty or null document, and pageChanged is emitted even
    // when nothing changed.
    currentPage_ = pageCount() > 0 ? 1 : 0;
    relayout();
    emit pageChanged(currentPage_, pageCount());
}

int PreviewRenderer::pageCount() const {
    return document_ ? document_->pageCount() : 0;
}

void PreviewRenderer::gotoPage(int page) {
    const int count = pageCount();
    if (count == 0)
        return;
    // Example: with 5 pages, gotoPage(0) shows page 1 and gotoPage(9) shows page 5. The signal is
    // still emitted when the clamped page equals the current one.
    page = std::clamp(page, 1, count);
    if (page != currentPage_) {
        currentPage_ = page;
        relayout();
    }
    emit pageChanged(currentPage_, count);
}

void PreviewRenderer::setZoomFactor(double zoom) {
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    zoom_ = zoom;
    relayout();
    emit zoomChanged(zoom_);
}

void PreviewRenderer::setShadowDepth(int depth) {
    shadowDepth_ = std::max(0, depth);
    relayout();
}

void PreviewRenderer::setMarginPercent(double percent) {
    marginPercent_ = std::max(0.0, percent);
    relayout();
}

QSizeF PreviewRenderer::currentPageSize() const {
    if (document_ && currentPage_ >= 1 && currentPage_ <= pageCount())
        return document_->pages[static_cast<std::size_t>(currentPage_ - 1)].size;
    if (document_ && !document_->pages.empty())
        return document_->pages.front().size;
    // With no pages, a fallback of 612 by 792 points (8.5 by 11 inches) is used.
    return QSizeF(612, 792);
}

int PreviewRenderer::marginPixels() const {
    const double dpi = pageWidget_ ? pageWidget_->logicalDpiX() : 96.0;
    // The margin is a percentage of the page's on-screen width. Example: 612 points at 96 dpi, 100
    // % zoom and a 5 % margin gives 816 × 0.05 = 40.8, rounded to 41 pixels.
    return qRound(currentPageSize().width() * dpi / 72.0 * zoom_ / 100.0 * marginPercent_ / 100.0);
}

double PreviewRenderer::zoomPageWidthFactor() const {
    if (!scrollBox_)
        return zoom_;
    const double dpi = pageWidget_ ? pageWidget_->logicalDpiX() : 96.0;
    // The width inside the frame less a vertical scroll bar, whether one shows yet or not, so
    // that the factor does not change with the zoom it sets.
    const double available = scrollBox_->contentsRect().width() -
                             scrollBox_->verticalScrollBar()->sizeHint().width() - shadowDepth_;
    const double pagePixels =
        currentPageSize().width() * dpi / 72.0 * (1.0 + 2.0 * marginPercent_ / 100.0);
    // Example: 800 pixels available and 816 × (1 + 2 × 0.05) = 897.6 pixels per 100 % gives about
    // 89.1 %.
    return std::clamp(100.0 * available / pagePixels, MinZoom, MaxZoom);
}

double PreviewRenderer::zoomPageFactor() const {
    if (!scrollBox_)
        return zoom_;
    const double dpi = pageWidget_ ? pageWidget_->logicalDpiX() : 96.0;
    const QSizeF page = currentPageSize() * (dpi / 72.0);
    const double margin = currentPageSize().width() * dpi / 72.0 * marginPercent_ / 100.0;
    const QRect inside = scrollBox_->contentsRect();
    const double byWidth = (inside.width() - shadowDepth_) / (page.width() + 2 * margin);
    const double byHeight = (inside.height() - shadowDepth_) / (page.height() + 2 * margin);
    // The smaller of the two ratios is used, so the whole page with its margins and shadow fits
    // without scrolling; no scroll bar width is subtracted.
    return std::clamp(100.0 * std::min(byWidth, byHeight), MinZoom, MaxZoom);
}

void PreviewRenderer::relayout() {
    if (!pageWidget_)
        return;
    const QSize page = pageWidget_->pageSizePixels();
    const int margin = marginPixels();
    // A margin on each side plus the shadow on the right and bottom, matching where paintEvent
    // draws.
    pageWidget_->resize(page.width() + 2 * margin + shadowDepth_,
                        page.height() + 2 * margin + shadowDepth_);
    pageWidget_->update();
}

} // namespace pavilo::report
