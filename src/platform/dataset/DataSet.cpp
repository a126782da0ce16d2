// DataSet: its life, its states and the notices to its data sources, opening and closing.
// Its other parts stand in the DataSet*.cpp files beside this one.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FilterExpression.h"

#include <algorithm>

namespace pavilo::data {

using detail::isEditState;

DataSet::DataSet(QString name) : name_(std::move(name)) {}

// The loop runs over a copy, so detachDataSet may change sources_ while it runs.
DataSet::~DataSet() {
    for (DataSource* source : std::vector<DataSource*>(sources_))
        source->detachDataSet();
    sources_.clear();
    masterLink_.reset();
}

// ---- state and notifications ------------------------------------------------------------

void DataSet::checkActive() const {
    if (!active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

void DataSet::setState(DataSetState state) {
    // A state set again sends no notice.
    if (state_ == state)
        return;
    state_ = state;
    notify(DataEvent::StateChange);
}

void DataSet::notify(DataEvent event, Field* field) {
    if (disableCount_ > 0)
        return;
    // The copy together with the find skips any source that an earlier notify in this pass
    // removed.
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
    // Only the outermost disable records the state, for comparison at the final enable.
    if (disableCount_++ == 0)
        stateAtDisable_ = state_;
}

void DataSet::enableControls() {
    // An enable without a matching disable is ignored. Reaching zero sends a state change if the
    // state moved, the layout change held back, and always a DataSetChange.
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
    // dsOpening makes fieldLayoutChanged ignore the fields being made.
    state_ = DataSetState::dsOpening;
    try {
        rows_.clear();
        order_.clear();
        view_.clear();
        columns_ = FieldDefs();
        keptOrders_.clear();
        uniqueIndexes_.clear();
        unrepeatedKeys_.clear();
        rowsTakenOver_ = false;
        openData();
        bindFields();
        // The active order is made, or taken from the kept ones, when the rows are first shown.
        activeKey_ = OrderKey();
        activeKeyValid_ = false;
        orderValid_ = false;
        // Handed-over rows bring their unique indexes, marked as current for these index
        // definitions; rows read afresh take the keys the reader found unrepeated.
        if (rowsTakenOver_)
            uniqueIndexesRevision_ = indexDefs_.revision(); // their orders are by key
        else
            unrepeatedKeys_ = keysReadUnrepeated();
        filterExpr_.reset();
        DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
        // The master range applies only while the master is open and master fields are named.
        masterRangeOn_ = master && master->active() && !splitFieldNames(masterFields_).isEmpty();
        appliedMasterValues_ = masterRangeOn_ ? masterValues() : std::vector<QVariant>();
        rebuildView();
    } catch (...) {
        // A failed open drops the rows and the fields made for it, returns to inactive and
        // rethrows; BeforeOpen has already run, AfterOpen does not.
        rows_.clear();
        order_.clear();
        view_.clear();
        keptOrders_.clear();
        uniqueIndexes_.clear();
        unrepeatedKeys_.clear();
        dropAutoFields();
        state_ = DataSetState::dsInactive;
        openFailed();
        throw;
    }
    state_ = DataSetState::dsInactive;
    // The cursor is on the first row shown, or -1 when none is shown; eof is set only for an empty
    // view.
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
        // A pending edit or insert is dropped without the cancel events.
        discardEditBuffer();
        state_ = DataSetState::dsBrowse;
    }
    // prepareClose runs before anything else is undone, so a throw from it keeps the rows and the
    // open state.
    prepareClose();
    setState(DataSetState::dsInactive);
    // The state is already inactive here, but rows_ still holds the rows that rowsClosing may
    // take.
    rowsClosing();
    keptOrders_.clear();
    uniqueIndexes_.clear();
    unrepeatedKeys_.clear();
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

} // namespace pavilo::data
