/*
 * Implements FieldLink's answers about its field and the dataset's state, and turns the dataset's
 * data events into calls of the control's callbacks; any callback left empty is skipped.
 */
#include "platform/widgets/FieldLink.h"

namespace pavilo::widgets {

using data::DataEvent;
using data::DataSetState;

void FieldLink::setFieldName(const QString& name) {
    // Re-shows at once so the control follows the new field.
    fieldName_ = name;
    if (onDataChange)
        onDataChange();
}

data::Field* FieldLink::field() const {
    data::DataSet* ds = dataSet();
    // Null also when the data source is disabled or the dataset is closed, so callers must check
    // before using the field.
    if (!ds || fieldName_.isEmpty() || !ds->active() || !dataSource()->enabled())
        return nullptr;
    return ds->findField(fieldName_);
}

bool FieldLink::active() const {
    return dataSource() && dataSource()->state() != DataSetState::dsInactive;
}

bool FieldLink::editing() const {
    const DataSetState s = dataSource() ? dataSource()->state() : DataSetState::dsInactive;
    return s == DataSetState::dsEdit || s == DataSetState::dsInsert;
}

void FieldLink::edit() {
    if (!editing() && dataSet())
        dataSet()->edit();
}

bool FieldLink::canModify() const {
    const data::Field* f = field();
    return f && !f->readOnly && !f->isCalculated() && dataSet()->canModify();
}

void FieldLink::dataEvent(DataEvent event, data::Field* changed) {
    switch (event) {
    case DataEvent::StateChange:
        if (onStateChange)
            onStateChange();
        if (onDataChange)
            onDataChange();
        break;
    case DataEvent::DataSetChange:
    case DataEvent::Scroll:
        if (onDataChange)
            onDataChange();
        break;
    case DataEvent::RecordChange:
        // The control's own write (writeField) is not echoed back as a reload; a null changed
        // field means the whole record changed, so every link reloads.
        if (writing)
            break;
        if ((!changed || changed->fieldName().compare(fieldName_, Qt::CaseInsensitive) == 0) &&
            onDataChange)
            onDataChange();
        break;
    case DataEvent::UpdateRecord:
        if (onUpdateRecord)
            onUpdateRecord();
        break;
    case DataEvent::LayoutChange:
        break;
    }
}

} // namespace pavilo::widgets
