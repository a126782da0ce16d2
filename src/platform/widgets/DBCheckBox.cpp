/*
 * Binds a check box to a field through a FieldLink. showField reads the field into the tick, and
 * userClicked writes a click back and then shows the field again. The showing_ flag marks ticks
 * that showField sets itself, so they are not taken for the person's clicks.
 */
#include "platform/widgets/DBCheckBox.h"

namespace pavilo::widgets {

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    link_.onDataChange = [this] { showField(); };
    // clicked is emitted only for the person's action, not for setChecked, so a shown value is
    // never written back.
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::userClicked);
}

void DBCheckBox::setDataSource(data::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBCheckBox::setDataField(const QString& fieldName) {
    link_.setFieldName(fieldName);
}

void DBCheckBox::setValueChecked(const QString& value) {
    checked_ = value;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString& value) {
    unchecked_ = value;
    showField();
}

void DBCheckBox::showField() {
    const data::Field* f = link_.field();
    showing_ = true;
    // With no field the box is disabled and unticked.
    setEnabled(f != nullptr);
    bool on = false;
    if (f && !f->isNull()) {
        // A non-boolean field ticks when its text matches checked_ without regard to case: with
        // the defaults "true" and "TRUE" tick; any other text, unchecked_ included, leaves the box
        // unticked.
        on = f->dataType() == data::FieldType::Boolean
                 ? f->asBoolean()
                 : f->asString().compare(checked_, Qt::CaseInsensitive) == 0;
    }
    setChecked(on);
    showing_ = false;
}

void DBCheckBox::userClicked(bool checked) {
    data::Field* f = link_.field();
    if (showing_ || !f)
        return;
    // A dataset that may not be modified gets the click undone by showing the field again.
    if (!link_.canModify()) {
        showField();
        return;
    }
    try {
        link_.edit();
        link_.writeField([&] {
            if (f->dataType() == data::FieldType::Boolean)
                f->setAsBoolean(checked);
            else
                f->setAsString(checked ? checked_ : unchecked_);
        });
    } catch (...) {
        // Whatever edit or the write throws, the box shows the field's real value before the error
        // goes on.
        showField();
        throw;
    }
    showField(); // the edit's own state change showed the value from before
}

} // namespace pavilo::widgets
