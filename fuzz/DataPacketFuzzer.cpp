// The briefcase file reader: any bytes are read or refused with DataPacketError; a packet it
// reads is written again, and the writer's bytes read back to the same fields, row states and
// values, or the writer refuses them.
#include "FuzzSupport.h"
#include "platform/core/Exception.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetError.h"

#include <cstdio>
#include <cstdlib>

using namespace pavilo::data;

namespace {

std::vector<const DataRow*> pointersTo(const std::vector<DataRowPtr>& rows) {
    std::vector<const DataRow*> pointers;
    for (const DataRowPtr& row : rows)
        pointers.push_back(row.get());
    return pointers;
}

// Values alike as the dataset compares them (a written -0 reads back as 0), of the same kind.
bool sameValues(const std::vector<QVariant>& one, const std::vector<QVariant>& other) {
    if (one.size() != other.size())
        return false;
    for (size_t i = 0; i < one.size(); ++i) {
        if (one[i].isValid() != other[i].isValid() ||
            (one[i].isValid() && (one[i].typeId() != other[i].typeId() || one[i] != other[i]))) {
            std::fprintf(stderr, "value %zu: \"%s\" read back as \"%s\"\n", i,
                         qPrintable(one[i].toString()), qPrintable(other[i].toString()));
            return false;
        }
    }
    return true;
}

bool sameRows(const std::vector<DataRowPtr>& one, const std::vector<DataRowPtr>& other) {
    if (one.size() != other.size())
        return false;
    for (size_t i = 0; i < one.size(); ++i) {
        if (one[i]->status != other[i]->status ||
            !sameValues(one[i]->values.toVector(), other[i]->values.toVector()) ||
            !sameValues(one[i]->original.values(), other[i]->original.values()))
            return false;
    }
    return true;
}

bool sameFields(const FieldDefs& one, const FieldDefs& other) {
    if (one.count() != other.count())
        return false;
    for (int i = 0; i < one.count(); ++i) {
        if (one[i].name != other[i].name || one[i].dataType != other[i].dataType ||
            one[i].size != other[i].size || one[i].precision != other[i].precision ||
            one[i].required != other[i].required)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataPacket packet;
    try {
        packet = parseDataPacket(pavilo::fuzz::bytesOf(data, size), QStringLiteral("fuzz.xml"));
    } catch (const DataPacketError&) {
        return 0; // a refusal naming the file; any other error is a finding
    }
    QByteArray written;
    try {
        written =
            encodeDataPacket(packet.fields, pointersTo(packet.rows), pointersTo(packet.deleted));
    } catch (const DataPacketError&) {
        return 0; // a value the writer refuses (a control character) is a clear error
    }
    try {
        const DataPacket again = parseDataPacket(written, QStringLiteral("rewritten.xml"));
        if (!sameFields(packet.fields, again.fields) || !sameRows(packet.rows, again.rows) ||
            !sameRows(packet.deleted, again.deleted))
            std::abort(); // the file written does not hold what was read
    } catch (const pavilo::Exception&) {
        std::abort(); // the writer wrote what the reader cannot read
    }
    return 0;
}
