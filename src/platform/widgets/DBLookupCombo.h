#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/widgets/FieldLink.h"

#include <QComboBox>
#include <QStringList>
#include <functional>

class QStandardItemModel;

namespace pavilo::widgets {

// A drop-down list of the values of a lookup table's field (optionally with more columns),
// that writes the chosen value into a field of its own data source, standalone or as a
// grid's cell editor. Before the list opens, OnDropDown may refuse it by raising the silent
// abort (pavilo::data::abortOperation()); the list then stays closed. After a choice, the
// lookup table stands on the chosen row and OnCloseUp runs.
class DBLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupCombo(QWidget* parent = nullptr);
    ~DBLookupCombo() override;

    // The field written (optional: without it the combo is a plain lookup list).
    void setDataSource(data::DataSource* source);
    data::DataSource* dataSource() const { return link_.dataSource(); }
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return link_.fieldName(); }

    void setLookupTable(data::DataSet* table);
    void setLookupField(const QString& fieldName);
    // Columns of the open list (the lookup field when empty), titled by their names.
    void setDisplayFields(const QStringList& fieldNames);
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    void setDropDownWidth(int width) { dropDownWidth_ = width; }

    // The value shown (the chosen one, or the field's).
    QString value() const;

    std::function<void(DBLookupCombo&)> OnDropDown;
    // modified: a value was chosen that differs from the one before.
    std::function<void(DBLookupCombo&, bool modified)> OnCloseUp;

    void showPopup() override;

signals:
    void closedUp(bool modified);

private:
    void fillList();
    void showFieldValue();
    void chosen(int index);

    FieldLink link_;
    data::DataSet* lookupTable_ = nullptr;
    QString lookupField_;
    QStringList displayFields_;
    int dropDownWidth_ = 0;
    QStandardItemModel* items_;
    bool filling_ = false;
    QString shownBefore_;
};

} // namespace pavilo::widgets
