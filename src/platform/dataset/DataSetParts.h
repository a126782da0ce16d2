#pragma once

// What the files of DataSet share: the link that follows a master dataset, and the tests of
// the states in which the fields show an edit buffer or a row being computed or filtered.

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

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

namespace detail {

inline bool isEditState(DataSetState s) {
    return s == DataSetState::dsEdit || s == DataSetState::dsInsert;
}

inline bool isTempState(DataSetState s) {
    return s == DataSetState::dsCalcFields || s == DataSetState::dsFilter ||
           s == DataSetState::dsInternalCalc;
}

// Gives a member back its value when the scope ends, also when a handler throws: the
// dataset leaves a temporary state however the event handler returns.
template <typename T> class RestoreOnExit {
public:
    explicit RestoreOnExit(T& target) : target_(target), saved_(target) {}
    ~RestoreOnExit() { target_ = saved_; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& target_;
    T saved_;
};

} // namespace detail

} // namespace pavilo::data
