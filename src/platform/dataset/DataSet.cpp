#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/FieldValues.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/OrderSort.h"
#include "platform/dataset/PrefixSearch.h"

#include <algorithm>

namespace pavilo::data {

// Follows the master's data source and narrows the detail to the master's current row.
class MasterLink : public DataLink {
public:
    explicit MasterLink(DataSet& detail) : detail_(detail) {}

protected:
    void dataEvent(DataEvent event, Field* field) override {
        switch (event) {
        case DataEvent::StateChange:
        case DataEvent::DataSetChange:
        case DataEvent::Scroll:
            detail_.masterChanged();
            break;
        case DataEvent::RecordChange:
            if (!field || splitFieldNames(detail_.masterFields())
                              .contains(field->fieldName(), Qt::CaseInsensitive))
                detail_.masterChanged();
            break;
        case DataEvent::UpdateRecord:
        case DataEvent::LayoutChange:
            break;
        }
    }

private:
    DataSet& detail_;
};

namespace {

const QVariant& nullValue() {
    static const QVariant null;
    return null;
}

bool isEditState(DataSetState s) {
    return s == DataSetState::dsEdit || s == DataSetState::dsInsert;
}

bool isTempState(DataSetState s) {
    return s == DataSetState::dsCalcFields || s == DataSetState::dsFilter ||
           s == DataSetState::dsInternalCalc;
}

} // namespace

DataSet::DataSet(QString name) : name_(std::move(name)) {}

DataSet::~DataSet() {
    for (DataSource* source : std::vector<DataSource*>(sources_))
        source->detachDataSet();
    sources_.clear();
    masterLink_.reset();
}

// ---- fields ----------------------------------------------------------------------------

QList<Field*> DataSet::fields() const {
    QList<Field*> list;
    list.reserve(static_cast<qsizetype>(fields_.size()));
    for (const auto& f : fields_)
        list << f.get();
    return list;
}

Field* DataSet::findField(const QString& name) const {
    for (const auto& f : fields_) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f)
        throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return *f;
}

Field& DataSet::addField(const QString& name, FieldType type, int size, bool required) {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    if (findField(name))
        throw DataSetError(QStringLiteral("%1: Duplicate field name '%2'").arg(name_, name));
    // Stored fields stand before the calculated ones.
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [](const auto& f) { return f->isCalculated(); });
    auto field = std::make_unique<Field>(*this, name, type, size, FieldKind::Data);
    field->required = required;
    Field& ref = *field;
    fields_.insert(it, std::move(field));
    return ref;
}

Field& DataSet::addCalculatedField(const QString& name, FieldType type, int size) {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    if (findField(name))
        throw DataSetError(QStringLiteral("%1: Duplicate field name '%2'").arg(name_, name));
    fields_.push_back(std::make_unique<Field>(*this, name, type, size, FieldKind::Calculated));
    return *fields_.back();
}

void DataSet::moveField(Field& field, int position) {
    const int from = field.index();
    if (from < 0)
        return;
    const int to = std::clamp(position, 0, fieldCount() - 1);
    if (from == to)
        return;
    auto moved = std::move(fields_[static_cast<size_t>(from)]);
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + to, std::move(moved));
    fieldLayoutChanged(field);
}

void DataSet::clearFields() {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    fields_.clear();
    calcCount_ = 0;
}

void DataSet::bindFields() {
    const bool hasDataFields = std::any_of(fields_.begin(), fields_.end(),
                                           [](const auto& f) { return !f->isCalculated(); });
    if (!hasDataFields) {
        std::vector<std::unique_ptr<Field>> made;
        for (const FieldDef& def : columns_) {
            auto f =
                std::make_unique<Field>(*this, def.name, def.dataType, def.size, FieldKind::Data);
            f->required = def.required;
            f->precision = def.precision;
            f->autoCreated_ = true;
            made.push_back(std::move(f));
        }
        fields_.insert(fields_.begin(), std::make_move_iterator(made.begin()),
                       std::make_move_iterator(made.end()));
    }
    int calc = 0;
    for (auto& f : fields_) {
        if (f->isCalculated()) {
            f->slot_ = columns_.count() + calc++;
            f->fieldNo_ = 0;
        } else {
            const int column = columns_.indexOf(f->fieldName());
            if (column < 0)
                throw DataSetError(QStringLiteral("%1: Field '%2' not found in the data")
                                       .arg(name_, f->fieldName()));
            f->slot_ = column;
            f->fieldNo_ = column + 1;
        }
    }
    calcCount_ = calc;
    const size_t width = static_cast<size_t>(columns_.count() + calcCount_);
    for (auto& row : rows_)
        row->values.resize(width);
}

bool DataSet::hasDataFields() const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [](const auto& f) { return !f->isCalculated(); });
}

