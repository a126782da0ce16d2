// DataSet: its fields, added by hand or made from the stored columns when it opens.
#include "platform/dataset/DataSet.h"

#include <algorithm>

namespace pavilo::data {

// Returns pointers into fields_, which keeps ownership, in field order.
QList<Field*> DataSet::fields() const {
    QList<Field*> list;
    list.reserve(static_cast<qsizetype>(fields_.size()));
    for (const auto& f : fields_)
        list << f.get();
    return list;
}

// Names are compared case-insensitively and the first match wins. Returns null when no field
// matches.
Field* DataSet::findField(const QString& name) const {
    for (const auto& f : fields_) {
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

// Throws a DataSetError naming the dataset and the field instead of returning null.
Field& DataSet::fieldByName(const QString& name) const {
    Field* f = findField(name);
    if (!f)
        throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return *f;
}

// Only allowed while the dataset is closed, and names already taken are refused
// case-insensitively. The new field goes in just before the first calculated field.
Field& DataSet::addField(const QString& name, FieldType type, int size, bool required) {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    if (findField(name))
        throw DataSetError(QStringLiteral("%1: Duplicate field name '%2'").arg(name_, name));
    // Stored fields stand before the calculated ones.
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [](const auto& f) { return f->isCalculated(); });
    auto field = std::make_unique<Field>(*this, name, type, size, FieldKind::Data);
    field->required = required;
    Field& ref = *field;
    fields_.insert(it, std::move(field));
    return ref;
}

// Calculated fields are always appended at the end.
Field& DataSet::addCalculatedField(const QString& name, FieldType type, int size) {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    if (findField(name))
        throw DataSetError(QStringLiteral("%1: Duplicate field name '%2'").arg(name_, name));
    fields_.push_back(std::make_unique<Field>(*this, name, type, size, FieldKind::Calculated));
    return *fields_.back();
}

// A field with a negative index is ignored. The target is clamped to the field range, so with 5
// fields, position 9 becomes 4.
void DataSet::moveField(Field& field, int position) {
    const int from = field.index();
    if (from < 0)
        return;
    const int to = std::clamp(position, 0, fieldCount() - 1);
    if (from == to)
        return;
    auto moved = std::move(fields_[static_cast<size_t>(from)]);
    fields_.erase(fields_.begin() + from);
    fields_.insert(fields_.begin() + to, std::move(moved));
    fieldLayoutChanged(field);
}

// Resets calcCount_ along with the fields, since the calculated slots go with them.
void DataSet::clearFields() {
    if (active())
        throw DataSetError(
            QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name_));
    fields_.clear();
    calcCount_ = 0;
}

// When no stored field was added by hand, one is made per stored column, marked autoCreated_ and
// placed ahead of any calculated fields. Every field is then given its slot.
void DataSet::bindFields() {
    const bool hasDataFields = std::any_of(fields_.begin(), fields_.end(),
                                           [](const auto& f) { return !f->isCalculated(); });
    if (!hasDataFields) {
        std::vector<std::unique_ptr<Field>> made;
        for (const FieldDef& def : columns_) {
            auto f =
                std::make_unique<Field>(*this, def.name, def.dataType, def.size, FieldKind::Data);
            f->required = def.required;
            f->precision = def.precision;
            f->autoCreated_ = true;
            made.push_back(std::move(f));
        }
        fields_.insert(fields_.begin(), std::make_move_iterator(made.begin()),
                       std::make_move_iterator(made.end()));
    }
    int calc = 0;
    for (auto& f : fields_) {
        if (f->isCalculated()) {
            // Calculated fields take the slots after the stored columns, with fieldNo_ 0. For
            // example, 3 columns and two calculated fields give slots 3 and 4.
            f->slot_ = columns_.count() + calc++;
            f->fieldNo_ = 0;
        } else {
            // A stored field must name an existing column. Its slot is the column index and its
            // fieldNo_ is one more.
            const int column = columns_.indexOf(f->fieldName());
            if (column < 0)
                throw DataSetError(QStringLiteral("%1: Field '%2' not found in the data")
                                       .arg(name_, f->fieldName()));
            f->slot_ = column;
            f->fieldNo_ = column + 1;
        }
    }
    calcCount_ = calc;
    // Rows are made as wide as their stored columns; calculated fields widen them (a pass over
    // every row, which a dataset of stored fields alone never pays at open).
    if (calcCount_ == 0)
        return;
    const size_t width = static_cast<size_t>(columns_.count() + calcCount_);
    for (auto& row : rows_)
        row->values.resize(width);
}

bool DataSet::hasDataFields() const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [](const auto& f) { return !f->isCalculated(); });
}

// Builds definitions from the stored fields only, in field order, carrying size, required and
// precision.
FieldDefs DataSet::dataFieldDefs() const {
    FieldDefs defs;
    for (const auto& f : fields_) {
        if (f->isCalculated())
            continue;
        FieldDef& d = defs.add(f->fieldName(), f->dataType(), f->size(), f->required);
        d.precision = f->precision;
    }
    return defs;
}

// Removes only the fields bindFields made, so hand-added fields survive a reopen.
void DataSet::dropAutoFields() {
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [](const auto& f) { return f->autoCreated_; }),
                  fields_.end());
}

} // namespace pavilo::data
