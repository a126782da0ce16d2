#include "records/CopyWriteBack.h"

#include "platform/dataset/FieldValues.h"
#include "records/applicationfields/CommonPopulateProxy.h"

#include <QList>
#include <vector>

namespace pd = pavilo::data;

namespace {

// The stored fields' values of the table's current row (or of the row being inserted).
std::vector<QVariant> storedValues(const QList<pd::Field*>& fields) {
    std::vector<QVariant> values;
    values.reserve(static_cast<size_t>(fields.size()));
    for (const pd::Field* field : fields)
        values.push_back(field->value());
    return values;
}

bool sameValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b,
                const QList<pd::Field*>& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QVariant& x = a[static_cast<size_t>(i)];
        const QVariant& y = b[static_cast<size_t>(i)];
        if (x.isNull() != y.isNull())
            return false;
        if (!x.isNull() && !pd::values::equal(x, y, fields[i]->dataType()))
            return false;
    }
    return true;
}

// Visits each copy row in order with its index; none when there is no copy.
void forEachCopyRow(pd::MemTable* copy, const std::function<void(int)>& visit) {
    if (!copy)
        return;
    int index = 0;
    for (copy->first(); !copy->eof(); copy->next())
        visit(index++);
}

// Begins a new row and fills it from the copy's current row; a failure cancels it.
void beginWrittenRow(pd::ClientDataSet& table, const CopyWriteBack& how, int index) {
    if (how.append)
        table.append(); // the master link fills the owner's key
    else
        table.insert();
    try {
        how.writeRow(index);
    } catch (...) {
        if (table.state() == pd::DataSetState::dsInsert)
            table.cancel();
        throw;
    }
}

void writeBack(pd::ClientDataSet& table, pd::MemTable* copy, const CopyWriteBack& how) {
    QList<pd::Field*> fields;
    for (pd::Field* field : table.fields()) {
        if (!field->isCalculated())
            fields << field;
    }
    // Rows read from the program's own file change only through it. A server's rows may have
    // been changed by another desktop since they were read: each is deleted and inserted
    // again, so that such a change refuses the write as ever.
    const bool keepAlike = table.active() && !table.fileName().isEmpty();
    // What each copy row writes: a row begun and filled, read, then dropped.
    std::vector<std::vector<QVariant>> written;
    if (keepAlike) {
        forEachCopyRow(copy, [&](int index) {
            beginWrittenRow(table, how, index);
            written.push_back(storedValues(fields));
            table.cancel();
        });
    }
    // The stored rows (none while the table is closed); each is kept for the first copy row
    // that writes what it holds.
    std::vector<pd::Bookmark> stored;
    std::vector<std::vector<QVariant>> storedRows;
    if (table.active()) {
        for (table.first(); !table.eof(); table.next()) {
            stored.push_back(table.bookmark());
            if (keepAlike)
                storedRows.push_back(storedValues(fields));
        }
    }
    std::vector<bool> kept(stored.size(), false);
    std::vector<bool> held(written.size(), false);
    for (size_t w = 0; w < written.size(); ++w) {
        for (size_t s = 0; s < stored.size() && !held[w]; ++s) {
            if (!kept[s] && sameValues(written[w], storedRows[s], fields))
                kept[s] = held[w] = true;
        }
    }
    for (size_t s = stored.size(); s-- > 0;) {
        table.gotoBookmark(stored[s]);
        if (how.traceStored)
            how.traceStored();
        if (!kept[s])
            table.deleteRecord(); // applied at once by the after-delete step
    }
    forEachCopyRow(copy, [&](int index) {
        if (keepAlike && held[static_cast<size_t>(index)]) {
            if (how.traceWritten)
                how.traceWritten();
            return;
        }
        beginWrittenRow(table, how, index);
        try {
            if (how.traceWritten)
                how.traceWritten();
            table.post(); // applied at once by the after-post step
        } catch (...) {
            // A refused row does not stay half inserted.
            if (table.state() == pd::DataSetState::dsInsert)
                table.cancel();
            throw;
        }
    });
}

} // namespace

void WriteCopyBack(pd::ClientDataSet& table, pd::MemTable* copy, const CopyWriteBack& how) {
    if (copy && !copy->active())
        copy = nullptr;
    if (!copy) {
        writeBack(table, nullptr, how);
        return;
    }
    {
        ControlsDisabled quiet(*copy);
        writeBack(table, copy, how);
    }
    copy->first();
}