FieldDefs DataSet::dataFieldDefs() const {
    FieldDefs defs;
    for (const auto& f : fields_) {
        if (f->isCalculated())
            continue;
        FieldDef& d = defs.add(f->fieldName(), f->dataType(), f->size(), f->required);
        d.precision = f->precision;
    }
    return defs;
}

void DataSet::dropAutoFields() {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [](const auto& f) { return f->autoCreated_; }),
                  fields_.end());
}

// ---- storage for derived classes ----------------------------------------------------------

void DataSet::setColumns(const FieldDefs& columns) {
    columns_ = columns;
}

DataRow& DataSet::addLoadedRow(std::vector<QVariant> values) {
    auto row = std::make_unique<DataRow>();
    row->values = std::move(values);
    return addLoadedRow(std::move(row));
}

DataRow& DataSet::addLoadedRow(DataRowPtr row) {
    row->id = nextRowId();
    rows_.push_back(std::move(row));
    invalidateOrder();
    return *rows_.back();
}

std::vector<DataRowPtr> DataSet::takeAllRows() {
    std::vector<DataRowPtr> taken = std::move(rows_);
    rows_.clear();
    order_.clear();
    view_.clear();
    invalidateOrder();
    cursor_ = -1;
    bof_ = eof_ = true;
    return taken;
}

void DataSet::restoreRow(DataRowPtr row) {
    row->values.resize(static_cast<size_t>(columns_.count() + calcCount_));
    rows_.push_back(std::move(row));
    invalidateOrder();
}

void DataSet::invalidateOrder() {
    orderValid_ = false;
    keptOrders_.clear();
}

void DataSet::removeRow(DataRow& row) {
    auto it = std::find_if(rows_.begin(), rows_.end(),
                           [&row](const DataRowPtr& p) { return p.get() == &row; });
    if (it == rows_.end())
        return;
    order_.erase(std::remove(order_.begin(), order_.end(), &row), order_.end());
    keptOrders_.rowRemoved(row);
    const auto v = std::find(view_.begin(), view_.end(), &row);
    if (v != view_.end()) {
        const int pos = static_cast<int>(v - view_.begin());
        view_.erase(v);
        if (cursor_ > pos || cursor_ >= static_cast<int>(view_.size()))
            --cursor_;
        if (view_.empty())
            cursor_ = -1;
    }
    rows_.erase(it);
}

void DataSet::removeRows(const std::function<bool(const DataRow&)>& drops) {
    // The row to stay current, found while the rows shown are all still there.
    quint64 keepId = 0;
    if (cursor_ >= 0 && cursor_ < static_cast<int>(view_.size())) {
        for (size_t i = static_cast<size_t>(cursor_); i < view_.size() && keepId == 0; ++i) {
            if (!drops(*view_[i]))
                keepId = view_[i]->id;
        }
        for (size_t i = static_cast<size_t>(cursor_); i > 0 && keepId == 0; --i) {
            if (!drops(*view_[i - 1]))
                keepId = view_[i - 1]->id;
        }
    }
    view_.clear();
    order_.clear();
    invalidateOrder();
    eraseRowsIf(rows_, drops);
    cursor_ = -1;
    showRowsKeeping(keepId, true);
}

void DataSet::invalidateView(bool keepCurrent) {
    if (!active())
        return;
    const DataRow* keep = keepCurrent ? currentRow() : nullptr;
    showRowsKeeping(keep ? keep->id : 0, keepCurrent);
}

void DataSet::showRowsKeeping(quint64 keepId, bool keepCurrent) {
    const int oldCursor = cursor_;
    rebuildView();
    cursor_ = -1;
    if (keepId) {
        for (size_t i = 0; i < view_.size(); ++i) {
            if (view_[i]->id == keepId) {
                cursor_ = static_cast<int>(i);
                break;
            }
        }
    }
    if (cursor_ < 0 && !view_.empty())
        cursor_ = keepCurrent ? std::clamp(oldCursor, 0, static_cast<int>(view_.size()) - 1) : 0;
    bof_ = view_.empty() || !keepCurrent;
    eof_ = view_.empty();
}

void DataSet::keepView() {
    if (!active())
        return;
    bof_ = view_.empty();
    eof_ = view_.empty();
}

void DataSet::notifyDataSetChanged() {
    notify(DataEvent::DataSetChange);
}

// ---- state and notifications ------------------------------------------------------------

