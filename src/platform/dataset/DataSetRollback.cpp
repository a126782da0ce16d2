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

RowImage imageOf(const DataRow& row, const std::vector<QVariant>& values) {
    return RowImage{values, row.status, row.original, row.changeSeq};
}

// What one dataset held when the write first changed it.
struct DataSetNote {
    ClientDataSet* dataSet = nullptr;
    std::vector<quint64> rows;                    // ids, in the order the dataset held its rows
    std::vector<quint64> deleted;                 // ids of its deleted rows, in order
    std::unordered_map<quint64, RowImage> images; // rows as they were before they changed
    quint64 changeSeq = 0;
    bool dataChanged = false;
    quint64 currentRow = 0;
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

void DataSetRollback::changing(ClientDataSet& dataSet, const DataRow* added) {
    if (!openNotes() || findNote(dataSet))
        return;
    DataSetNote note;
    note.dataSet = &dataSet;
    note.rows.reserve(dataSet.rows().size());
    for (const DataRowPtr& row : dataSet.rows()) {
        if (row.get() != added)
            note.rows.push_back(row->id);
    }
    for (const DataRowPtr& row : dataSet.deleted_)
        note.deleted.push_back(row->id);
    note.changeSeq = dataSet.changeSeq_;
    note.dataChanged = dataSet.dataChanged_;
    note.currentRow = dataSet.bookmark().rowId;
    openNotes()->push_back(std::move(note));
}

void DataSetRollback::rowChanging(ClientDataSet& dataSet, const DataRow& row) {
    rowChanging(dataSet, row, row.values);
}

void DataSetRollback::rowChanging(ClientDataSet& dataSet, const DataRow& row,
                                  const std::vector<QVariant>& valuesBefore) {
    if (!openNotes())
        return;
    const bool noted = findNote(dataSet) != nullptr;
    changing(dataSet);
    DataSetNote& note = *findNote(dataSet);
    // A row that left the dataset before the dataset was noted comes back after the others.
    if (!noted && std::find(note.rows.begin(), note.rows.end(), row.id) == note.rows.end() &&
        std::find(note.deleted.begin(), note.deleted.end(), row.id) == note.deleted.end())
        note.rows.push_back(row.id);
    note.images.try_emplace(row.id, imageOf(row, valuesBefore));
}

void DataSetRollback::rowsChanging(ClientDataSet& dataSet, const std::vector<DataRow*>& rows) {
    if (!openNotes())
        return;
    for (const DataRow* row : rows)
        rowChanging(dataSet, *row);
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
        if (!ds.active())
            continue;
        // A row the failed write left in edit or insert is dropped with it.
        if (editing(ds.state_)) {
            ds.discardEditBuffer();
            ds.setState(DataSetState::dsBrowse);
        }
        std::unordered_map<quint64, DataRowPtr> held;
        held.reserve(ds.rows_.size() + ds.deleted_.size());
        for (DataRowPtr& row : ds.rows_)
            held.emplace(row->id, std::move(row));
        for (DataRowPtr& row : ds.deleted_)
            held.emplace(row->id, std::move(row));
        const auto takeBack = [&](quint64 id) {
            DataRowPtr row;
            if (const auto it = held.find(id); it != held.end()) {
                row = std::move(it->second);
                held.erase(it);
            }
            if (const auto image = note.images.find(id); image != note.images.end()) {
                if (!row) {
                    row = std::make_unique<DataRow>();
                    row->id = id;
                }
                row->values = std::move(image->second.values);
                row->status = image->second.status;
                row->original = std::move(image->second.original);
                row->changeSeq = image->second.changeSeq;
            }
            return row;
        };
        std::vector<DataRowPtr> rows;
        rows.reserve(note.rows.size());
        for (const quint64 id : note.rows) {
            if (DataRowPtr row = takeBack(id))
                rows.push_back(std::move(row));
        }
        std::vector<DataRowPtr> deleted;
        for (const quint64 id : note.deleted) {
            if (DataRowPtr row = takeBack(id))
                deleted.push_back(std::move(row));
        }
        // What is left in `held` was added by the write and goes with it.
        ds.rows_ = std::move(rows);
        ds.deleted_ = std::move(deleted);
        ds.changeSeq_ = note.changeSeq;
        ds.dataChanged_ = note.dataChanged;

        ds.order_.clear();
        ds.view_.clear();
        ds.invalidateOrder();
        ds.rebuildView();
        const auto current = std::find_if(ds.view_.begin(), ds.view_.end(), [&](const DataRow* r) {
            return r->id == note.currentRow;
        });
        ds.cursor_ = ds.view_.empty()            ? -1
                     : current != ds.view_.end() ? static_cast<int>(current - ds.view_.begin())
                                                 : 0;
        ds.bof_ = ds.view_.empty();
        ds.eof_ = ds.view_.empty();
        ds.calculateCurrent();
        ds.notify(DataEvent::DataSetChange);
    }
}

} // namespace pavilo::data
