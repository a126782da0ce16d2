#pragma once

// What reading one data packet may cost, so that a small damaged or hostile file can neither
// take the machine's memory nor hours: the limits, and the checks that hold a file to them
// before the XML reader (whose own checks grow with the square of some counts) reads it.
// Shared by the reader and the writer, which writes no file the reader would refuse.
#include "platform/dataset/FieldDefs.h"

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

// The memory reading one file may take: at most ExpansionPerFileByte bytes for each byte of
// the file plus ExpansionFloor bytes, and never more than half of the machine's memory. One
// budget holds everything the reading holds or may build: the file's bytes and the XML
// reader's text of them, the fields, every row with all its values (a row of nulls too), what
// entity references may expand to, and the XML reader's working memory for one element's
// attributes and the elements open around it. Each is charged before it is made, so that a
// file refused for its cost has taken no more than it may.
constexpr qsizetype ExpansionPerFileByte = 32;
constexpr qsizetype ExpansionFloor = qsizetype(16) * 1024 * 1024;

// The deepest elements may be nested: a data packet needs four levels, and the XML reader
// keeps every open element until it is closed.
constexpr int MostDepth = 256;

// The bookkeeping of one allocation beside its bytes: the header of a text or byte array,
// the allocator's own and its rounding.
constexpr qsizetype AllocationOverhead = 48;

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
// The most memory making one value takes at once from a text of `length` bytes or characters
// in the file, what it holds and what passes: the text decoded, its entities resolved, a
// number's or a decimal's digits, a blob's bytes.
inline qsizetype valueMakingMemory(qsizetype length) {
    return 8 * length + 4 * AllocationOverhead;
}
// What the reading holds for a file of `fileSize` bytes, whichever way it reads it: the bytes,
// the XML reader's text of them (a character at most for each byte, two bytes each), and its
// text of the largest element, which may hold twice that room while it grows.
qsizetype fileMemory(qsizetype fileSize);
// The memory a row of `fields` fields takes with every value null, as the reader makes it.
qsizetype rowMemory(int fields);
// The memory the original values of a modified row take, apart from its row.
qsizetype originalValuesMemory(int fields);
// The memory the definition of a field named with `nameLength` characters takes.
qsizetype fieldMemory(qsizetype nameLength);
// What the reading works with besides what it keeps: the XML reader's attributes of one
// element and the elements open around it, and the block of rows being filled.
qsizetype readerWorkingMemory();
// What reading a file of `fileSize` bytes may take.
qsizetype allowedExpansion(qsizetype fileSize);

// Raised by MemoryBudget with the words for the reader's message.
struct BudgetSpent {
    QString what;
};

// The memory reading one file takes, counted as it is read, each part before it is made.
class MemoryBudget {
public:
    // Charged at once with the XML reader's working memory and the file's own (fileMemory);
    // the reading refuses a file they exceed before it begins (costBeyondLimits).
    explicit MemoryBudget(qsizetype fileSize);
    // One more field, before it is defined; raises BudgetSpent as charge does.
    void chargeField(qsizetype nameLength) { charge(fieldMemory(nameLength)); }
    // The fields are all known: the rows' width.
    void fieldsRead(int fields) { rowMemory_ = rowMemory(fields); }
    // Memory taken other than by fields, rows and values (what entities may expand to);
    // raises BudgetSpent when all taken is more than the file may take.
    void charge(qsizetype bytes) {
        taken_ += bytes;
        check();
    }
    // Raises BudgetSpent when `bytes` more would take more than the file may; charges nothing.
    void checkRoomFor(qsizetype bytes) const {
        if (taken_ + bytes > allowed_)
            refuse();
    }
    // A value holding `held` bytes (heldMemory), once made within the room checked for it.
    void chargeValue(qsizetype held) { taken_ += held; }
    // Raises BudgetSpent when the rows so far and one more take more than the file may.
    void chargeRow() {
        taken_ += rowMemory_;
        check();
    }
    // Raises BudgetSpent when the reading takes more than the file may.
    void check() const {
        if (taken_ > allowed_)
            refuse();
    }

private:
    [[noreturn]] void refuse() const;

    qsizetype fileSize_;
    qsizetype allowed_;
    qsizetype taken_ = 0;
    qsizetype rowMemory_ = 0;
};

// What the entity references of these UTF-8 bytes may expand to at most: nothing without a
// document type.
qsizetype possibleEntityExpansion(QByteArrayView utf8);

// Why a file of `fileSize` bytes cannot be read whatever it holds, or nothing: its bytes and
// the XML reader's text of them (fileMemory) would take more than it may.
std::optional<QString> tooLargeToRead(qsizetype fileSize);

// Why the XML reader must not be given these UTF-8 bytes, or nothing: a file too large for
// the memory it may take (fileMemory), an element with more than MostAttributesInAnElement
// attributes, elements nested deeper than MostDepth, more namespace declarations in force
// than MostAttributesInAnElement, or entity references that could expand beyond what the file
// may take. Counted on the bytes alone, in one pass; `fileSize` is the file's size.
std::optional<QString> costBeyondLimits(QByteArrayView utf8, qsizetype fileSize);

// Why a document type the XML reader has read makes reading the rest cost too much, or
// nothing: an entity holding markup (an element built by a reference would escape the count
// of attributes), or attribute defaults that the XML reader looks through at every element.
// `rest` is the UTF-8 text after the document type.
std::optional<QString> documentTypeBeyondLimits(const QXmlStreamReader& xml, QByteArrayView rest,
                                                qsizetype fileSize);

} // namespace pavilo::data::packet