void DataSet::checkActive() const {
    if (!active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

void DataSet::setState(DataSetState state) {
    if (state_ == state)
        return;
    state_ = state;
    notify(DataEvent::StateChange);
}

void DataSet::notify(DataEvent event, Field* field) {
    if (disableCount_ > 0)
        return;
    for (DataSource* source : std::vector<DataSource*>(sources_)) {
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->notify(event, field);
    }
}

void DataSet::fire(const Event& event) {
    if (event)
        event(*this);
}

void DataSet::disableControls() {
    if (disableCount_++ == 0)
        stateAtDisable_ = state_;
}

void DataSet::enableControls() {
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (state_ != stateAtDisable_)
        notify(DataEvent::StateChange);
    if (layoutChangedWhileDisabled_) {
        layoutChangedWhileDisabled_ = false;
        if (active())
            notify(DataEvent::LayoutChange);
    }
    notify(DataEvent::DataSetChange);
}

void DataSet::fieldLayoutChanged(Field& field) {
    // While opening, the fields are being made; the open tells the watchers itself.
    if (!active() || state_ == DataSetState::dsOpening)
        return;
    if (disableCount_ > 0) {
        layoutChangedWhileDisabled_ = true;
        return;
    }
    notify(DataEvent::LayoutChange, &field);
}

// ---- open and close ---------------------------------------------------------------------

void DataSet::open() {
    if (active())
        return;
    fire(BeforeOpen);
    state_ = DataSetState::dsOpening;
    try {
        rows_.clear();
        order_.clear();
        view_.clear();
        columns_ = FieldDefs();
        keptOrders_.clear();
        openData();
        bindFields();
        activeKeyValid_ = false;
        invalidateOrder();
        filterExpr_.reset();
        DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
        masterRangeOn_ = master && master->active() && !splitFieldNames(masterFields_).isEmpty();
        appliedMasterValues_ = masterRangeOn_ ? masterValues() : std::vector<QVariant>();
        rebuildView();
    } catch (...) {
        rows_.clear();
        order_.clear();
        view_.clear();
        dropAutoFields();
        state_ = DataSetState::dsInactive;
        throw;
    }
    state_ = DataSetState::dsInactive;
    cursor_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    modified_ = false;
    setState(DataSetState::dsBrowse);
    calculateCurrent();
    notify(DataEvent::DataSetChange);
    fire(AfterOpen);
    if (!view_.empty())
        fire(AfterScroll);
}

void DataSet::close() {
    if (!active())
        return;
    fire(BeforeClose);
    if (isEditState(state_)) {
        discardEditBuffer();
        state_ = DataSetState::dsBrowse;
    }
    prepareClose();
    setState(DataSetState::dsInactive);
    keptOrders_.clear();
    rows_.clear();
    order_.clear();
    view_.clear();
    cursor_ = -1;
    bof_ = eof_ = true;
    filterExpr_.reset();
    masterRangeOn_ = false;
    dataClosed();
    dropAutoFields();
    fire(AfterClose);
}

// ---- navigation -------------------------------------------------------------------------

DataRow* DataSet::currentRow() const {
    if (cursor_ < 0 || cursor_ >= static_cast<int>(view_.size()))
        return nullptr;
    return view_[static_cast<size_t>(cursor_)];
}

void DataSet::arriveAt(int position) {
    cursor_ = view_.empty() ? -1 : std::clamp(position, 0, static_cast<int>(view_.size()) - 1);
    calculateCurrent();
}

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

bool DataSet::isEmpty() const {
    return view_.empty() && state_ != DataSetState::dsInsert;
}

int DataSet::recordCount() const {
    return active() ? static_cast<int>(view_.size()) : 0;
}

int DataSet::recNo() const {
    if (!active() || state_ == DataSetState::dsInsert)
        return 0;
    return cursor_ + 1;
}

void DataSet::setRecNo(int recNo) {
    checkActive();
    ensureView();
    const int target = std::clamp(recNo, 1, std::max(1, static_cast<int>(view_.size())));
    if (target != cursor_ + 1)
        moveBy(target - (cursor_ + 1));
}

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

const QVariant& valueOf(const DataRow* row, size_t slot) {
    return row->values[slot];
}
const QVariant& valueOf(const QVariant& value, size_t) {
    return value;
}

} // namespace

int DataSet::findRow(const QStringList& names, const QVariantList& keys, LocateOptions options) {
    std::vector<Field*> fields;
    std::vector<QVariant> wanted;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = fieldByName(names[i]);
        fields.push_back(&f);
        const QVariant& key = keys[i];
        const bool textual = f.dataType() == FieldType::String || f.dataType() == FieldType::Memo;
        if (textual)
            wanted.push_back(key.isValid() && !key.isNull() ? QVariant(key.toString())
                                                            : QVariant());
        else
            wanted.push_back(values::convert(key, f.dataType(), f.fieldName()));
    }
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    // Every match lies in the run of rows whose first key field equals the wanted value;
    // the active order finds that run by halving when it sorts by that field first.
    size_t from = 0;
    size_t to = view_.size();
    const OrderKey& key = activeKey();
    const bool textual = fields.front()->dataType() == FieldType::String ||
                         fields.front()->dataType() == FieldType::Memo;
    // (Only while the order is known to be right: a reconcile answer changes rows in place
    // before the view is built again.)
    if (orderValid_ && !key.isEmpty() && key.columnSlots.front() == fields.front()->slot_ &&
        (!textual || (!partial && ci == key.caseInsensitive.front()))) {
        const size_t slot = static_cast<size_t>(fields.front()->slot_);
        const int direction = key.descending.front() ? -1 : 1;
        const auto run = std::equal_range(
            view_.begin(), view_.end(), wanted.front(), [&](const auto& a, const auto& b) {
                return direction * values::compare(valueOf(a, slot), valueOf(b, slot),
                                                   key.types.front(), ci) <
                       0;
            });
        from = static_cast<size_t>(run.first - view_.begin());
        to = static_cast<size_t>(run.second - view_.begin());
    }
    for (size_t r = from; r < to; ++r) {
        const DataRow& row = *view_[r];
        bool match = true;
        for (size_t i = 0; i < fields.size() && match; ++i) {
            const Field& f = *fields[i];
            const QVariant& have = row.values[static_cast<size_t>(f.slot_)];
            const QVariant& want = wanted[i];
            const bool haveNull = !have.isValid() || have.isNull();
            const bool wantNull = !want.isValid() || want.isNull();
            if (haveNull || wantNull) {
                match = haveNull && wantNull;
            } else if (want.typeId() == QMetaType::QString &&
                       (f.dataType() == FieldType::String || f.dataType() == FieldType::Memo)) {
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString text = have.toString();
                match = partial ? text.startsWith(want.toString(), cs)
                                : text.compare(want.toString(), cs) == 0;
            } else {
                match = values::equal(have, want, f.dataType());
            }
        }
        if (match)
            return static_cast<int>(r);
    }
    return -1;
}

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
        out << view_[static_cast<size_t>(found)]->values[static_cast<size_t>(fieldByName(r).slot_)];
    return results.size() == 1 ? out.front() : QVariant(out);
}

