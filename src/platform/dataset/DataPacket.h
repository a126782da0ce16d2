#pragma once

#include "platform/dataset/DataRow.h"
#include "platform/dataset/FieldDefs.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <span>
#include <vector>

// The client datasets' XML data packet ("briefcase file"):
//   <?xml version="1.0" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="name" fieldtype="string" WIDTH="30"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA><ROW name="..."/> ...</ROWDATA></DATAPACKET>
// A null value is an absent attribute. Pending changes are kept with RowState: "4" an
// inserted row, "1" and "8" the original and the new values of a modified row, "2" a
// deleted row (its original values).
namespace pavilo::data {

struct DataPacket {
    FieldDefs fields;
    std::vector<DataRowPtr> rows;    // unchanged, inserted and modified rows, in file order
    std::vector<DataRowPtr> deleted; // deleted rows with the values they had when read
};

// Reads a file in one pass. Raises DataPacketError naming the file and what is wrong.
DataPacket readDataPacketFile(const QString& path);
// The file's bytes as readDataPacketFile reads them, with its errors.
QByteArray readDataPacketBytes(const QString& path);
DataPacket parseDataPacket(const QByteArray& bytes, const QString& sourceName);

// A row as a refused value names it: its place among its dataset's rows as the file lists
// them (rows, then deleted rows, counted from 1) and its first field's value, so that the
// person can find it ("row 42 (cstmr_key 42)").
QString describeRow(int place, const FieldDefs& fields, std::span<const QVariant> values);
QString describeRow(int place, const FieldDefs& fields, const RowValues& values);

// A row's place in its dataset, when the packet holds only some of its rows.
using RowPlace = std::function<int(const DataRow& row)>;

// The bytes of a packet; only the first fields.count() values of each row are written.
// Raises DataPacketError when a value cannot be stored in XML, naming the row by describeRow
// (its place from `placeOf`, or counted as the rows are written).
QByteArray encodeDataPacket(const FieldDefs& fields, const std::vector<const DataRow*>& rows,
                            const std::vector<const DataRow*>& deleted,
                            const RowPlace& placeOf = {});
// Writes the packet of encodeDataPacket as the whole file, through a temporary file in the
// same folder that replaces the old one only when complete; the old file is untouched when
// anything fails, a value that cannot be stored included.
void writeDataPacketFile(const QString& path, const FieldDefs& fields,
                         const std::vector<const DataRow*>& rows,
                         const std::vector<const DataRow*>& deleted);

} // namespace pavilo::data
