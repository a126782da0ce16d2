#pragma once

#include "platform/dataset/DataPacket.h"

#include <QList>
#include <QStringList>

namespace pavilo::data {

// A key a table's rows must hold: its fields, compared to the file's field names without
// regard to case. Every row holds a value in every field of the primary key; a unique key
// binds only the rows that hold all of its fields, as a unique constraint of a server does.
struct PacketKey {
    QStringList fields;
    bool primary = false;
};
using PacketKeys = QList<PacketKey>;

// Refuses a packet whose rows do not hold their keys: a key field missing from the file, a
// row without a value (or with an empty text) in a field of the primary key, or two rows
// with the same key. Raises DataPacketError naming the file (`sourceName`) and the row.
// `wholeKeys`, when given, gets the fields of each key that every row holds whole.
void checkPacketKeys(const DataPacket& packet, const PacketKeys& keys, const QString& sourceName,
                     QList<QStringList>* wholeKeys = nullptr);
// The same for rows held elsewhere, as wide as `fields` at least.
void checkRowKeys(const FieldDefs& fields, const std::vector<DataRowPtr>& rows,
                  const PacketKeys& keys, const QString& sourceName,
                  QList<QStringList>* wholeKeys = nullptr);

} // namespace pavilo::data
