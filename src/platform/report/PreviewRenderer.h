#pragma once

#include "platform/report/PageModel.h"

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <memory>

namespace pavilo::report {

class PreviewPageWidget;

// Shows the pages of a generated report, one at a time, in a scroll area: the page with its
// shadow on a grey ground, at a zoom in percent of the page's real size. Page numbers are kept
// inside the report (1 to the page count).
class PreviewRenderer : public QObject {
    Q_OBJECT
public:
    explicit PreviewRenderer(QObject* parent = nullptr);
    ~PreviewRenderer() override;

    static constexpr double MinZoom = 10.0;
    static constexpr double MaxZoom = 800.0;
    static constexpr double ZoomStep = 10.0;

    void setScrollBox(QScrollArea* scrollBox);
    QScrollArea* scrollBox() const { return scrollBox_; }

    void setDocument(std::shared_ptr<const Document> document);
    std::shared_ptr<const Document> document() const { return document_; }

    int pageCount() const;
    int currentPage() const { return currentPage_; }
    // Goes to a page; numbers outside the report are brought to its first or last page.
    void gotoPage(int page);
    void nextPage() { gotoPage(currentPage_ + 1); }
    void previousPage() { gotoPage(currentPage_ - 1); }
    void firstPage() { gotoPage(1); }
    void lastPage() { gotoPage(pageCount()); }

    double zoomFactor() const { return zoom_; }
    void setZoomFactor(double zoom);
    void zoomIn() { setZoomFactor(zoom_ + ZoomStep); }
    void zoomOut() { setZoomFactor(zoom_ - ZoomStep); }
    // The zooms at which the whole page, or its width, fills the scroll area.
    double zoomPageFactor() const;
    double zoomPageWidthFactor() const;

    int shadowDepth() const { return shadowDepth_; }
    void setShadowDepth(int depth);
    void setMarginPercent(double percent);

    // Pixels of the page's margin around the page, at the current zoom.
    int marginPixels() const;

signals:
    void pageChanged(int current, int count);
    void zoomChanged(double zoom);

private:
    QSizeF currentPageSize() const;
    void relayout();

    QPointer<QScrollArea> scrollBox_;
    PreviewPageWidget* pageWidget_ = nullptr; // owned by the scroll area
    std::shared_ptr<const Document> document_;
    int currentPage_ = 0;
    double zoom_ = 100.0;
    int shadowDepth_ = 2;
    double marginPercent_ = 5.0;

    friend class PreviewPageWidget;
};

} // namespace pavilo::report
