// DataSet: moving over the rows shown, locating and looking up rows, bookmarks, and the
// values that grids read.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/PrefixSearch.h"

#include <algorithm>

namespace pavilo::data {

// Returns null whenever the cursor is outside the view, including -1 on an empty view.
DataRow* DataSet::currentRow() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(view_.size()))
        return nullptr;
    return view_[static_cast<size_t>(cursor_)];
}

// The position is clamped to the view, so with 3 rows, 7 becomes 2; an empty view gives -1. The
// current row's calculated fields are recalculated on arrival.
void DataSet::arriveAt(int position) {
    cursor_ = view_.empty() ? -1 : std::clamp(position, 0, static_cast<int>(view_.size()) - 1);
    calculateCurrent();
}

// bof_ is always true afterwards, while eof_ is true only when the view is empty.
void DataSet::first() {
    checkActive();
    checkBrowseMode();
    fire(BeforeScroll);
    ensureView();
    arriveAt(0);
    bof_ = true;
    eof_ = view_.empty();
    notify(DataEvent::Scroll);
    fire(AfterScroll);
}

void DataSet::last() {
    checkActive();
    checkBrowseMode();
    fire(BeforeScroll);
    ensureView();
    arriveAt(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
    notify(DataEvent::Scroll);
    fire(AfterScroll);
}

void DataSet::next() {
    moveBy(1);
}

void DataSet::prior() {
    moveBy(-1);
}

// Returns the number of rows actually moved, with its sign. For example, with 5 rows and the
// cursor at 3, moveBy(4) clamps to 4, sets eof_ and returns 1. A forward move when eof_ is already
// set moves nothing. The scroll events fire even when nothing moved.
int DataSet::moveBy(int distance) {
    checkActive();
    checkBrowseMode();
    fire(BeforeScroll);
    ensureView();
    const int count = static_cast<int>(view_.size());
    int moved = 0;
    if (count == 0) {
        bof_ = eof_ = true;
    } else if (distance > 0 && !eof_) {
        bof_ = false;
        int target = cursor_ + distance;
        if (target > count - 1) {
            target = count - 1;
            eof_ = true;
        }
        moved = target - cursor_;
        if (moved != 0)
            arriveAt(target);
    } else if (distance < 0 && !bof_) {
        eof_ = false;
        int target = cursor_ + distance;
        if (target < 0) {
            target = 0;
            bof_ = true;
        }
        moved = target - cursor_;
        if (moved != 0)
            arriveAt(target);
    }
    notify(DataEvent::Scroll);
    fire(AfterScroll);
    return moved;
}

// During an insert the dataset is not empty, even with no rows shown.
bool DataSet::isEmpty() const {
    return view_.empty() && state_ != DataSetState::dsInsert;
}

int DataSet::recordCount() const {
    return active() ? static_cast<int>(view_.size()) : 0;
}

// Record numbers are 1-based. The result is 0 while closed or inserting.
int DataSet::recNo() const {
    if (!active() || state_ == DataSetState::dsInsert)
        return 0;
    return cursor_ + 1;
}

// The target is clamped to 1..row count, with 1 on an empty view. The move goes through moveBy, so
// checkBrowseMode runs and the scroll events fire. For example, with 10 rows and the cursor at 0,
// setRecNo(4) moves by 3.
void DataSet::setRecNo(int recNo) {
    checkActive();
    ensureView();
    const int target = std::clamp(recNo, 1, std::max(1, static_cast<int>(view_.size())));
    if (target != cursor_ + 1)
        moveBy(target - (cursor_ + 1));
}

// For a single field, a bare value is accepted. Otherwise a list is needed with exactly one entry
// per key field.
QVariantList DataSet::keyList(const QVariant& values, int count) const {
    if (count == 1 && values.typeId() != QMetaType::QVariantList)
        return {values};
    QVariantList list = values.toList();
    if (list.size() != count)
        throw DataSetError(QStringLiteral("%1: %2 key values given for %3 key fields")
                               .arg(name_)
                               .arg(list.size())
                               .arg(count));
    return list;
}

namespace {

// These overloads let the equal_range comparator below take either a row pointer or the wanted
// value on either side.
QVariant valueOf(const DataRow* row, size_t slot) {
    return row->values[slot].toVariant();
}
const QVariant& valueOf(const QVariant& value, size_t) {
    return value;
}

} // namespace

// Wanted values for text fields become strings, or invalid when null. Other wanted values are
// converted to the field's type, and that conversion may throw.
DataSet::RowSearch DataSet::rowSearch(const QStringList& names, const QVariantList& keys,
                                      LocateOptions options) const {
    RowSearch search;
    for (int i = 0; i < names.size(); ++i) {
        const Field& f = fieldByName(names[i]);
        search.fields.push_back(&f);
        const QVariant& key = keys[i];
        const bool textual = f.dataType() == FieldType::String || f.dataType() == FieldType::Memo;
        if (textual)
            search.wanted.push_back(key.isValid() && !key.isNull() ? QVariant(key.toString())
                                                                   : QVariant());
        else
            search.wanted.push_back(values::convert(key, f.dataType(), f.fieldName()));
    }
    search.caseInsensitive = options.testFlag(LocateOption::CaseInsensitive);
    search.partial = options.testFlag(LocateOption::PartialKey);
    return search;
}

// Every searched field must match. A null matches only a null. Text fields honour the case and
// partial-key options, and other types compare with values::equal.
bool DataSet::rowMatches(const DataRow& row, const RowSearch& search) {
    for (size_t i = 0; i < search.fields.size(); ++i) {
        const Field& f = *search.fields[i];
        const Cell& have = row.values[static_cast<size_t>(f.slot_)];
        const QVariant& want = search.wanted[i];
        const bool haveNull = have.isNull();
        const bool wantNull = !want.isValid() || want.isNull();
        bool match = false;
        if (haveNull || wantNull) {
            match = haveNull && wantNull;
        } else if (want.typeId() == QMetaType::QString &&
                   (f.dataType() == FieldType::String || f.dataType() == FieldType::Memo)) {
            const Qt::CaseSensitivity cs =
                search.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // A stored text is read in place.
            const QString other =
                have.kind() == Cell::Kind::String ? QString() : have.toVariant().toString();
            const QStringView text = have.kind() == Cell::Kind::String ? have.text() : other;
            const QString& wanted = *static_cast<const QString*>(want.constData());
            match = search.partial ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0;
        } else {
            match = values::equal(have.toVariant(), want, f.dataType());
        }
        if (!match)
            return false;
    }
    return true;
}

// Returns the view index of the first matching row in view order, or -1 when none matches.
int DataSet::findRow(const QStringList& names, const QVariantList& keys, LocateOptions options) {
    const RowSearch search = rowSearch(names, keys, options);
    const bool ci = search.caseInsensitive;
    // Every match lies in the run of rows whose first key field equals the wanted value;
    // the active order finds that run by halving when it sorts by that field first.
    size_t from = 0;
    size_t to = view_.size();
    const OrderKey& key = activeKey();
    const Field& first = *search.fields.front();
    const bool textual =
        first.dataType() == FieldType::String || first.dataType() == FieldType::Memo;
    // (Only while the order is known to be right: a reconcile answer changes rows in place
    // before the view is built again.)
    if (orderValid_ && !key.isEmpty() && key.columnSlots.front() == first.slot_ &&
        (!textual || (!search.partial && ci == key.caseInsensitive.front()))) {
        const size_t slot = static_cast<size_t>(first.slot_);
        // A descending first key flips the comparator so that it follows the view's order.
        const int direction = key.descending.front() ? -1 : 1;
        const auto run = std::equal_range(
            view_.begin(), view_.end(), search.wanted.front(), [&](const auto& a, const auto& b) {
                return direction * values::compare(valueOf(a, slot), valueOf(b, slot),
                                                   key.types.front(), ci) <
                       0;
            });
        from = static_cast<size_t>(run.first - view_.begin());
        to = static_cast<size_t>(run.second - view_.begin());
    }
    for (size_t r = from; r < to; ++r) {
        if (rowMatches(*view_[r], search))
            return static_cast<int>(r);
    }
    return -1;
}

// Searches every row in rows_, including rows the filter or range hides. It does not move the
// cursor or fire events.
bool DataSet::holdsRow(const QString& keyFields, const QVariant& keyValues,
                       LocateOptions options) const {
    checkActive();
    const QStringList names = splitFieldNames(keyFields);
    const RowSearch search =
        rowSearch(names, keyList(keyValues, static_cast<int>(names.size())), options);
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](const DataRowPtr& row) { return rowMatches(*row, search); });
}

