#pragma once

#include <QString>

class QWidget;

namespace pavilo::data {
class DataSet;
}

namespace pavilo::widgets {

// Moves the focus to the control of a form that shows the field of the dataset (an edit,
// rich-text box, check box, radio group, lookup combo, or a grid's column, whose cell on the
// current row becomes current). False when the form has no such control.
bool focusFieldControl(QWidget* form, const data::DataSet& dataSet, const QString& fieldName);

} // namespace pavilo::widgets
