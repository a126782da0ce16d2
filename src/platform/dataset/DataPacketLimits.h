#pragma once

// What reading one data packet may cost, so that a small damaged or hostile file can neither
// take the machine's memory nor hours: the limits, and the checks that hold a file to them
// before the XML reader (whose own checks grow with the square of some counts) reads it.
// Shared by the reader and the writer, which writes no file the reader would refuse.
#include "platform/dataset/FieldType.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <optional>

class QXmlStreamReader;

namespace pavilo::data::packet {

// The most attributes one element may hold: a row holds its RowState and one per field with
// a value. The XML reader's check for a repeated attribute compares every pair of them.
constexpr int MostAttributesInAnElement = 1024;
// The most fields a packet may hold, so that every row fits in one element.
constexpr int MostFields = MostAttributesInAnElement - 1;

// The memory one file's rows may take beyond what their own fields need: each row's first
// FieldsOfARowFree null values are its own need; beyond them, and for every text the values
// hold, at most ExpansionPerFileByte bytes for each byte of the file plus ExpansionFloor
// bytes. Whatever the file, all it takes stays under half of the machine's memory.
constexpr int FieldsOfARowFree = 64;
constexpr qsizetype ExpansionPerFileByte = 32;
constexpr qsizetype ExpansionFloor = qsizetype(16) * 1024 * 1024;

// The bookkeeping of one allocation beside its bytes.
constexpr qsizetype AllocationOverhead = 32;

// The memory a value holds beside its place in the row (a text's characters, a blob's bytes).
inline qsizetype heldTextMemory(qsizetype characters) {
    return characters == 0 ? 0 : 2 * characters + AllocationOverhead;
}
inline qsizetype heldBytesMemory(qsizetype bytes) {
    return bytes == 0 ? 0 : bytes + AllocationOverhead;
}
// A value read for a field of `type`: texts (decimals are read as texts) and blobs hold
// memory, numbers and dates none.
inline qsizetype heldMemory(FieldType type, const QVariant& value) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return heldTextMemory(static_cast<const QString*>(value.constData())->size());
    case FieldType::Blob:
        return heldBytesMemory(static_cast<const QByteArray*>(value.constData())->size());
    default:
        return 0;
    }
}
// The memory a row's fields take beyond its own need, for a packet of `fields` fields.
qsizetype rowSlotsBeyondItsNeed(int fields);
// What a file of `fileSize` bytes may expand to, beyond its rows' own needs.
qsizetype allowedExpansion(qsizetype fileSize);

// Raised by MemoryBudget with the words for the reader's message.
struct BudgetSpent {
    QString what;
};

// The memory the rows of one file take, counted as they are read. What they take only
// grows, so a check after each row refuses every file a check after each value would.
class MemoryBudget {
public:
    explicit MemoryBudget(qsizetype fileSize);
    void setFieldCount(int fields);
    // A value holding `held` bytes (heldMemory).
    void chargeValue(qsizetype held) {
        total_ += held;
        expansion_ += held;
    }
    // Raises BudgetSpent when the rows so far and one more take more than the file may.
    void chargeRow() {
        total_ += rowNeed_;
        expansion_ += rowBeyondNeed_;
        check();
    }
    // Raises BudgetSpent when the rows take more than the file may.
    void check() const {
        if (expansion_ > allowedExpansion_ || total_ > mostTotal_)
            refuse();
    }

private:
    [[noreturn]] void refuse() const;

    qsizetype fileSize_;
    qsizetype allowedExpansion_;
    qsizetype mostTotal_;
    qsizetype total_ = 0;     // all the rows take
    qsizetype expansion_ = 0; // beyond the rows' own needs
    qsizetype rowNeed_ = 0;
    qsizetype rowBeyondNeed_ = 0;
};

// Why the XML reader must not be given these UTF-8 bytes, or nothing: an element with more
// than MostAttributesInAnElement attributes, more namespace declarations than that in the
// whole file, or (with a document type) entity references that could expand beyond what the
// file may take. Counted on the bytes alone, in one pass.
std::optional<QString> costBeyondLimits(QByteArrayView utf8, qsizetype fileSize);

// Why a document type the XML reader has read makes reading the rest cost too much, or
// nothing: an entity holding markup (an element built by a reference would escape the count
// of attributes), or attribute defaults that the XML reader looks through at every element.
// `rest` is the UTF-8 text after the document type.
std::optional<QString> documentTypeBeyondLimits(const QXmlStreamReader& xml, QByteArrayView rest,
                                                qsizetype fileSize);

} // namespace pavilo::data::packet
