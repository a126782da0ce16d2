#pragma once

#include "platform/dataset/DataSetState.h"

#include <QObject>
#include <functional>
#include <vector>

namespace pavilo::data {

class DataSet;
class DataSource;
class Field;

// What a dataset tells the objects that watch it.
enum class DataEvent {
    StateChange,   // the state changed (browse, edit, insert, inactive, ...)
    DataSetChange, // the rows shown changed (open, post, delete, filter, refresh)
    Scroll,        // the current row moved
    RecordChange,  // the current row's values changed (field is the one changed, or none)
    UpdateRecord,  // a post is about to run: editors write their pending text now
    LayoutChange,  // a field's visible flag, display label, width or format changed
};

// An observer of a data source: grids, edits and detail datasets derive from it.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return source_; }
    DataSet* dataSet() const;

protected:
    friend class DataSource;
    virtual void dataEvent(DataEvent event, Field* field) = 0;

private:
    DataSource* source_ = nullptr;
};

// Connects a dataset to the widgets and detail datasets that show it. Notifications stop
// while the dataset's controls are disabled or the source itself is disabled. Layout
// changes reach the links only (OnDataChange and dataChanged are about values).
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The dataset's state, dsInactive without a dataset.
    DataSetState state() const;

    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&, Field*)> OnDataChange;

signals:
    void stateChanged();
    void dataChanged(pavilo::data::Field* field);

private:
    friend class DataSet;
    friend class DataLink;
    void notify(DataEvent event, Field* field);
    void detachDataSet();
    DataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    std::vector<DataLink*> links_;
};

} // namespace pavilo::data
