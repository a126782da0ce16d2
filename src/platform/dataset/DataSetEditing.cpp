// DataSet: insert, edit, post, cancel and delete, with their checks and error events.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FieldValues.h"

#include <algorithm>

namespace pavilo::data {

using detail::isEditState;

// canModify runs checkCanModify and turns a thrown DataSetError into false. Exceptions of any
// other type still propagate to the caller.
bool DataSet::canModify() const {
    try {
        checkCanModify();
        return true;
    } catch (const DataSetError&) {
        return false;
    }
}

// As written it throws nothing, so canModify returns true. insert, append, edit and deleteRecord
// call it before their first Before event, so a throw here stops them before any handler runs.
void DataSet::checkCanModify() const {}

// Ends a pending insert or edit before a move or a filter or range change. The UpdateRecord
// notification goes out first, so listeners act before the modified_ flag decides the outcome. A
// modified buffer is posted; an untouched one is cancelled. In browse state nothing happens beyond
// checkActive.
void DataSet::checkBrowseMode() {
    checkActive();
    if (!isEditState(state_))
        return;
    notify(DataEvent::UpdateRecord);
    if (modified_)
        post();
    else
        cancel();
}

// Resets the buffer, the row being edited and the modified flag together, but leaves state_ as it
// is. post, deleteRecord and the failed-OnNewRecord path call setState right after it; cancel
// calls setState(dsBrowse) right after it as well.
void DataSet::discardEditBuffer() {
    editBuffer_.clear();
    editRow_ = nullptr;
    modified_ = false;
}

void DataSet::insert() {
    beginNewRow(false);
}

void DataSet::append() {
    beginNewRow(true);
}

// Insert and append run the same steps; an appended row is placed after the last one.
void DataSet::beginNewRow(bool appending) {
    // checkBrowseMode posts or cancels a pending edit first, so a new row never starts on top of
    // unsaved values.
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    ensureView();
    // The buffer has one slot per stored column plus one per calculated field, all starting
    // invalid. For example, 5 columns and 2 calculated fields give 7 slots, and slot indexes match
    // Field::slot_ as set in bindFields.
    editBuffer_.assign(static_cast<size_t>(columns_.count() + calcCount_), QVariant());
    // A null editRow_ means the buffer belongs to no existing row; post tells insert from edit by
    // state_.
    editRow_ = nullptr;
    appending_ = appending;
    // When appending, the position is the view size, one past the last row. When inserting, it is
    // the cursor, or 0 when the cursor is -1 on an empty view. For example, with 4 rows and the
    // cursor at 2, insert gives 2 and append gives 4.
    insertPosition_ = appending ? static_cast<int>(view_.size()) : std::max(cursor_, 0);
    // With a master range on, the detail fields are prefilled with the applied master values, each
    // converted to the field's type, so the new row falls inside the range. Pairs stop at the
    // shorter of the two lists, and names with no field are skipped.
    if (masterRangeOn_) {
        const QStringList names = detailFieldNames();
        for (int i = 0; i < names.size() && i < static_cast<int>(appliedMasterValues_.size());
             ++i) {
            if (Field* f = findField(names[i]))
                editBuffer_[static_cast<size_t>(f->slot_)] = values::convert(
                    appliedMasterValues_[static_cast<size_t>(i)], f->dataType(), f->fieldName());
        }
    }
    setState(DataSetState::dsInsert);
    // If OnNewRecord throws, including an Abort, the new row is undone and the exception rethrown.
    // BeforeInsert and BeforeScroll have fired, but no After event does.
    try {
        fire(OnNewRecord);
    } catch (...) {
        discardEditBuffer();
        setState(DataSetState::dsBrowse);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
        throw;
    }
    // Cleared after OnNewRecord, so whatever the handler wrote does not by itself count as a
    // change. If modified_ is not set again later, checkBrowseMode cancels the row instead of
    // posting it.
    modified_ = false;
    // Fills the calculated slots of the new buffer.
    calculate(editBuffer_);
    notify(DataEvent::DataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::edit() {
    checkActive();
    // An edit or insert already under way is left as it is, with its buffer kept.
    if (isEditState(state_))
        return;
    ensureView();
    // Editing an empty view becomes an insert.
    if (view_.empty()) {
        insert();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    editRow_ = currentRow();
    // The buffer is a copy of the row's values. The row stays untouched until post, so cancel only
    // has to drop the copy.
    editBuffer_ = editRow_->values.toVector();
    modified_ = false;
    setState(DataSetState::dsEdit);
    notify(DataEvent::RecordChange);
    fire(AfterEdit);
}

// Only stored fields marked required are checked. Both an invalid and a null QVariant count as
// empty, and the first such field throws, naming its display label.
void DataSet::checkRequired() const {
    for (const auto& f : fields_) {
        if (f->isCalculated() || !f->required)
            continue;
        const QVariant& v = editBuffer_[static_cast<size_t>(f->slot_)];
        if (!v.isValid() || v.isNull())
            throw DataSetError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
    }
}

// values is the proposed row and self is the row being edited, null for an insert. The first
// unique index that the values would repeat throws KeyViolation.
void DataSet::checkUnique(const std::vector<QVariant>& values, const DataRow* self) {
    // The uniqueIndexes_ cache is dropped whenever the index definitions have changed since it was
    // filled.
    if (uniqueIndexesRevision_ != indexDefs_.revision()) {
        uniqueIndexes_.clear();
        uniqueIndexesRevision_ = indexDefs_.revision();
    }
    for (const IndexDef& def : indexDefs_) {
        if (!def.isUnique())
            continue;
        OrderKey key;
        try {
            key = keyForIndex(def);
        } catch (const DataSetError&) {
            continue; // an index on fields this dataset does not have orders nothing
        }
        // A calculated field's stored values are made anew as rows are shown: such a key is
        // compared with every row as it holds now.
        const bool calculated = std::any_of(key.columnSlots.begin(), key.columnSlots.end(),
                                            [this](int slot) { return slot >= columns_.count(); });
        // An edit that leaves the key as it was, in rows known to repeat no key, adds no
        // repeat: such a post (most are) needs no order of all the rows.
        if (self && !calculated && holdsNoRepeat(def) &&
            compareByKey(self->values, values, key) == 0)
            continue;
        // A key with a calculated field is checked by scanning every row in rows_ other than self.
        // Other keys ask the uniqueIndexes_ cache.
        const bool repeated =
            calculated ? std::any_of(rows_.begin(), rows_.end(),
                                     [&](const DataRowPtr& row) {
                                         return row.get() != self &&
                                                compareRows(row->values, values, key) == 0;
                                     })
                       : uniqueIndexes_.repeats(key, values, self, rows_);
        // KeyViolation derives from DataSetError, so post hands it to OnPostError like any other
        // check failure.
        if (repeated)
            throw KeyViolation(keyViolationMessage());
    }
}

// True when the fields of some unrepeated key all appear in the index, compared
// case-insensitively. For example, unrepeated key {ID} with index "ID;Name" gives true, while
// index "Name" gives false. An empty list of unrepeated keys gives false.
bool DataSet::holdsNoRepeat(const IndexDef& def) const {
    if (unrepeatedKeys_.isEmpty())
        return false;
    // Rows alike in the index are alike in each of its fields: in those of an unrepeated key.
    const QStringList indexFields = splitFieldNames(def.fields);
    return std::any_of(
        unrepeatedKeys_.begin(), unrepeatedKeys_.end(), [&indexFields](const QStringList& fields) {
            return std::all_of(fields.begin(), fields.end(), [&indexFields](const QString& field) {
                return indexFields.contains(field, Qt::CaseInsensitive);
            });
        });
}

QString DataSet::keyViolationMessage() const {
    return QStringLiteral("Key violation.");
}

void DataSet::post() {
    checkActive();
    if (!isEditState(state_))
        return;
    // UpdateRecord goes out before BeforePost and before the checks.
    notify(DataEvent::UpdateRecord);
    fire(BeforePost);
    // Read before the checks, since state_ is switched to browse further down.
    const bool inserting = state_ == DataSetState::dsInsert;
    DataRow* posted = nullptr;
    // The checks rerun whenever OnPostError answers Retry. An Abort thrown by a check passes
    // straight out. With no handler, or a Fail answer, the original error is rethrown; an Abort
    // answer throws Abort in its place.
    for (;;) {
        try {
            checkRequired();
            checkUnique(editBuffer_, editRow_);
            break;
        } catch (const Abort&) {
            throw;
        } catch (const pavilo::Exception& error) {
            if (!OnPostError)
                throw;
            DataAction action = DataAction::Fail;
            OnPostError(*this, error, action);
            if (action == DataAction::Retry)
                continue;
            if (action == DataAction::Abort)
                abortOperation();
            throw;
        }
    }
    // With a valid order under the active key, the posted row is put back in sorted place below.
    const OrderKey& key = activeKey();
    int shownAt = -1;
    if (inserting) {
        // The edit buffer is moved into the new row and left empty; discardEditBuffer clears it
        // later.
        DataRowPtr row = newDataRow(std::move(editBuffer_));
        row->id = nextRowId();
        posted = row.get();
        // An inserted row goes into rows_ just before the current row. When appending, or when
        // there is no current row, it goes at the end.
        const DataRow* before = (!appending_ && currentRow()) ? currentRow() : nullptr;
        auto at = before ? std::find_if(rows_.begin(), rows_.end(),
                                        [before](const DataRowPtr& p) { return p.get() == before; })
                         : rows_.end();
        rows_.insert(at, std::move(row));
        if (!key.isEmpty() && orderValid_) {
            // upper_bound places the row after any rows with an equal key. orderExact_ is cleared
            // once a placed row has an equal neighbour.
            auto pos = std::upper_bound(order_.begin(), order_.end(), posted,
                                        [&](const DataRow* a, const DataRow* b) {
                                            return compareRows(a->values, b->values, key) < 0;
                                        });
            const auto placed = order_.insert(pos, posted);
            orderExact_ = orderExact_ && !hasEqualNeighbour(placed - order_.begin(), key);
        }
        // The kept orders and the unique-index cache learn of the row only after it is in rows_.
        keptOrders_.rowAdded(*posted, rows_);
        uniqueIndexes_.rowAdded(*posted);
        rowInserted(*posted);
        // A negative result from placeInView falls back to cursor_ at the end.
        shownAt = placeInView(posted, insertPosition_);
    } else {
        posted = editRow_;
        // The old values are taken out before the buffer moves in. They are used to see whether
        // the key moved and are then handed to the kept orders, the unique index and rowModified.
        std::vector<QVariant> before = posted->values.take();
        posted->values = std::move(editBuffer_);
        // The row is re-sorted only when its key value actually changed.
        if (!key.isEmpty() && orderValid_ && compareRows(before, posted->values, key) != 0) {
            order_.erase(std::remove(order_.begin(), order_.end(), posted), order_.end());
            auto pos = std::upper_bound(order_.begin(), order_.end(), posted,
                                        [&](const DataRow* a, const DataRow* b) {
                                            return compareRows(a->values, b->values, key) < 0;
                                        });
            const auto placed = order_.insert(pos, posted);
            orderExact_ = orderExact_ && !hasEqualNeighbour(placed - order_.begin(), key);
        }
        keptOrders_.rowChanged(*posted, before, rows_);
        uniqueIndexes_.rowChanged(*posted, before);
        const int oldPos = cursor_;
        // The edited row is taken out of the view if it sits at the cursor, and placeInView then
        // places it again starting from the old cursor position.
        if (cursor_ >= 0 && cursor_ < static_cast<int>(view_.size()) &&
            view_[static_cast<size_t>(cursor_)] == posted)
            view_.erase(view_.begin() + cursor_);
        rowModified(*posted, std::move(before));
        shownAt = placeInView(posted, oldPos);
    }
    discardEditBuffer();
    const int pos = shownAt >= 0 ? shownAt : cursor_;
    setState(DataSetState::dsBrowse);
    arriveAt(pos);
    // After a post, bof_ and eof_ are both true only when the view is empty.
    bof_ = view_.empty();
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange);
    fire(AfterPost);
}

// Nothing needs undoing in the rows. An edited row was never written, and an inserted row never
// entered rows_. arriveAt recalculates the current row's calculated fields.
void DataSet::cancel() {
    checkActive();
    if (!isEditState(state_))
        return;
    fire(BeforeCancel);
    discardEditBuffer();
    setState(DataSetState::dsBrowse);
    arriveAt(cursor_);
    notify(DataEvent::DataSetChange);
    fire(AfterCancel);
}

void DataSet::deleteRecord() {
    checkActive();
    // Deleting the row being inserted simply cancels it.
    if (state_ == DataSetState::dsInsert) {
        cancel();
        return;
    }
    ensureView();
    if (view_.empty())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name_));
    checkCanModify();
    fire(BeforeDelete);
    fire(BeforeScroll);
    DataRow* row = currentRow();
    // This follows the same retry protocol as post, but Abort is not caught apart here. Since
    // Abort derives from pavilo::Exception, OnDeleteError sees it too.
    for (;;) {
        try {
            const int pos = cursor_;
            auto owner = std::find_if(rows_.begin(), rows_.end(),
                                      [row](const DataRowPtr& p) { return p.get() == row; });
            const auto place = static_cast<std::size_t>(owner - rows_.begin());
            // Ownership leaves rows_ first and passes to rowDeleted together with the row's former
            // index in rows_.
            DataRowPtr taken = std::move(*owner);
            rows_.erase(owner);
            order_.erase(std::remove(order_.begin(), order_.end(), row), order_.end());
            keptOrders_.rowRemoved(*row);
            uniqueIndexes_.rowRemoved(*row);
            view_.erase(view_.begin() + pos);
            rowDeleted(std::move(taken), place);
            break;
        } catch (const pavilo::Exception& error) {
            if (!OnDeleteError)
                throw;
            DataAction action = DataAction::Fail;
            OnDeleteError(*this, error, action);
            if (action == DataAction::Retry)
                continue;
            if (action == DataAction::Abort)
                abortOperation();
            throw;
        }
    }
    discardEditBuffer();
    setState(DataSetState::dsBrowse);
    // arriveAt clamps the cursor, so deleting the last row moves it to the new last row. Deleting
    // the only row leaves it at -1.
    arriveAt(cursor_);
    bof_ = view_.empty();
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

// These hooks do nothing here. post and deleteRecord call them after each change, passing the row,
// its old values, or the removed row and its index.
void DataSet::rowInserted(DataRow&) {}
void DataSet::rowModified(DataRow&, std::vector<QVariant>&&) {}
void DataSet::rowDeleted(DataRowPtr, std::size_t) {}

} // namespace pavilo::data
