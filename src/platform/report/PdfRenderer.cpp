#include "platform/report/PdfRenderer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace pavilo::report {

namespace {

QPageLayout layoutFor(const Page& page) {
    const QPageSize size(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

// Written beside the file and put in its place only when whole: a failed run leaves the earlier
// file as it was and no half-written one.
void PdfRenderer::write(const Document& document, const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setCreator(creator_);
        writer.setTitle(document.title);
        // One device unit per point: positions and font sizes pass through unchanged.
        writer.setResolution(72);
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
            paintPage(painter, document.pages[i], writer.resolution(), 1.0, PaintTarget::Output);
        }
        painter.end();
    }
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw ReportError(
            QStringLiteral("Cannot write the file \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace pavilo::report
