/*
 * Finds, among all descendants of a form, a control bound to a given field of a dataset and gives
 * it focus. Single-field data controls are tried first in findChildren order, and the first
 * enabled match wins. Only when there is none is a grid showing the dataset searched, and the cell
 * of the field's column on the grid's current row becomes current.
 */
#include "platform/widgets/FieldFocus.h"

#include "platform/widgets/DBCheckBox.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBLookupCombo.h"
#include "platform/widgets/DBRadioGroup.h"
#include "platform/widgets/DBRichEdit.h"

namespace pavilo::widgets {

namespace {

template <class Control>
bool bindsField(const Control* control, const data::DataSet& dataSet, const QString& fieldName) {
    // Field names match without regard to case; a control with no data source never matches.
    return control->dataSource() && control->dataSource()->dataSet() == &dataSet &&
           control->dataField().compare(fieldName, Qt::CaseInsensitive) == 0;
}

bool shows(const QWidget* w, const data::DataSet& dataSet, const QString& fieldName) {
    if (const auto* c = qobject_cast<const DBEdit*>(w))
        return bindsField(c, dataSet, fieldName);
    if (const auto* c = qobject_cast<const DBRichEdit*>(w))
        return bindsField(c, dataSet, fieldName);
    if (const auto* c = qobject_cast<const DBCheckBox*>(w))
        return bindsField(c, dataSet, fieldName);
    if (const auto* c = qobject_cast<const DBRadioGroup*>(w))
        return bindsField(c, dataSet, fieldName);
    if (const auto* c = qobject_cast<const DBLookupCombo*>(w))
        return bindsField(c, dataSet, fieldName);
    return false;
}

} // namespace

bool focusFieldControl(QWidget* form, const data::DataSet& dataSet, const QString& fieldName) {
    if (!form)
        return false;
    const QList<QWidget*> widgets = form->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // A disabled control cannot hold focus, so the search goes on past it.
        if (shows(w, dataSet, fieldName) && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    for (QWidget* w : widgets) {
        auto* grid = qobject_cast<DBGrid*>(w);
        if (!grid || grid->dataSet() != &dataSet)
            continue;
        const int column = grid->columnOfField(fieldName);
        if (column < 0)
            continue;
        grid->setFocus(Qt::OtherFocusReason);
        const int row = grid->dataModel()->currentRow();
        // With no current row (-1) the grid still gets focus and true is returned, but no cell is
        // made current.
        if (row >= 0)
            grid->setCurrentIndex(grid->model()->index(row, column));
        return true;
    }
    return false;
}

} // namespace pavilo::widgets
