// DataSet: the link to a master dataset and the range of the master's current row.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FieldValues.h"

namespace pavilo::data {

using detail::isTempState;

// The detail fields are the first entries of the active index's fields, taken from the named index
// or else from the index field list. When that list is shorter than the master fields, the master
// field names are used instead. For example, master "A;B" with index "X;Y;Z" gives X,Y, while
// index "X" gives A,B.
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

// Reads the current value of each named master field. The result is empty when there is no master
// dataset.
std::vector<QVariant> DataSet::masterValues() const {
    std::vector<QVariant> result;
    DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    if (!master)
        return result;
    for (const QString& name : splitFieldNames(masterFields_))
        result.push_back(master->fieldByName(name).value());
    return result;
}

// Pairs detail fields with the applied master values up to the shorter list. A master value that
// cannot convert to the field's type rejects the row. With no values, every row passes.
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

DataSource* DataSet::masterSource() const {
    return masterLink_ ? masterLink_->dataSource() : nullptr;
}

void DataSet::setMasterSource(DataSource* source) {
    // Only a link from this dataset straight to itself is caught here.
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

// Skipped while the dataset is closed or in a temporary state. The range is on only with an active
// master and a non-empty master field list. When neither the on flag nor the values changed,
// nothing happens. Otherwise a pending edit is ended, the view rebuilt and the cursor put on the
// first row.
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
