// The report snapshot reader: any bytes are read or refused with ReportError, and every page
// of a snapshot it reads is painted.
#include "FuzzSupport.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PageSnapshot.h"
#include "platform/report/ReportError.h"

#include <QImage>
#include <QPainter>

using namespace pavilo::report;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pavilo::fuzz::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Document document;
    try {
        document = loadSnapshot(pavilo::fuzz::bytesOf(data, size), QStringLiteral("fuzz.ndr"));
    } catch (const ReportError&) {
        return 0;
    }
    QImage image(48, 64, QImage::Format_ARGB32_Premultiplied);
    for (const Page& page : document.pages) {
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, page, 72.0, 0.08, PaintTarget::Preview);
    }
    return 0;
}
