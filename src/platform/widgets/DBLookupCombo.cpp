/*
 * Shows the bound field's value as a single item while closed, and refills the list with every row
 * of the lookup table only when it is opened. The field link calls showFieldValue on each data
 * change. That call is skipped while the popup is visible or a fill is under way, so a refill
 * never replaces the list being chosen from. showPopup lets OnDropDown refuse, records the text
 * shown, fills and opens the list. Activation leads to chosen, which moves the lookup table,
 * writes the field only on a change, and reports the close-up.
 */
#include "platform/widgets/DBLookupCombo.h"

#include "platform/dataset/DataSetError.h"
#include "platform/dataset/FieldValues.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace pavilo::widgets {

DBLookupCombo::DBLookupCombo(QWidget* parent)
    : QComboBox(parent), items_(new QStandardItemModel(this)) {
    setModel(items_);
    setEditable(false);
    link_.onDataChange = [this] { showFieldValue(); };
    connect(this, &QComboBox::activated, this, &DBLookupCombo::chosen);
}

DBLookupCombo::~DBLookupCombo() = default;

void DBLookupCombo::setDataSource(data::DataSource* source) {
    link_.setDataSource(source);
    showFieldValue();
}

void DBLookupCombo::setDataField(const QString& fieldName) {
    link_.setFieldName(fieldName);
}

void DBLookupCombo::setLookupTable(data::DataSet* table) {
    lookupTable_ = table;
}

void DBLookupCombo::setLookupField(const QString& fieldName) {
    lookupField_ = fieldName;
}

void DBLookupCombo::setDisplayFields(const QStringList& fieldNames) {
    displayFields_ = fieldNames;
    // With more than one display field the popup becomes a table with whole-row selection. This
    // happens once: a view that is already a table is kept, even if the fields are later cut back
    // to one.
    if (displayFields_.size() > 1 && !qobject_cast<QTableView*>(view())) {
        auto* table = new QTableView(this);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setStretchLastSection(true);
        setView(table);
    }
}

QString DBLookupCombo::value() const {
    return currentText();
}

void DBLookupCombo::showFieldValue() {
    // filling_ stops reentry from the model changes below, and a visible popup keeps the list the
    // person is choosing from.
    if (filling_ || (view() && view()->isVisible()))
        return;
    const data::Field* field = link_.field();
    if (!field)
        return;
    filling_ = true;
    items_->clear();
    const QString text = field->asString();
    // An empty field leaves no item and no current index, rather than one empty item.
    if (!text.isEmpty()) {
        items_->appendRow(new QStandardItem(text));
        setModelColumn(0);
        setCurrentIndex(0);
    } else {
        setCurrentIndex(-1);
    }
    filling_ = false;
}

void DBLookupCombo::fillList() {
    const QString current = currentText();
    filling_ = true;
    items_->clear();
    const QStringList columns =
        displayFields_.isEmpty() ? QStringList{lookupField_} : displayFields_;
    QStringList titles;
    for (const QString& name : columns)
        titles << name.toUpper();
    items_->setHorizontalHeaderLabels(titles);
    int keyColumn = 0;
    // The key column is the last display field matching the lookup field case-insensitively, else
    // column 0. For example, fields NAME, CODE with lookup field code give column 1. It is what
    // the closed combo shows and where chosen reads its value.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(lookupField_, Qt::CaseInsensitive) == 0)
            keyColumn = i;
    if (lookupTable_ && lookupTable_->active()) {
        std::vector<data::Field*> fields;
        for (const QString& name : columns)
            fields.push_back(lookupTable_->findField(name));
        const int rows = lookupTable_->recordCount();
        for (int row = 0; row < rows; ++row) {
            QList<QStandardItem*> cells;
            for (data::Field* f : fields)
                cells << new QStandardItem(
                    f ? data::values::toText(lookupTable_->valueAt(row, *f), f->dataType())
                      : QString());
            items_->appendRow(cells);
        }
    }
    setModelColumn(keyColumn);
    int at = -1;
    // The text shown before the refill is found again in the key column. No match leaves no
    // current item.
    for (int row = 0; row < items_->rowCount() && at < 0; ++row)
        if (items_->item(row, keyColumn)->text() == current)
            at = row;
    setCurrentIndex(at);
    filling_ = false;
}

void DBLookupCombo::showPopup() {
    // Only the silent abort keeps the list closed; any other exception passes on.
    if (OnDropDown) {
        try {
            OnDropDown(*this);
        } catch (const data::Abort&) {
            return; // refused: the list stays closed
        }
    }
    // The baseline chosen compares against to tell whether the value changed.
    shownBefore_ = currentText();
    fillList();
    if (dropDownWidth_ > 0)
        view()->setMinimumWidth(dropDownWidth_);
    QComboBox::showPopup();
}

void DBLookupCombo::chosen(int index) {
    if (filling_ || index < 0)
        return;
    const QString chosenValue =
        items_->item(index, modelColumn()) ? items_->item(index, modelColumn())->text() : QString();
    const bool modified = chosenValue != shownBefore_;
    // The lookup table moves to the chosen row even when the value did not change.
    if (lookupTable_ && lookupTable_->active() && !lookupField_.isEmpty())
        lookupTable_->locate(lookupField_, chosenValue);
    // The field goes into edit and is written only on a change, so choosing the same value again
    // leaves the record unmodified.
    if (data::Field* field = link_.field(); field && modified) {
        link_.edit();
        link_.writeField([&] { field->setAsString(chosenValue); });
        showFieldValue();
    }
    // The choice becomes the new baseline. OnCloseUp and closedUp get the same modified flag.
    shownBefore_ = chosenValue;
    if (OnCloseUp)
        OnCloseUp(*this, modified);
    emit closedUp(modified);
}

} // namespace pavilo::widgets
