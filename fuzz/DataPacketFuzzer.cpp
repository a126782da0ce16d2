// The briefcase file reader: any bytes are read or refused with DataPacketError; a packet it
// reads is written again and the writer's bytes must read back.
#include "FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/dataset/DataPacket.h"

#include <cstdlib>

using namespace pavilo::data;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataPacket packet;
    try {
        packet = parseDataPacket(pavilo::fuzz::bytesOf(data, size), QStringLiteral("fuzz.xml"));
    } catch (const pavilo::Exception&) {
        return 0;
    }
    std::vector<const DataRow*> rows;
    std::vector<const DataRow*> deleted;
    for (const DataRowPtr& row : packet.rows)
        rows.push_back(row.get());
    for (const DataRowPtr& row : packet.deleted)
        deleted.push_back(row.get());
    QByteArray written;
    try {
        written = encodeDataPacket(packet.fields, rows, deleted);
    } catch (const pavilo::Exception&) {
        return 0; // a value the writer refuses (a control character) is a clear error
    }
    try {
        const DataPacket again = parseDataPacket(written, QStringLiteral("rewritten.xml"));
        if (again.rows.size() != packet.rows.size() ||
            again.deleted.size() != packet.deleted.size())
            std::abort();
    } catch (const pavilo::Exception&) {
        std::abort(); // the writer wrote what the reader cannot read
    }
    return 0;
}
