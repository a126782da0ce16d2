// DataSet: reading and writing field values, and computing the calculated fields.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetParts.h"
#include "platform/dataset/FieldValues.h"

#include <utility>

namespace pavilo::data {

using detail::isEditState;
using detail::isTempState;

// The state decides where a value comes from: the calculation values during a temporary state, the
// edit buffer while editing or inserting, nothing while inactive, and the current row otherwise.
// An unbound field or an out-of-range slot gives an invalid QVariant.
QVariant DataSet::readValue(const Field& field) const {
    const size_t slot = static_cast<size_t>(field.slot_);
    if (field.slot_ < 0)
        return QVariant();
    if (isTempState(state_))
        return slot < tempValues_.size() ? tempValues_[slot] : QVariant();
    if (isEditState(state_))
        return slot < editBuffer_.size() ? editBuffer_[slot] : QVariant();
    if (state_ == DataSetState::dsInactive)
        return QVariant();
    const DataRow* row = currentRow();
    return row && slot < row->values.size() ? row->values[slot].toVariant() : QVariant();
}

QVariant DataSet::readOldValue(const Field& field) const {
    // Calculated fields, an inactive dataset and unbound fields have no separate old value, so the
    // current value is returned.
    if (field.isCalculated() || state_ == DataSetState::dsInactive || field.slot_ < 0)
        return readValue(field);
    const DataRow* row = state_ == DataSetState::dsEdit ? editRow_ : currentRow();
    if (!row) {
        return QVariant();
    }
    const size_t slot = static_cast<size_t>(field.slot_);
    // When original is filled, it holds the row's values from before the change. Otherwise the
    // stored values are still the old ones.
    if (!row->original.empty())
        return row->original[slot];
    return row->values[slot].toVariant();
}

void DataSet::checkTypedRange(const Field& field, const QString& text, const QVariant& value,
                              const QString& caption) {
    // The check applies only to Currency fields or fields with typedDecimals, and only when at
    // least one bound is set. A missing bound defaults to the extreme Currency value on that side.
    if ((field.dataType() != FieldType::Currency && !field.typedDecimals) ||
        (!field.minValue && !field.maxValue))
        return;
    const auto amount = value.value<pavilo::Currency>();
    const pavilo::Currency low = field.minValue.value_or(pavilo::Currency::smallest());
    const pavilo::Currency high = field.maxValue.value_or(pavilo::Currency::largest());
    if (amount < low || amount > high)
        throw DataSetError(
            QStringLiteral(
                "'%1' is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(text.trimmed(), caption, values::desktopNumberText(low.toString()),
                     values::desktopNumberText(high.toString())));
}

// The steps run in this order: convert, truncate, take the calculated-field shortcut, check the
// state, validate with rollback, store, recalculate, call OnChange, then notify. Conversion errors
// and range errors are raised before anything is stored.
void DataSet::writeValue(Field& field, const QVariant& value, const QString& caption) {
    checkActive();
    if (field.slot_ < 0)
        throw DataSetError(QStringLiteral("Field '%1' is not bound").arg(field.fieldName()));
    const size_t slot = static_cast<size_t>(field.slot_);
    // A refused value is named by the field's caption, as the person knows it.
    const QString name = caption.isEmpty() ? field.displayLabel() : caption;
    // A QString argument counts as typed text, and only typed text is range-checked.
    const bool typed = value.typeId() == QMetaType::QString;
    QVariant converted;
    // A Float field with typedDecimals is parsed as an exact decimal, range-checked, then stored
    // as a double. If exactDecimal gives an invalid value, converted stays invalid and a null is
    // stored.
    if (typed && field.dataType() == FieldType::Float && field.typedDecimals) {
        const QVariant exact = values::exactDecimal(value.toString(), *field.typedDecimals, name);
        if (exact.isValid()) {
            checkTypedRange(field, value.toString(), exact, name);
            converted = exact.value<pavilo::Currency>().toDouble();
        }
    } else {
        converted = values::convert(value, field.dataType(), name);
        if (typed && converted.isValid())
            checkTypedRange(field, value.toString(), converted, name);
    }
    // Text longer than the field's size is cut down: with size 5, "abcdefg" is stored as "abcde".
    if (field.dataType() == FieldType::String && field.size() > 0 && converted.isValid() &&
        converted.toString().size() > field.size())
        converted = converted.toString().left(field.size());
    // A calculated field written during a calculation goes into the calculation values. Written
    // while editing, it goes into the edit buffer. Both paths skip the readOnly check, OnValidate
    // and modified_.
    if (field.isCalculated()) {
        if (isTempState(state_) && slot < tempValues_.size()) {
            tempValues_[slot] = converted;
            return;
        }
        if (isEditState(state_)) {
            editBuffer_[slot] = converted;
            notify(DataEvent::RecordChange, &field);
            return;
        }
    }
    if (!isEditState(state_))
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name_));
    if (field.readOnly)
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(name));
    // OnValidate runs with the new value already in the buffer, so it reads that value through the
    // field. If it throws, the previous value is put back before the exception continues.
    if (field.OnValidate) {
        QVariant previous = std::exchange(editBuffer_[slot], converted);
        try {
            field.OnValidate(field);
        } catch (...) {
            editBuffer_[slot] = std::move(previous);
            throw;
        }
    }
    editBuffer_[slot] = std::move(converted);
    modified_ = true;
    // Recalculating after the store lets calculated fields see the value that was just written.
    if (autoCalcFields)
        calculate(editBuffer_);
    if (field.OnChange)
        field.OnChange(field);
    notify(DataEvent::RecordChange, &field);
}

void DataSet::calculate(std::span<QVariant> values) {
    // The isTempState test keeps a calculation from starting another one from inside OnCalcFields.
    if (calcCount_ == 0 || !OnCalcFields || isTempState(state_))
        return;
    const detail::RestoreOnExit keepState(state_);
    const detail::RestoreOnExit keepValues(tempValues_);
    stateBeforeTemp_ = state_;
    state_ = DataSetState::dsCalcFields;
    // tempValues_ points at the caller's storage, so values written in OnCalcFields land directly
    // in that storage. rowState relies on this when it compares data pointers.
    tempValues_ = values;
    OnCalcFields(*this);
}

// During a calculation over the edit buffer, this reports the edit or insert state that was active
// before, so handlers can tell that a row is being edited.
DataSetState DataSet::rowState() const {
    if (state_ == DataSetState::dsCalcFields && tempValues_.data() == editBuffer_.data() &&
        isEditState(stateBeforeTemp_))
        return stateBeforeTemp_;
    return state_;
}

void DataSet::calculateRow(DataRow& row) {
    if (calcCount_ == 0 || !OnCalcFields || isTempState(state_))
        return;
    // The row's values are copied so the calculation has a contiguous buffer. Only the slots from
    // columns_.count() onward, the calculated ones, are copied back, so stored columns stay
    // unchanged.
    std::vector<QVariant> values = row.values.toVector();
    calculate(values);
    for (size_t slot = static_cast<size_t>(columns_.count()); slot < values.size(); ++slot)
        row.values[slot] = values[slot];
}

void DataSet::calculateCurrent() {
    if (isEditState(state_)) {
        calculate(editBuffer_);
    } else if (DataRow* row = currentRow()) {
        calculateRow(*row);
    }
}

} // namespace pavilo::data
