/*
 * Keeps the column definitions in order next to a hash from each name's case-folded form to its
 * position, so that names are matched without regard to case. add checks the name, reserves its
 * hash entry, then appends the definition, undoing the entry if the append throws; clear empties
 * both together so they never disagree. indexOf and find look names up only through the hash.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/dataset/DataSetError.h"

namespace pavilo::data {

QString foldedFieldName(QStringView name) {
    // The folded name is exactly as long as the input: each UTF-16 unit maps to one unit, so a
    // surrogate pair stays two units.
    QString folded(name.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    char16_t previous = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit < 0x80) {
            // ASCII takes a fast path: only A to Z change, so "Id" and "ID" both fold to "id".
            out[i] = QChar(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
        } else if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous)) {
            // A character beyond the basic plane folds as a whole; its second half stands for
            // it, as in the comparison.
            const char32_t whole = QChar::toCaseFolded(QChar::surrogateToUcs4(previous, unit));
            // The high half at the previous position was written unfolded by the last branch, so a
            // pair is told apart from another only by its folded low half.
            out[i] = QChar(QChar::lowSurrogate(whole));
        } else {
            out[i] = QChar(static_cast<char16_t>(QChar::toCaseFolded(char32_t(unit))));
        }
        // Holds the raw unit, not the folded one, so the next step can still recognise a high
        // surrogate.
        previous = unit;
    }
    return folded;
}

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required) {
    // A name of only spaces counts as missing, like an empty one.
    if (name.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("Field name missing"));
    const QString folded = foldedFieldName(name);
    // The duplicate check is case-insensitive, so adding "Name" after "NAME" throws.
    if (byFoldedName_.contains(folded))
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    // The position is count() before the push, which is the index the new definition will take.
    byFoldedName_.insert(folded, count());
    try {
        defs_.push_back(FieldDef{name, type, size, 0, required});
    } catch (...) { // out of memory: the definitions stay as they were
        byFoldedName_.remove(folded);
        throw;
    }
    // The reference stays valid only until the vector grows or is cleared by a later add or clear.
    return defs_.back();
}

void FieldDefs::clear() {
    defs_.clear();
    byFoldedName_.clear();
}

int FieldDefs::indexOf(QStringView name) const {
    return byFoldedName_.value(foldedFieldName(name), -1);
}

const FieldDef* FieldDefs::find(const QString& name) const {
    const int i = indexOf(name);
    // The pointer points into the vector and is invalidated in the same way as the reference that
    // add returns.
    return i < 0 ? nullptr : &defs_[static_cast<size_t>(i)];
}

} // namespace pavilo::data
