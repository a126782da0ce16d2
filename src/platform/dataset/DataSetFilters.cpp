// DataSet: the filter text and the OnFilterRecord event.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FilterExpression.h"

namespace pavilo::data {

// When filtering is off every row passes. Otherwise the filter expression is tried first, and only
// rows it accepts reach OnFilterRecord. The event runs with state_ set to dsFilter and tempValues_
// set to a copy of the row, and acceptance defaults to true.
bool DataSet::passesFilter(DataRow& row) {
    if (!filtered_)
        return true;
    if (filterExpr_ && !filterExpr_->matches(row.values))
        return false;
    if (!OnFilterRecord)
        return true;
    const detail::RestoreOnExit keepState(state_);
    const detail::RestoreOnExit keepValues(tempValues_);
    std::vector<QVariant> values = row.values.toVector();
    state_ = DataSetState::dsFilter;
    tempValues_ = values;
    bool accept = true;
    OnFilterRecord(*this, accept);
    return accept;
}

// A pending edit is posted or cancelled before the text changes. The parsed expression is reset
// whenever the text changes, and the view is rebuilt only while the dataset is open and filtered.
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

// The expression is reset here too. The view is rebuilt on every change while the dataset is open.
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

} // namespace pavilo::data
