// DataSet: the orders (client indexes and field lists) and the sorted rows kept for them.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/OrderKey.h"

namespace pavilo::data {

// For each field in names, the key gets its slot, type and two flags. A field is descending when
// descNames lists it, or when allDesc is set and descNames is empty. For names {A, B} with allDesc
// true: an empty descNames makes both descending, while descNames {B} makes only B descending.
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
    // The cached key is reused only while it is valid and the index definitions keep the revision
    // it was built from.
    if (activeKeyValid_ && activeKeyRevision_ == indexDefs_.revision())
        return activeKey_;
    OrderKey key;
    // An index name comes before a field list. A name missing from indexDefs_ leaves the key
    // empty.
    if (!indexName_.isEmpty()) {
        if (const IndexDef* def = indexDefs_.find(indexName_))
            key = keyForIndex(*def);
    } else if (!indexFieldNames_.isEmpty()) {
        key = makeKey(splitFieldNames(indexFieldNames_), {}, {}, false, false);
    }
    // Only a key that sorts differently switches the order, so a key with the same fields and
    // flags keeps the rows as sorted.
    const bool changed = !key.sortsLike(activeKey_);
    if (changed)
        switchOrder(key);
    // This is assigned only after switchOrder, because switchOrder files the order under the old
    // activeKey_.
    activeKey_ = std::move(key);
    activeKeyValid_ = true;
    activeKeyRevision_ = indexDefs_.revision();
    return activeKey_;
}

// The order of the key left behind is kept when it is exact; the new key's kept order, if
// there is one, saves the sort.
void DataSet::switchOrder(const OrderKey& next) {
    // Only a valid, exact order of a non-empty key is worth keeping.
    if (orderValid_ && orderExact_ && !activeKey_.isEmpty())
        keptOrders_.keep(activeKey_, std::move(order_));
    order_.clear();
    orderValid_ = false;
    ++orderSwitches_;
    if (next.isEmpty())
        return;
    // A kept order for the next key comes back as valid and exact, so no sort is needed.
    if (auto kept = keptOrders_.take(next)) {
        order_ = std::move(*kept);
        orderValid_ = true;
        orderExact_ = true;
    }
}

// Neighbours outside order_ count as unequal, so in a single-row order the row has no equal
// neighbour.
bool DataSet::hasEqualNeighbour(ptrdiff_t at, const OrderKey& key) const {
    const DataRow& row = *order_[static_cast<size_t>(at)];
    const auto equal = [&](ptrdiff_t other) {
        return other >= 0 && other < static_cast<ptrdiff_t>(order_.size()) &&
               compareRows(order_[static_cast<size_t>(other)]->values, row.values, key) == 0;
    };
    return equal(at - 1) || equal(at + 1);
}

// A new order sorts again, as does the same key whose order a post among equal keys made
// inexact; a key sorted before comes back from keptOrders_.
void DataSet::sortAgainUnlessExact() {
    // An exact order stays valid.
    if (!orderExact_)
        orderValid_ = false;
}

void DataSet::orderChosen() {
    // Forces the next activeKey() call to rebuild the key.
    activeKeyValid_ = false;
    sortAgainUnlessExact();
    if (active()) {
        invalidateView(true);
        calculateCurrent();
        notify(DataEvent::DataSetChange);
    }
}

void DataSet::setIndexName(const QString& name) {
    if (indexName_ == name && indexFieldNames_.isEmpty())
        return;
    if (active()) {
        checkBrowseMode();
        // The name is checked only while active, so an inactive dataset accepts any name.
        if (!name.isEmpty() && !indexDefs_.find(name))
            throw DataSetError(QStringLiteral("%1: Index '%2' not found").arg(name_, name));
    }
    indexName_ = name;
    indexFieldNames_.clear();
    orderChosen();
}

void DataSet::useOrdersOf(const DataSet& other) {
    if (active())
        checkBrowseMode();
    // Leaving the active index first: its definition goes.
    setIndexFieldNames(QString());
    indexDefs_.clear();
    for (const IndexDef& def : other.indexDefs_)
        indexDefs_.add(def.name, def.fields, def.options, def.descFields, def.caseInsFields);
    if (!other.indexName_.isEmpty())
        setIndexName(other.indexName_);
    else
        setIndexFieldNames(other.indexFieldNames_);
}

void DataSet::setIndexFieldNames(const QString& names) {
    if (indexFieldNames_ == names && indexName_.isEmpty())
        return;
    if (active()) {
        checkBrowseMode();
        // Each name is looked up only to check that the field exists.
        for (const QString& n : splitFieldNames(names))
            fieldByName(n);
    }
    indexFieldNames_ = names;
    indexName_.clear();
    orderChosen();
}

} // namespace pavilo::data