// On failure, false is returned with the cursor unchanged. BeforeScroll has already fired, but
// AfterScroll does not.
bool DataSet::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
    checkActive();
    checkBrowseMode();
    const QStringList names = splitFieldNames(keyFields);
    const QVariantList keys = keyList(keyValues, static_cast<int>(names.size()));
    fire(BeforeScroll);
    ensureView();
    const int found = findRow(names, keys, options);
    if (found < 0)
        return false;
    arriveAt(found);
    bof_ = eof_ = false;
    notify(DataEvent::Scroll);
    fire(AfterScroll);
    return true;
}

// Neither moves the cursor nor fires events, and matches whole values case-sensitively. One result
// field gives its value, several give a list, and no match gives an invalid QVariant.
QVariant DataSet::lookup(const QString& keyFields, const QVariant& keyValues,
                         const QString& resultFields) {
    checkActive();
    ensureView();
    const QStringList names = splitFieldNames(keyFields);
    const int found = findRow(names, keyList(keyValues, static_cast<int>(names.size())), {});
    if (found < 0)
        return QVariant();
    const QStringList results = splitFieldNames(resultFields);
    QVariantList out;
    for (const QString& r : results)
        out << view_[static_cast<size_t>(found)]
                   ->values[static_cast<size_t>(fieldByName(r).slot_)]
                   .toVariant();
    return results.size() == 1 ? out.front() : QVariant(out);
}

