#include "platform/dataset/DataSetRollback.h"

#include "platform/dataset/ClientDataSet.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace pavilo::data {
namespace {

struct RowImage {
    std::vector<QVariant> values;
    RowStatus status = RowStatus::Unmodified;
    std::vector<QVariant> original;
    quint64 changeSeq = 0;
};

// A row added, or a row taken out of the rows from a place.
struct OrderStep {
    quint64 id = 0;
    bool added = false;
    std::size_t place = 0;
};

// What one dataset held when the write first changed it, and what the write did to its order.
struct DataSetNote {
    ClientDataSet* dataSet = nullptr;
    quint64 changeSeq = 0;
    bool dataChanged = false;
    quint64 currentRow = 0;
    std::vector<quint64> deleted;                 // ids of its deleted rows, in order
    std::unordered_map<quint64, RowImage> images; // rows as they were before they changed
    std::vector<OrderStep> steps;                 // while the whole order is not noted
    std::optional<std::vector<quint64>> order;    // the ids in their order at the beginning
};

std::optional<std::vector<DataSetNote>>& openNotes() {
    static std::optional<std::vector<DataSetNote>> notes;
    return notes;
}

DataSetNote* findNote(const ClientDataSet& dataSet) {
    auto& notes = *openNotes();
    const auto it = std::find_if(notes.begin(), notes.end(),
                                 [&](const DataSetNote& n) { return n.dataSet == &dataSet; });
    return it == notes.end() ? nullptr : &*it;
}

bool editing(DataSetState state) {
    return state == DataSetState::dsEdit || state == DataSetState::dsInsert;
}

// Takes the row with an id out of a list; null when it is not there.
DataRowPtr takeOut(std::vector<DataRowPtr>& rows, quint64 id) {
    const auto it =
        std::find_if(rows.begin(), rows.end(), [id](const DataRowPtr& r) { return r->id == id; });
    if (it == rows.end())
        return nullptr;
    DataRowPtr row = std::move(*it);
    rows.erase(it);
    return row;
}

// The row as it was: the object still held when there is one, else a new one from its image.
DataRowPtr rowAsItWas(DataRowPtr row, quint64 id, DataSetNote& note) {
    const auto image = note.images.find(id);
    if (image == note.images.end())
        return row;
    if (!row) {
        row = newDataRow(std::move(image->second.values));
        row->id = id;
    } else {
        row->values = std::move(image->second.values);
    }
    row->status = image->second.status;
    row->original = std::move(image->second.original);
    row->changeSeq = image->second.changeSeq;
    note.images.erase(image);
    return row;
}

} // namespace

bool DataSetRollback::begin() {
    if (openNotes())
        return false;
    openNotes().emplace();
    return true;
}

bool DataSetRollback::isOpen() {
    return openNotes().has_value();
}

void DataSetRollback::keep() {
    openNotes().reset();
}

void DataSetRollback::changing(ClientDataSet& dataSet) {
    if (!openNotes() || findNote(dataSet))
        return;
    DataSetNote note;
    note.dataSet = &dataSet;
    note.changeSeq = dataSet.changeSeq_;
    note.dataChanged = dataSet.dataChanged_;
    note.currentRow = dataSet.bookmark().rowId;
    for (const DataRowPtr& row : dataSet.deleted_)
        note.deleted.push_back(row->id);
    openNotes()->push_back(std::move(note));
}

void DataSetRollback::rowAdded(ClientDataSet& dataSet, const DataRow& row) {
    if (!openNotes())
        return;
    changing(dataSet);
    DataSetNote& note = *findNote(dataSet);
    if (!note.order)
        note.steps.push_back({row.id, true, 0});
}

void DataSetRollback::rowLeaving(ClientDataSet& dataSet, const DataRow& row, std::size_t place) {
    if (!openNotes())
        return;
    rowChanging(dataSet, row);
    DataSetNote& note = *findNote(dataSet);
    if (!note.order)
        note.steps.push_back({row.id, false, place});
}

void DataSetRollback::rowChanging(ClientDataSet& dataSet, const DataRow& row) {
    if (!openNotes())
        return;
    rowChanging(dataSet, row, row.values.toVector());
}

void DataSetRollback::rowChanging(ClientDataSet& dataSet, const DataRow& row,
                                  std::span<const QVariant> valuesBefore) {
    if (!openNotes())
        return;
    changing(dataSet);
    // The first image of a row is what it held before the write; later ones are not kept.
    auto& images = findNote(dataSet)->images;
    if (!images.contains(row.id))
        images.emplace(row.id,
                       RowImage{std::vector<QVariant>(valuesBefore.begin(), valuesBefore.end()),
                                row.status, row.original.values(), row.changeSeq});
}