int DataSet::findByPrefix(const Field& field, const QString& prefix, Qt::CaseSensitivity cs) {
    checkActive();
    ensureView();
    const OrderKey& key = activeKey();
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

Bookmark DataSet::bookmark() const {
    const DataRow* row = active() ? currentRow() : nullptr;
    return Bookmark{row ? row->id : 0};
}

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

QVariant DataSet::valueAt(int row, const Field& field) {
    checkActive();
    ensureView();
    if (row < 0 || row >= static_cast<int>(view_.size()) || field.slot_ < 0)
        return QVariant();
    DataRow& r = *view_[static_cast<size_t>(row)];
    // The current row's calculated values are kept up to date on arrival.
    if (field.isCalculated() && r.id != (currentRow() ? currentRow()->id : 0))
        calculate(r.values);
    const size_t slot = static_cast<size_t>(field.slot_);
    return slot < r.values.size() ? r.values[slot] : QVariant();
}

int DataSet::insertIndex() const {
    if (state_ != DataSetState::dsInsert)
        return -1;
    return std::clamp(insertPosition_, 0, static_cast<int>(view_.size()));
}

// ---- editing ----------------------------------------------------------------------------

bool DataSet::canModify() const {
    try {
        checkCanModify();
        return true;
    } catch (const DataSetError&) {
        return false;
    }
}

void DataSet::checkCanModify() const {}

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
    checkActive();
    checkBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    ensureView();
    editBuffer_.assign(static_cast<size_t>(columns_.count() + calcCount_), QVariant());
    editRow_ = nullptr;
    appending_ = appending;
    insertPosition_ = appending ? static_cast<int>(view_.size()) : std::max(cursor_, 0);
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
    try {
        fire(OnNewRecord);
    } catch (...) {
        discardEditBuffer();
        setState(DataSetState::dsBrowse);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
        throw;
    }
    modified_ = false;
    calculate(editBuffer_);
    notify(DataEvent::DataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void DataSet::edit() {
    checkActive();
    if (isEditState(state_))
        return;
    ensureView();
    if (view_.empty()) {
        insert();
        return;
    }
    checkCanModify();
    fire(BeforeEdit);
    editRow_ = currentRow();
    editBuffer_ = editRow_->values;
    modified_ = false;
    setState(DataSetState::dsEdit);
    notify(DataEvent::RecordChange);
    fire(AfterEdit);
}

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

void DataSet::checkUnique(const std::vector<QVariant>& values, const DataRow* self) const {
    for (const IndexDef& def : indexDefs_) {
        if (!def.isUnique())
            continue;
        OrderKey key;
        try {
            key = keyForIndex(def);
        } catch (const DataSetError&) {
            continue; // an index on fields this dataset does not have orders nothing
        }
        for (const auto& row : rows_) {
            if (row.get() != self && compareRows(row->values, values, key) == 0)
                throw KeyViolation(keyViolationMessage());
        }
    }
}

QString DataSet::keyViolationMessage() const {
    return QStringLiteral("Key violation.");
}

void DataSet::post() {
    checkActive();
    if (!isEditState(state_))
        return;
    notify(DataEvent::UpdateRecord);
    fire(BeforePost);
    const bool inserting = state_ == DataSetState::dsInsert;
    DataRow* posted = nullptr;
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
    const OrderKey& key = activeKey();
    int shownAt = -1;
    if (inserting) {
        auto row = std::make_unique<DataRow>();
        row->id = nextRowId();
        row->values = std::move(editBuffer_);
        posted = row.get();
        const DataRow* before = (!appending_ && currentRow()) ? currentRow() : nullptr;
        auto at = before ? std::find_if(rows_.begin(), rows_.end(),
                                        [before](const DataRowPtr& p) { return p.get() == before; })
                         : rows_.end();
        rows_.insert(at, std::move(row));
        if (!key.isEmpty() && orderValid_) {
            auto pos = std::upper_bound(order_.begin(), order_.end(), posted,
                                        [&](const DataRow* a, const DataRow* b) {
                                            return compareRows(a->values, b->values, key) < 0;
                                        });
            const auto placed = order_.insert(pos, posted);
            orderExact_ = orderExact_ && !hasEqualNeighbour(placed - order_.begin(), key);
        }
        keptOrders_.rowAdded(*posted, rows_);
        rowInserted(*posted);
        shownAt = placeInView(posted, insertPosition_);
    } else {
        posted = editRow_;
        std::vector<QVariant> before = std::move(posted->values);
        posted->values = std::move(editBuffer_);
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
        const int oldPos = cursor_;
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
    bof_ = view_.empty();
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange);
    fire(AfterPost);
}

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
    for (;;) {
        try {
            const int pos = cursor_;
            auto owner = std::find_if(rows_.begin(), rows_.end(),
                                      [row](const DataRowPtr& p) { return p.get() == row; });
            rowRemoving(*row, static_cast<std::size_t>(owner - rows_.begin()));
            DataRowPtr taken = std::move(*owner);
            rows_.erase(owner);
            order_.erase(std::remove(order_.begin(), order_.end(), row), order_.end());
            keptOrders_.rowRemoved(*row);
            view_.erase(view_.begin() + pos);
            rowDeleted(std::move(taken));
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
    arriveAt(cursor_);
    bof_ = view_.empty();
    eof_ = view_.empty();
    notify(DataEvent::DataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

void DataSet::rowInserted(DataRow&) {}
void DataSet::rowModified(DataRow&, std::vector<QVariant>&&) {}
void DataSet::rowDeleted(DataRowPtr) {}

// ---- values -----------------------------------------------------------------------------

const QVariant& DataSet::readValue(const Field& field) const {
    const size_t slot = static_cast<size_t>(field.slot_);
    if (field.slot_ < 0)
        return nullValue();
    if (isTempState(state_))
        return tempValues_ && slot < tempValues_->size() ? (*tempValues_)[slot] : nullValue();
    if (isEditState(state_))
        return slot < editBuffer_.size() ? editBuffer_[slot] : nullValue();
    if (state_ == DataSetState::dsInactive)
        return nullValue();
    const DataRow* row = currentRow();
    return row && slot < row->values.size() ? row->values[slot] : nullValue();
}

QVariant DataSet::readOldValue(const Field& field) const {
    if (field.isCalculated() || state_ == DataSetState::dsInactive || field.slot_ < 0)
        return readValue(field);
    const DataRow* row = state_ == DataSetState::dsEdit ? editRow_ : currentRow();
    if (!row) {
        return QVariant();
    }
    const size_t slot = static_cast<size_t>(field.slot_);
    if (!row->original.empty())
        return row->original[slot];
    return row->values[slot];
}

void DataSet::checkTypedRange(const Field& field, const QString& text, const QVariant& value,
                              const QString& caption) {
    if ((field.dataType() != FieldType::Currency && !field.typedDecimals) ||
        (!field.minValue && !field.maxValue))
        return;
    const auto amount = value.value<pavilo::Currency>();
    const pavilo::Currency low = field.minValue.value_or(pavilo::Currency::smallest());
    const pavilo::Currency high = field.maxValue.value_or(pavilo::Currency::largest());
    if (amount < low || amount > high)
        throw DataSetError(
            QStringLiteral(
                "'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(text.trimmed(), caption, values::normalizeDecimal(low.toString()),
                     values::normalizeDecimal(high.toString())));
}

void DataSet::writeValue(Field& field, const QVariant& value, const QString& caption) {
    checkActive();
    if (field.slot_ < 0)
        throw DataSetError(QStringLiteral("Field '%1' is not bound").arg(field.fieldName()));
    const size_t slot = static_cast<size_t>(field.slot_);
    // A refused value is named by the field's caption, as the person knows it.
    const QString name = caption.isEmpty() ? field.displayLabel() : caption;
    const bool typed = value.typeId() == QMetaType::QString;
    QVariant converted;
    if (typed && field.dataType() == FieldType::Float && field.typedDecimals) {
        const QVariant exact = values::exactDecimal(value.toString(), *field.typedDecimals, name);
        if (exact.isValid()) {
            checkTypedRange(field, value.toString(), exact, name);
            converted = exact.value<pavilo::Currency>().toDouble();
        }
    } else {
        converted = values::convert(value, field.dataType(), name);
        if (typed && converted.isValid())
            checkTypedRange(field, value.toString(), converted, name);
    }
    if (field.dataType() == FieldType::String && field.size() > 0 && converted.isValid() &&
        converted.toString().size() > field.size())
        converted = converted.toString().left(field.size());
    if (field.isCalculated()) {
        if (isTempState(state_) && tempValues_) {
            (*tempValues_)[slot] = converted;
            return;
        }
        if (isEditState(state_)) {
            editBuffer_[slot] = converted;
            notify(DataEvent::RecordChange, &field);
            return;
        }
    }
    if (!isEditState(state_))
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
    if (field.readOnly)
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(name));
    editBuffer_[slot] = std::move(converted);
    modified_ = true;
    if (autoCalcFields)
        calculate(editBuffer_);
    if (field.OnChange)
        field.OnChange(field);
    notify(DataEvent::RecordChange, &field);
}

void DataSet::calculate(std::vector<QVariant>& values) {
    if (calcCount_ == 0 || !OnCalcFields || isTempState(state_))
        return;
    const DataSetState saved = state_;
    std::vector<QVariant>* savedValues = tempValues_;
    state_ = DataSetState::dsCalcFields;
    stateBeforeTemp_ = saved;
    tempValues_ = &values;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        tempValues_ = savedValues;
        throw;
    }
    state_ = saved;
    tempValues_ = savedValues;
}

DataSetState DataSet::rowState() const {
    if (state_ == DataSetState::dsCalcFields && tempValues_ == &editBuffer_ &&
        isEditState(stateBeforeTemp_))
        return stateBeforeTemp_;
    return state_;
}

void DataSet::calculateCurrent() {
    if (isEditState(state_)) {
        calculate(editBuffer_);
    } else if (DataRow* row = currentRow()) {
        calculate(row->values);
    }
}

// ---- orders, filters, master range ---------------------------------------------------------

DataSet::OrderKey DataSet::makeKey(const QStringList& names, const QStringList& descNames,
                                   const QStringList& ciNames, bool allDesc, bool allCi) const {
    OrderKey key;
    for (const QString& name : names) {
        const Field& f = fieldByName(name);
        key.columnSlots.push_back(f.slot_);
        key.types.push_back(f.dataType());
        key.descending.push_back((allDesc && descNames.isEmpty()) ||
                                 descNames.contains(name, Qt::CaseInsensitive));
        key.caseInsensitive.push_back((allCi && ciNames.isEmpty()) ||
                                      ciNames.contains(name, Qt::CaseInsensitive));
    }
    return key;
}

DataSet::OrderKey DataSet::keyForIndex(const IndexDef& def) const {
    return makeKey(splitFieldNames(def.fields), splitFieldNames(def.descFields),
                   splitFieldNames(def.caseInsFields),
                   def.options.testFlag(IndexOption::Descending),
                   def.options.testFlag(IndexOption::CaseInsensitive));
}

const DataSet::OrderKey& DataSet::activeKey() {
    if (activeKeyValid_ && activeKeyRevision_ == indexDefs_.revision())
        return activeKey_;
    OrderKey key;
    if (!indexName_.isEmpty()) {
        if (const IndexDef* def = indexDefs_.find(indexName_))
            key = keyForIndex(*def);
    } else if (!indexFieldNames_.isEmpty()) {
        key = makeKey(splitFieldNames(indexFieldNames_), {}, {}, false, false);
    }
    const bool changed = !key.sortsLike(activeKey_);
    if (changed)
        switchOrder(key);
    activeKey_ = std::move(key);
    activeKeyValid_ = true;
    activeKeyRevision_ = indexDefs_.revision();
    return activeKey_;
}

// The order of the key left behind is kept when it is exact; the new key's kept order, if
// there is one, saves the sort.
void DataSet::switchOrder(const OrderKey& next) {
    if (orderValid_ && orderExact_ && !activeKey_.isEmpty())
        keptOrders_.keep(activeKey_, std::move(order_));
    order_.clear();
    orderValid_ = false;
    ++orderSwitches_;
    if (next.isEmpty())
        return;
    if (auto kept = keptOrders_.take(next)) {
        order_ = std::move(*kept);
        orderValid_ = true;
        orderExact_ = true;
    }
}

bool DataSet::hasEqualNeighbour(ptrdiff_t at, const OrderKey& key) const {
    const DataRow& row = *order_[static_cast<size_t>(at)];
    const auto equal = [&](ptrdiff_t other) {
        return other >= 0 && other < static_cast<ptrdiff_t>(order_.size()) &&
               compareRows(order_[static_cast<size_t>(other)]->values, row.values, key) == 0;
    };
    return equal(at - 1) || equal(at + 1);
}

int DataSet::compareRows(const std::vector<QVariant>& a, const std::vector<QVariant>& b,
                         const OrderKey& key, size_t prefix) const {
    return compareByKey(a, b, key, prefix);
}

void DataSet::ensureView() {
    if (!active())
        return;
    const bool orderWasValid = orderValid_;
    const quint64 switches = orderSwitches_;
    activeKey();
    if (orderWasValid && switches != orderSwitches_)
        invalidateView(true);
}

QStringList DataSet::detailFieldNames() const {
    const QStringList master = splitFieldNames(masterFields_);
    QStringList order;
    if (!indexName_.isEmpty()) {
        if (const IndexDef* def = indexDefs_.find(indexName_))
            order = splitFieldNames(def->fields);
    } else {
        order = splitFieldNames(indexFieldNames_);
    }
    return order.size() >= master.size() ? order.mid(0, master.size()) : master;
}

std::vector<QVariant> DataSet::masterValues() const {
    std::vector<QVariant> result;
    DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    if (!master)
        return result;
    for (const QString& name : splitFieldNames(masterFields_))
        result.push_back(master->fieldByName(name).value());
    return result;
}

bool DataSet::passesRange(const DataRow& row) const {
    const QStringList names = detailFieldNames();
    for (int i = 0; i < names.size() && i < static_cast<int>(appliedMasterValues_.size()); ++i) {
        const Field& f = fieldByName(names[i]);
        QVariant want;
        try {
            want = values::convert(appliedMasterValues_[static_cast<size_t>(i)], f.dataType(),
                                   f.fieldName());
        } catch (const DataSetError&) {
            return false;
        }
        if (values::compare(row.values[static_cast<size_t>(f.slot_)], want, f.dataType()) != 0)
            return false;
    }
    return true;
}

bool DataSet::passesFilter(DataRow& row) {
    if (!filtered_)
        return true;
    if (filterExpr_ && !filterExpr_->matches(row.values))
        return false;
    if (!OnFilterRecord)
        return true;
    const DataSetState saved = state_;
    std::vector<QVariant>* savedValues = tempValues_;
    state_ = DataSetState::dsFilter;
    tempValues_ = &row.values;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        state_ = saved;
        tempValues_ = savedValues;
        throw;
    }
    state_ = saved;
    tempValues_ = savedValues;
    return accept;
}

void DataSet::rebuildView() {
    const OrderKey& key = activeKey();
    if (!key.isEmpty() && !orderValid_) {
        order_.clear();
        order_.reserve(rows_.size());
        for (const auto& r : rows_)
            order_.push_back(r.get());
        sortRowsStably(order_, key);
        orderValid_ = true;
        orderExact_ = true;
    }
    if (filtered_ && !filterExpr_ && !filterText_.trimmed().isEmpty()) {
        filterExpr_ = FilterExpression::compile(
            filterText_, [this](const QString& name) -> std::optional<FilterExpression::FieldRef> {
                const Field* f = findField(name);
                if (!f)
                    return std::nullopt;
                return FilterExpression::FieldRef{f->slot_, f->dataType()};
            });
    }
    view_.clear();
    auto consider = [this](DataRow* row) {
        if (passesFilter(*row))
            view_.push_back(row);
    };
    std::vector<DataRow*> natural;
    const std::vector<DataRow*>* source = &order_;
    if (key.isEmpty()) {
        natural.reserve(rows_.size());
        for (const auto& r : rows_)
            natural.push_back(r.get());
        source = &natural;
    }
    if (!masterRangeOn_) {
        view_.reserve(source->size());
        for (DataRow* row : *source)
            consider(row);
        return;
    }
    // With an order that starts with the detail fields the master's rows are one run.
    const QStringList detail = detailFieldNames();
    bool prefixed = !key.isEmpty() && key.columnSlots.size() >= static_cast<size_t>(detail.size());
    for (int i = 0; prefixed && i < detail.size(); ++i) {
        const Field* f = findField(detail[i]);
        prefixed = f && f->slot_ == key.columnSlots[static_cast<size_t>(i)];
    }
    if (!prefixed) {
        for (DataRow* row : *source) {
            if (passesRange(*row))
                consider(row);
        }
        return;
    }
    std::vector<QVariant> probe(static_cast<size_t>(columns_.count() + calcCount_));
    for (int i = 0; i < detail.size(); ++i) {
        const Field& f = fieldByName(detail[i]);
        try {
            probe[static_cast<size_t>(f.slot_)] = values::convert(
                appliedMasterValues_[static_cast<size_t>(i)], f.dataType(), f.fieldName());
        } catch (const DataSetError&) {
            return; // a master value that no detail row can hold
        }
    }
    const size_t n = static_cast<size_t>(detail.size());
    auto lower = std::lower_bound(order_.begin(), order_.end(), probe,
                                  [&](const DataRow* r, const std::vector<QVariant>& p) {
                                      return compareRows(r->values, p, key, n) < 0;
                                  });
    for (auto it = lower; it != order_.end() && compareRows((*it)->values, probe, key, n) == 0;
         ++it)
        consider(*it);
}

int DataSet::placeInView(DataRow* row, int suggested) {
    if (masterRangeOn_ && !passesRange(*row))
        return -1;
    if (!passesFilter(*row))
        return -1;
    const OrderKey& key = activeKey();
    if (!key.isEmpty()) {
        auto pos = std::upper_bound(view_.begin(), view_.end(), row,
                                    [&](const DataRow* a, const DataRow* b) {
                                        return compareRows(a->values, b->values, key) < 0;
                                    });
        // Insert first: the insert may move the storage that begin() points into.
        const auto inserted = view_.insert(pos, row);
        return static_cast<int>(inserted - view_.begin());
    }
    const int at = std::clamp(suggested, 0, static_cast<int>(view_.size()));
    view_.insert(view_.begin() + at, row);
    return at;
}

// A new order sorts again, as does the same key whose order a post among equal keys made
// inexact; a key sorted before comes back from keptOrders_.
void DataSet::sortAgainUnlessExact() {
    if (!orderExact_)
        orderValid_ = false;
}

void DataSet::setIndexName(const QString& name) {
    if (indexName_ == name && indexFieldNames_.isEmpty())
        return;
    if (active()) {
        checkBrowseMode();
        if (!name.isEmpty() && !indexDefs_.find(name))
            throw DataSetError(QStringLiteral("%1: Index '%2' not found").arg(name_, name));
    }
    indexName_ = name;
    indexFieldNames_.clear();
    activeKeyValid_ = false;
    sortAgainUnlessExact();
    if (active()) {
        invalidateView(true);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
    }
}

void DataSet::setIndexFieldNames(const QString& names) {
    if (indexFieldNames_ == names && indexName_.isEmpty())
        return;
    if (active()) {
        checkBrowseMode();
        for (const QString& n : splitFieldNames(names))
            fieldByName(n);
    }
    indexFieldNames_ = names;
    indexName_.clear();
    activeKeyValid_ = false;
    sortAgainUnlessExact();
    if (active()) {
        invalidateView(true);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
    }
}

void DataSet::setFilter(const QString& text) {
    if (filterText_ == text)
        return;
    if (active())
        checkBrowseMode();
    filterText_ = text;
    filterExpr_.reset();
    if (active() && filtered_) {
        invalidateView(false);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
    }
}

void DataSet::setFiltered(bool on) {
    if (filtered_ == on)
        return;
    if (active())
        checkBrowseMode();
    filtered_ = on;
    filterExpr_.reset();
    if (active()) {
        invalidateView(false);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
    }
}

DataSource* DataSet::masterSource() const {
    return masterLink_ ? masterLink_->dataSource() : nullptr;
}

void DataSet::setMasterSource(DataSource* source) {
    if (source && source->dataSet() == this)
        throw DataSetError(QStringLiteral("%1: Circular datalinks are not allowed").arg(name_));
    if (!masterLink_)
        masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->setDataSource(source);
    masterChanged();
}

void DataSet::setMasterFields(const QString& fields) {
    masterFields_ = fields;
    masterChanged();
}

void DataSet::masterChanged() {
    if (!active() || isTempState(state_))
        return;
    DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    const bool on = master && master->active() && !splitFieldNames(masterFields_).isEmpty();
    const std::vector<QVariant> values = on ? masterValues() : std::vector<QVariant>();
    if (on == masterRangeOn_ && values == appliedMasterValues_)
        return;
    checkBrowseMode();
    masterRangeOn_ = on;
    appliedMasterValues_ = values;
    fire(BeforeScroll);
    invalidateView(false);
    arriveAt(0);
    notify(DataEvent::DataSetChange);
    fire(AfterScroll);
}

} // namespace pavilo::data
