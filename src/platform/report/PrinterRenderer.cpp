/*
 * Sends a generated report's pages to a QPrinter. It sets the copy count, collation and a
 * margin-free layout whose size and orientation come from the first page. It then builds the order
 * in which page indexes are sent and paints each one through paintPage at the printer's
 * resolution. When the printer cannot make copies itself, copies come from sending pages again.
 * ReportError is thrown if painting cannot begin.
 */
#include "platform/report/PrinterRenderer.h"

#include "platform/report/PagePainter.h"
#include "platform/report/ReportError.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace pavilo::report {

void printDocument(const Document& document, QPrinter& printer, int copies, bool collate,
                   const std::function<void(int)>& status) {
    if (document.pages.empty())
        return;
    copies = std::max(1, copies);
    // A single copy needs no printer support. Otherwise the printer makes the copies only if it
    // says it can; if not, it is told to make one and the passes below repeat the pages.
    const bool printerCopies = copies == 1 || printer.supportsMultipleCopies();
    printer.setCopyCount(printerCopies ? copies : 1);
    printer.setCollateCopies(collate);
    printer.setFullPage(true);
    printer.setDocName(document.title);
    // Size and orientation for the whole job come from the first page only. A first page wider
    // than it is tall gives landscape.
    const QSizeF first = document.pages.front().size;
    printer.setPageLayout(
        QPageLayout(QPageSize(first, QPageSize::Point, QString(), QPageSize::FuzzyMatch),
                    first.width() > first.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0)));
    // The passes: page indexes in the order they go to the printer.
    std::vector<int> order;
    const int count = document.pageCount();
    const int passes = printerCopies ? 1 : copies;
    // With 2 pages and 3 copies the printer cannot make, collated sends 0,1,0,1,0,1 and not
    // collated sends 0,0,0,1,1,1. With one pass the two orders are the same.
    if (collate || passes == 1) {
        for (int c = 0; c < passes; ++c)
            for (int p = 0; p < count; ++p)
                order.push_back(p);
    } else {
        for (int p = 0; p < count; ++p)
            for (int c = 0; c < passes; ++c)
                order.push_back(p);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("The printer \"%1\" cannot be used").arg(printer.printerName()));
    bool firstPage = true;
    for (const int index : order) {
        // newPage comes between pages and not before the first, so no blank leading sheet is
        // printed.
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        if (status)
            status(index + 1);
        paintPage(painter, document.pages[static_cast<std::size_t>(index)], printer.resolution(),
                  1.0, PaintTarget::Output);
    }
    painter.end();
}

} // namespace pavilo::report
