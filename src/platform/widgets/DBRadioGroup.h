#pragma once

#include "platform/widgets/FieldLink.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace pavilo::widgets {

// A group of radio buttons, one per item. Bound to a field, the button whose value equals
// the field's is chosen and choosing a button writes its value (the item's text when no
// values are given). Unbound, it is a plain choice read through itemIndex().
// The buttons' object names are "item0", "item1", ...
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    const QStringList& items() const { return items_; }
    void setValues(const QStringList& values);
    const QStringList& values() const { return values_; }
    int itemIndex() const; // -1 when none is chosen
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }

signals:
    void itemChosen(int index);

private:
    QString valueOf(int index) const;
    void showField();
    void userChose(int index);

    FieldLink link_;
    QButtonGroup* group_;
    QList<QRadioButton*> buttons_;
    QStringList items_;
    QStringList values_;
    bool showing_ = false;
};

} // namespace pavilo::widgets
