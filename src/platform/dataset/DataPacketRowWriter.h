#pragma once

// Writing the rows of a data packet, each value converted once as it is written, with what
// reading them back will cost. Internal to the writer.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketOut.h"

#include <algorithm>
#include <vector>

namespace pavilo::data::packet {

// The rows of a packet in file order: a dataset's rows, then its deleted rows.
struct PacketRowList {
    const std::vector<const DataRow*>& rows;
    const std::vector<const DataRow*>& deleted;

    size_t size() const { return rows.size() + deleted.size(); }
};

// The memory reading rows back takes (MemoryBudget): all they hold once read, and the most
// at any moment while they are read, a value in the making included.
struct RowsCost {
    qsizetype held = 0;
    qsizetype peak = 0;

    // These rows followed by `later`.
    void append(const RowsCost& later) {
        peak = std::max(peak, held + later.peak);
        held += later.held;
    }
};

// What a value's attribute begins with: ` name="`, copied as one piece of a fixed size when it
// is short (most are), with no call to copy it.
struct AttributeStart {
    static constexpr qsizetype Short = 32;

    explicit AttributeStart(const QString& name);
    void appendTo(ByteOut& out) const {
        if (length > Short) {
            out.append(text);
            return;
        }
        char* at = out.room(Short);
        std::memcpy(at, text.constData(), Short);
        out.done(at + length);
    }

    QByteArray text; // padded to Short bytes at least
    qsizetype length;
};

// What every row of a packet is written with, made once from its fields.
struct PacketLayout {
    // Raises DataPacketError for a field that cannot be written.
    explicit PacketLayout(const FieldDefs& fields);

    const FieldDefs& fields;
    QByteArray head;                             // the packet up to its rows
    std::vector<AttributeStart> attributeStarts; // of each field
    qsizetype fieldsMemory = 0;                  // what reading the fields back takes
    qsizetype rowMemory = 0;                     // a row of nulls read back
};

// Writes rows as ROW elements. A value the reader would refuse, or a row of more values than
// an element may hold, raises DataPacketError naming the field and the row.
class RowWriter {
public:
    // The rows are counted from `rowsBefore` + 1 unless `placeOf` gives their places.
    RowWriter(const PacketLayout& layout, ByteOut& out, int rowsBefore = 0, RowPlace placeOf = {})
        : layout_(layout), out_(out), placeOf_(std::move(placeOf)), rowsWritten_(rowsBefore) {}

    // Rows [from, to) of `list`.
    void write(const PacketRowList& list, size_t from, size_t to);
    const RowsCost& cost() const { return cost_; }

private:
    void writeRow(const DataRow& row, bool deleted);
    // `values` a stored row's (RowValues) or a list's.
    template <typename Values> void writeElement(const Values& values, int rowState);
    void appendStored(const FieldDef& def, const Cell& v);
    void appendStored(const FieldDef& def, const QVariant& v) { appendValue(def, v); }
    void appendValue(const FieldDef& def, const QVariant& v);
    void appendText(const FieldDef& def, const QVariant& v);
    void appendHeldText(const FieldDef& def, QStringView text);
    void appendEscaped(const FieldDef& def, QStringView text);
    void appendWholeNumber(const FieldDef& def, const QVariant& v);
    void appendDecimal(const FieldDef& def, const QVariant& v);
    QString currentRow() const;
    [[noreturn]] void refuseValue(const FieldDef& def, const QVariant& v) const;
    [[noreturn]] void refuseCharacter(const FieldDef& def, const Unwritable& unwritable) const;

    const PacketLayout& layout_;
    ByteOut& out_;
    const RowPlace placeOf_;
    int rowsWritten_;
    const DataRow* row_ = nullptr;
    RowsCost cost_;
};

// Writes every row of `list` to `out`, in file order, with what reading them back costs. Many
// rows are made by several threads at once, in blocks; a refused value raises its error as
// writing them one by one would, the first in file order.
RowsCost writeRows(const PacketLayout& layout, ByteOut& out, const PacketRowList& list);

} // namespace pavilo::data::packet
