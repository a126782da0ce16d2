#pragma once

// What both ways of reading a data packet share once its fields are known: each value from
// its text, the rows with their states, and the memory they may take. Internal to the reader.
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataPacketLimits.h"
#include "platform/dataset/RowArena.h"

#include <QSet>
#include <QStringView>
#include <optional>

namespace pavilo::data::packet {

// What is wrong with a packet's content, in words for the message that names the file; the
// reader that meets it adds where it was.
struct ContentProblem {
    QString what;
};

// Texts a table repeats (sessions, packages, field names), kept once: a text read again is
// given the memory of the one read first. Only short texts, and not too many of them, are
// looked for, so that a column of texts each different costs no more than a look-up.
class TextPool {
public:
    void share(QVariant& value);

private:
    QSet<QString> seen_;
};

class PacketRows {
public:
    explicit PacketRows(qsizetype fileSize) : budget_(fileSize) {}

    FieldDefs& fields() { return packet_.fields; }
    const FieldDefs& fields() const { return packet_.fields; }
    // A field named with `nameLength` characters is about to be defined. Raises BudgetSpent
    // when it would take more memory than the file may.
    void fieldComing(qsizetype nameLength) { budget_.chargeField(nameLength); }
    // The fields are all known: rows may follow.
    void fieldsRead();
    // Memory the reading takes beside the fields and rows (what entities may expand to).
    void charge(qsizetype bytes) { budget_.charge(bytes); }

    // A row of nulls, counted as the next row of the file.
    DataRowPtr newRow() {
        ++rowNumber_;
        budget_.chargeRow();
        return arena_->newRow();
    }
    int rowNumber() const { return rowNumber_; }
    // A value is about to be made from `length` bytes or characters of the file's text.
    // Raises BudgetSpent when making it could take more memory than the file may.
    void valueComing(qsizetype length) const { budget_.checkRoomFor(valueMakingMemory(length)); }
    // A field's value from its text as the file spells it.
    QVariant valueOf(const FieldDef& def, QStringView text) const;
    // The memory a value read for a column holds.
    qsizetype heldBy(int column, const QVariant& value) const {
        return heldMemory(types_[static_cast<size_t>(column)], value);
    }
    // Puts a value into its column of a row; the memory it holds (`held`, as heldBy gives
    // it) is counted. The value was made after valueComing().
    void store(DataRow& row, int column, QVariant&& value, qsizetype held) {
        budget_.chargeValue(held);
        texts_.share(value);
        row.values[static_cast<size_t>(column)] = std::move(value);
    }
    int rowStateOf(QStringView text) const;
    // The row as its state says: an unchanged, inserted, modified or deleted row.
    void addRow(DataRowPtr row, int rowState);
    DataPacket finish();

private:
    [[noreturn]] void badValue(const FieldDef& def, QStringView text) const;

    DataPacket packet_;
    std::vector<FieldType> types_;  // by column
    std::optional<RowArena> arena_; // rows of the fields' width, once they are known
    MemoryBudget budget_;
    int rowNumber_ = 0;
    quint64 seq_ = 0;
    DataRowPtr pendingOriginal_;
    TextPool texts_;
};

} // namespace pavilo::data::packet
