#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSetError.h"

namespace pavilo::data {

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required) {
    if (name.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("Field name missing"));
    if (indexOf(name) >= 0)
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    defs_.push_back(FieldDef{name, type, size, 0, required});
    return defs_.back();
}

void FieldDefs::clear() {
    defs_.clear();
}

int FieldDefs::indexOf(const QString& name) const {
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const FieldDef* FieldDefs::find(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<size_t>(i)];
}

} // namespace pavilo::data
