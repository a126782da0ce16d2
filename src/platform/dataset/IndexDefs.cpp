/*
 * An ordered list of index definitions, looked up by name without regard to case. Each add, clear
 * or effective remove increments revision_.
 */
#include "platform/dataset/IndexDefs.h"

#include "platform/dataset/DataSetError.h"

namespace pavilo::data {

// A name already present in any case is refused ("Main" clashes with "main"), as is a fields text
// that yields no name, such as " ; ". The returned reference lasts only until the next change to
// the list.
IndexDef& IndexDefs::add(const QString& name, const QString& fields, IndexOptions options,
                         const QString& descFields, const QString& caseInsFields) {
    if (indexOf(name) >= 0)
        throw DataSetError(QStringLiteral("Duplicate index name '%1'").arg(name));
    if (splitFieldNames(fields).isEmpty())
        throw DataSetError(QStringLiteral("Index '%1' names no field").arg(name));
    defs_.push_back(IndexDef{name, fields, options, descFields, caseInsFields});
    ++revision_;
    return defs_.back();
}

void IndexDefs::clear() {
    defs_.clear();
    ++revision_;
}

// Removing an unknown name changes nothing, and the revision stays the same.
void IndexDefs::remove(const QString& name) {
    const int i = indexOf(name);
    if (i >= 0) {
        defs_.erase(defs_.begin() + i);
        ++revision_;
    }
}

// The search is linear and returns the first match, or -1.
int IndexDefs::indexOf(const QString& name) const {
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

const IndexDef* IndexDefs::find(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : &defs_[static_cast<size_t>(i)];
}

QStringList splitFieldNames(const QString& names) {
    QStringList result;
    for (const QString& part : names.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            result << trimmed;
    }
    return result;
}

} // namespace pavilo::data
