// The two ways of reading a briefcase file on the same bytes: wherever the row scanner reads
// a file, the XML reader reads the same packet from it (fields, values, row states and change
// order), and the reader's answer is the XML reader's own, its packet or its refusal.
#include "DataPacketAnswer.h"
#include "FuzzSupport.h"
#include "platform/dataset/DataPacketReading.h"

#include <cstdio>
#include <cstdlib>

using namespace pavilo::data;

namespace {

[[noreturn]] void differ(const char* what, const QString& one, const QString& other) {
    std::fprintf(stderr, "%s\n--- one:\n%s\n--- other:\n%s\n", what, qPrintable(one),
                 qPrintable(other));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = pavilo::fuzz::bytesOf(data, size);
    const QString source = QStringLiteral("fuzz.xml");
    const QString byXml = packet::answerOf([&] { return packet::readThroughXml(bytes, source); });
    if (const std::optional<DataPacket> scanned = packet::readByScanning(bytes, source)) {
        const QString byScan = packet::describePacket(*scanned);
        if (byScan != byXml)
            differ("the row scanner and the XML reader differ", byScan, byXml);
    }
    const QString byReader = packet::answerOf([&] { return parseDataPacket(bytes, source); });
    if (byReader != byXml)
        differ("the reader's answer is not the XML reader's", byReader, byXml);
    return 0;
}
