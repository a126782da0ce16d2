/*
 * Keeps a set of radio buttons in step with a bound field through a FieldLink. The link's
 * data-change callback calls showField, which finds the item whose value matches the field's text
 * and checks that item's button. A user click on a button reaches userChose, which puts the
 * dataset in edit and writes that item's value. The showing_ flag is set while setItemIndex checks
 * buttons, and userChose ignores calls made while it is set. setItems rebuilds every button, and
 * values given by setValues line up with the items by index.
 */
#include "platform/widgets/DBRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pavilo::widgets {

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    link_.onDataChange = [this] { showField(); };
    connect(group_, &QButtonGroup::idClicked, this, &DBRadioGroup::userChose);
}

// Old buttons leave the group before they are deleted, so the new buttons can take the ids 0..n-1.
// Each id equals the item's index, and itemIndex and userChose rely on that.
void DBRadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* b : std::as_const(buttons_)) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    items_ = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(QStringLiteral("item%1").arg(i));
        group_->addButton(b, i);
        layout()->addWidget(b);
        buttons_ << b;
    }
    showField();
}

void DBRadioGroup::setValues(const QStringList& values) {
    values_ = values;
    showField();
}

QString DBRadioGroup::valueOf(int index) const {
    if (index < 0)
        return QString();
    // Values missing past the end of values_ fall back to the item text. With items {A,B,C} and
    // values {x}, index 0 gives x and index 2 gives C. An index past both lists gives an empty
    // string.
    return index < values_.size() ? values_[index] : items_.value(index);
}

int DBRadioGroup::itemIndex() const {
    return group_->checkedId();
}

void DBRadioGroup::setItemIndex(int index) {
    showing_ = true;
    // An out-of-range index, including the -1 from showField, unchecks whatever button is checked.
    if (index >= 0 && index < buttons_.size()) {
        buttons_[index]->setChecked(true);
    } else if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group never clears by itself.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
    showing_ = false;
}

QRadioButton* DBRadioGroup::button(int index) const {
    return buttons_.value(index);
}

void DBRadioGroup::setDataSource(data::DataSource* source) {
    link_.setDataSource(source);
    showField();
}

void DBRadioGroup::setDataField(const QString& fieldName) {
    link_.setFieldName(fieldName);
}

void DBRadioGroup::showField() {
    if (!link_.dataSource())
        return; // unbound: the choice is the user's alone
    const data::Field* f = link_.field();
    int index = -1;
    // A missing or null field leaves index at -1, so no button is checked. Matching ignores case,
    // and the first matching item wins.
    if (f && !f->isNull()) {
        const QString value = f->asString();
        for (int i = 0; i < items_.size() && index < 0; ++i)
            if (valueOf(i).compare(value, Qt::CaseInsensitive) == 0)
                index = i;
    }
    setItemIndex(index);
}

void DBRadioGroup::userChose(int index) {
    if (showing_)
        return;
    data::Field* f = link_.field();
    if (f) {
        // When the link cannot modify, the field is shown again so the clicked button loses its
        // check.
        if (!link_.canModify()) {
            showField();
            return;
        }
        try {
            link_.edit();
            link_.writeField([&] { f->setAsString(valueOf(index)); });
        } catch (...) {
            // If the edit or the write fails, the buttons go back to the field's value before the
            // error is passed on.
            showField();
            throw;
        }
        showField(); // the edit's own state change showed the value from before
    }
    // Emitted after a successful write, and also when unbound. It is not reached when modifying is
    // refused or the write throws.
    emit itemChosen(index);
}

} // namespace pavilo::widgets
