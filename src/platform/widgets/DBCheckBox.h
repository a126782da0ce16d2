#pragma once

#include "platform/widgets/FieldLink.h"

#include <QCheckBox>

namespace pavilo::widgets {

// A check box bound to a field: ticked while the field holds the checked value, and a click
// writes the checked or unchecked value (a boolean field gets true or false).
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }
    void setValueChecked(const QString& value);
    void setValueUnchecked(const QString& value);

private:
    void showField();
    void userClicked(bool checked);

    FieldLink link_;
    QString checked_ = QStringLiteral("True");
    QString unchecked_ = QStringLiteral("False");
    bool showing_ = false;
};

} // namespace pavilo::widgets
