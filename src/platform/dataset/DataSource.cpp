/*
 * Keeps the two-way lists between datasets, data sources and data links, and passes each dataset
 * event to the links and then to the source's callbacks and signals. setDataSource and setDataSet
 * each leave the old owner's list before joining the new one, and the destructors detach, so no
 * list keeps a pointer to a destroyed object. notify walks a copy of links_ because a link's
 * handler may detach links.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"

#include <algorithm>

namespace pavilo::data {

DataLink::~DataLink() {
    setDataSource(nullptr);
}

void DataLink::setDataSource(DataSource* source) {
    if (source_ == source)
        return;
    if (source_) {
        auto& links = source_->links_;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    source_ = source;
    if (source_)
        source_->links_.push_back(this);
}

DataSet* DataLink::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::~DataSource() {
    setDataSet(nullptr);
    // The loop walks a copy because setDataSource erases each link from links_.
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->setDataSource(nullptr);
}

void DataSource::setDataSet(DataSet* dataSet) {
    if (dataSet_ == dataSet)
        return;
    if (dataSet_) {
        auto& sources = dataSet_->sources_;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->sources_.push_back(this);
    notify(DataEvent::StateChange, nullptr);
    notify(DataEvent::DataSetChange, nullptr);
}

// Unlike setDataSet, this leaves the dataset's sources_ untouched and sends only StateChange.
void DataSource::detachDataSet() {
    dataSet_ = nullptr;
    notify(DataEvent::StateChange, nullptr);
}

void DataSource::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify(DataEvent::StateChange, nullptr);
    notify(DataEvent::DataSetChange, nullptr);
}

DataSetState DataSource::state() const {
    // A disabled source reports dsInactive whatever the dataset's state.
    return dataSet_ && enabled_ ? dataSet_->state() : DataSetState::dsInactive;
}

void DataSource::notify(DataEvent event, Field* field) {
    // While disabled, only StateChange passes, so watchers can still see the source switch off and
    // on.
    if (!enabled_ && event != DataEvent::StateChange)
        return;
    for (DataLink* link : std::vector<DataLink*>(links_)) {
        // A link may have left while an earlier one was told.
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->dataEvent(event, field);
    }
    if (event == DataEvent::StateChange) {
        if (OnStateChange)
            OnStateChange(*this);
        emit stateChanged();
    } else if (event != DataEvent::UpdateRecord && event != DataEvent::LayoutChange) {
        if (OnDataChange)
            OnDataChange(*this, field);
        emit dataChanged(field);
    }
}

} // namespace pavilo::data
