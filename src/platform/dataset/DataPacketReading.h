#pragma once

// The two ways of reading a data packet: through the XML reader, which takes any well-formed
// file and is the reference for what a file means, and by scanning the rows' bytes, many
// times faster, which takes only files in the plain form this program writes. The reader
// takes the scan where it applies; the tests and the fuzz harness hold both to one meaning.
#include "platform/dataset/DataPacket.h"

#include <optional>

namespace pavilo::data::packet {

// Raises DataPacketError naming the file and what is wrong.
DataPacket readThroughXml(const QByteArray& bytes, const QString& source);
// Nothing for a file not in the plain form, and for every file the XML reader refuses.
std::optional<DataPacket> readByScanning(const QByteArray& bytes, const QString& source);
// What the row scanner keeps to find and read a field named with `nameLength` characters.
qsizetype scanningMemoryPerField(qsizetype nameLength);

} // namespace pavilo::data::packet
