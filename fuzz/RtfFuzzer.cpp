// The rich-text reader: any text is read as RTF or kept as plain text; what the RTF writer
// makes of the result must read back as RTF.
#include "FuzzSupport.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

#include <QTextDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pavilo::fuzz::startGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument document;
    pavilo::rtf::readRtf(QString::fromUtf8(pavilo::fuzz::bytesOf(data, size)), document);
    const QString written = pavilo::rtf::writeRtf(document);
    QTextDocument again;
    if (!pavilo::rtf::readRtf(written, again))
        std::abort(); // the writer wrote what the reader cannot read
    return 0;
}
