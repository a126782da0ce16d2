/*
 * Writes each page of a Document as one PDF page of the same size in points, with zero margins.
 * The operations are painted through paintPage with the Output target, so operations marked for
 * the preview only are left out.
 */
#include "platform/report/PdfRenderer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"
#include "platform/report/WholeFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace pavilo::report {

namespace {

QPageLayout layoutFor(const Page& page) {
    // ExactMatch keeps the stored size instead of snapping it to a nearby standard paper size.
    const QPageSize size(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

void PdfRenderer::write(const Document& document, const QString& fileName) const {
    writeWholeFile(fileName, [&](QIODevice& file) {
        QPdfWriter writer(&file);
        writer.setCreator(creator_);
        writer.setTitle(document.title);
        // One device unit per point: positions and font sizes pass through unchanged.
        writer.setResolution(72);
        // The first page's layout is set before the painter begins. Each later page sets its own
        // layout before newPage(), so pages may differ in size.
        if (!document.pages.empty())
            writer.setPageLayout(layoutFor(document.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("Cannot write the file \"%1\"").arg(fileName));
        for (std::size_t i = 0; i < document.pages.size(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutFor(document.pages[i]));
                writer.newPage();
            }
            // The resolution is 72 here, so paintPage scales by 72 / 72 × 1.0 = 1 and points map
            // one to one.
            paintPage(painter, document.pages[i], writer.resolution(), 1.0, PaintTarget::Output);
        }
        painter.end();
    });
}

} // namespace pavilo::report
