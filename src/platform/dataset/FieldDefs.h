#pragma once

#include "platform/dataset/FieldType.h"

#include <QHash>
#include <QString>
#include <vector>

namespace pavilo::data {

// One column definition made at run time. For Bcd fields `size` is the number of decimals
// and `precision` the number of digits, as the class library keeps them.
struct FieldDef {
    QString name; // not to be changed once added: the definitions are found by it
    FieldType dataType = FieldType::Unknown;
    int size = 0;
    int precision = 0;
    bool required = false;
};

class FieldDefs {
public:
    FieldDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    void clear();
    int count() const { return static_cast<int>(defs_.size()); }
    bool isEmpty() const { return defs_.empty(); }
    const FieldDef& operator[](int index) const { return defs_.at(index); }
    FieldDef& operator[](int index) { return defs_.at(index); }
    // Case-insensitive, as field names are; -1 when absent. Found by a hash, so that a table
    // of many fields is defined and read in time linear in its fields.
    int indexOf(QStringView name) const;
    const FieldDef* find(const QString& name) const;

    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    std::vector<FieldDef> defs_;
    QHash<QString, int> byFoldedName_;
};

// A name as QString::compare(..., Qt::CaseInsensitive) sees it: each character case-folded on
// its own, so that two names compare equal without regard to case exactly when these agree.
QString foldedFieldName(QStringView name);

} // namespace pavilo::data