int DataSet::findByPrefix(const Field& field, const QString& prefix, Qt::CaseSensitivity cs) {
    checkActive();
    ensureView();
    const OrderKey& key = activeKey();
    // The prefix search is used only when the view is sorted first by this very string field. If
    // it finds nothing, the linear scan below still runs.
    if (orderValid_ && !field.isCalculated() && field.dataType() == FieldType::String &&
        !key.isEmpty() && key.columnSlots.front() == field.slot_ &&
        key.types.front() == FieldType::String) {
        const PrefixSearch search(view_, static_cast<size_t>(field.slot_), key.descending.front(),
                                  key.caseInsensitive.front());
        if (const std::optional<int> found = search.first(prefix, cs))
            return *found;
    }
    const int rows = recordCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant value = valueAt(row, field);
        if (!value.isNull() && values::toText(value, field.dataType()).startsWith(prefix, cs))
            return row;
    }
    return -1;
}

// A bookmark holds the row id, or 0 when there is no current row or the dataset is closed.
Bookmark DataSet::bookmark() const {
    const DataRow* row = active() ? currentRow() : nullptr;
    return Bookmark{row ? row->id : 0};
}

// A bookmark is valid only while its row is in the current view.
bool DataSet::bookmarkValid(const Bookmark& bookmark) const {
    return !bookmark.isNull() && std::any_of(view_.begin(), view_.end(), [&](const DataRow* r) {
        return r->id == bookmark.rowId;
    });
}

void DataSet::gotoBookmark(const Bookmark& bookmark) {
    checkActive();
    checkBrowseMode();
    ensureView();
    const auto it = std::find_if(view_.begin(), view_.end(),
                                 [&](const DataRow* r) { return r->id == bookmark.rowId; });
    // The row is looked up before BeforeScroll, so a missing row throws without firing any events.
    if (bookmark.isNull() || it == view_.end())
        throw DataSetError(QStringLiteral("%1: Record not found").arg(name_));
    fire(BeforeScroll);
    arriveAt(static_cast<int>(it - view_.begin()));
    bof_ = eof_ = false;
    notify(DataEvent::Scroll);
    fire(AfterScroll);
}

Bookmark DataSet::bookmarkAt(int row) const {
    if (!active() || row < 0 || row >= static_cast<int>(view_.size()))
        return Bookmark();
    return Bookmark{view_[static_cast<size_t>(row)]->id};
}

// A calculated field of a row other than the current one is computed on demand. A slot beyond the
// row's width gives an invalid QVariant.
QVariant DataSet::valueAt(int row, const Field& field) {
    checkActive();
    ensureView();
    if (row < 0 || row >= static_cast<int>(view_.size()) || field.slot_ < 0)
        return QVariant();
    DataRow& r = *view_[static_cast<size_t>(row)];
    // The current row's calculated values are kept up to date on arrival.
    if (field.isCalculated() && r.id != (currentRow() ? currentRow()->id : 0))
        calculateRow(r);
    const size_t slot = static_cast<size_t>(field.slot_);
    return slot < r.values.size() ? r.values[slot].toVariant() : QVariant();
}

// Returns -1 outside insert state. Otherwise the insert position is clamped to 0..view size.
int DataSet::insertIndex() const {
    if (state_ != DataSetState::dsInsert)
        return -1;
    return std::clamp(insertPosition_, 0, static_cast<int>(view_.size()));
}

} // namespace pavilo::data