void DataSetRollback::rowsChanging(ClientDataSet& dataSet, const std::vector<DataRow*>& rows) {
    if (!openNotes())
        return;
    for (const DataRow* row : rows)
        rowChanging(dataSet, *row);
}

void DataSetRollback::reordering(ClientDataSet& dataSet) {
    if (!openNotes())
        return;
    changing(dataSet);
    DataSetNote& note = *findNote(dataSet);
    if (note.order)
        return;
    // The order now, with the write's steps so far undone: the order at the beginning.
    std::vector<quint64> order;
    order.reserve(dataSet.rows().size());
    for (const DataRowPtr& row : dataSet.rows())
        order.push_back(row->id);
    for (auto step = note.steps.rbegin(); step != note.steps.rend(); ++step) {
        if (step->added)
            order.erase(std::remove(order.begin(), order.end(), step->id), order.end());
        else
            order.insert(order.begin() +
                             static_cast<std::ptrdiff_t>(std::min(step->place, order.size())),
                         step->id);
    }
    note.order = std::move(order);
    note.steps.clear();
}

void DataSetRollback::closing(const ClientDataSet& dataSet) {
    if (!openNotes())
        return;
    auto& notes = *openNotes();
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                               [&](const DataSetNote& n) { return n.dataSet == &dataSet; }),
                notes.end());
}

void DataSetRollback::restore() {
    if (!openNotes())
        return;
    std::vector<DataSetNote> notes = std::move(*openNotes());
    openNotes().reset();
    for (DataSetNote& note : notes) {
        ClientDataSet& ds = *note.dataSet;
        // A table the write never changed (nor left in edit) stays as it is.
        const bool changed =
            note.order || !note.steps.empty() || !note.images.empty() || editing(ds.state_);
        if (!ds.active() || !changed)
            continue;
        // A row the failed write left in edit or insert is dropped with it.
        if (editing(ds.state_)) {
            ds.discardEditBuffer();
            ds.setState(DataSetState::dsBrowse);
        }
        std::vector<DataRowPtr> rows = std::move(ds.rows_);
        std::vector<DataRowPtr> gone = std::move(ds.deleted_);
        std::vector<DataRowPtr> deleted;
        if (note.order) {
            // Every row in its noted place.
            for (DataRowPtr& row : gone)
                rows.push_back(std::move(row));
            gone.clear();
            std::unordered_map<quint64, DataRowPtr> held;
            held.reserve(rows.size());
            for (DataRowPtr& row : rows)
                held.emplace(row->id, std::move(row));
            rows.clear();
            const auto take = [&](quint64 id) {
                DataRowPtr row;
                if (const auto it = held.find(id); it != held.end()) {
                    row = std::move(it->second);
                    held.erase(it);
                }
                return rowAsItWas(std::move(row), id, note);
            };
            for (const quint64 id : *note.order) {
                if (DataRowPtr row = take(id))
                    rows.push_back(std::move(row));
            }
            for (const quint64 id : note.deleted) {
                if (DataRowPtr row = take(id))
                    deleted.push_back(std::move(row));
            }
        } else {
            // The write's steps undone, the last first: an added row goes, a row taken out
            // comes back to its place.
            for (auto step = note.steps.rbegin(); step != note.steps.rend(); ++step) {
                if (step->added) {
                    if (!takeOut(rows, step->id))
                        takeOut(gone, step->id);
                    continue;
                }
                DataRowPtr row = rowAsItWas(takeOut(gone, step->id), step->id, note);
                if (row)
                    rows.insert(rows.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(step->place, rows.size())),
                                std::move(row));
            }
            for (const quint64 id : note.deleted) {
                if (DataRowPtr row = rowAsItWas(takeOut(gone, id), id, note))
                    deleted.push_back(std::move(row));
            }
            // Rows changed in place take back what they held.
            for (DataRowPtr& row : rows) {
                if (note.images.empty())
                    break;
                const quint64 id = row->id;
                row = rowAsItWas(std::move(row), id, note);
            }
        }
        // What is left in `gone` was deleted by the write and went with it.
        ds.rows_ = std::move(rows);
        ds.deleted_ = std::move(deleted);
        ds.changeSeq_ = note.changeSeq;
        ds.dataChanged_ = note.dataChanged;

        ds.showRowsAfresh(note.currentRow);
        ds.calculateCurrent();
        ds.notify(DataEvent::DataSetChange);
    }
}

} // namespace pavilo::data
