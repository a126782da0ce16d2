#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QString>
#include <functional>

namespace pavilo::widgets {

// Ties a single-field control to a field of a data source's dataset: tells the control when
// to show the value again and when to write what the user typed.
class FieldLink : public data::DataLink {
public:
    FieldLink() = default;

    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // The field of the current dataset (fields come and go as the dataset opens and closes).
    data::Field* field() const;

    bool active() const;
    // True while the dataset is in edit or insert state.
    bool editing() const;
    // Puts the dataset in edit state unless it is in edit or insert already; errors (a
    // refusing BeforeEdit, a read-only dataset) reach the caller.
    void edit();
    // True when the control may change the field.
    bool canModify() const;

    std::function<void()> onDataChange;   // show the field's value again
    std::function<void()> onUpdateRecord; // write pending input into the field now
    std::function<void()> onStateChange;  // the dataset's state changed

    // Set while the control writes the field, so its own change does not reload it.
    bool writing = false;

    // Runs `write` with `writing` set; the mark is cleared also when the write fails.
    template <typename Write> void writeField(Write&& write) {
        struct ClearMark {
            bool& mark;
            ~ClearMark() { mark = false; }
        } clear{writing};
        writing = true;
        write();
    }

protected:
    void dataEvent(data::DataEvent event, data::Field* field) override;

private:
    QString fieldName_;
};

} // namespace pavilo::widgets
