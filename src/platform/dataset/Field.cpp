/*
 * Field is a typed handle on one value slot of its DataSet. Every getter reads through
 * DataSet::readValue and every setter writes through DataSet::writeValue, so the dataset's state
 * decides whether the current row, the edit buffer or the calculation values are used. The asX
 * getters convert with values::convert and give a zero or empty value for an invalid one. The
 * setters pass null dates, datetimes and byte arrays on as an invalid QVariant. Label and width
 * changes go back to the dataset as layout changes.
 */
#include "platform/dataset/Field.h"

#include "platform/core/DateText.h"
#include "platform/core/NumberSymbols.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FieldValues.h"

#include <QDateTime>

namespace pavilo::data {

Field::Field(DataSet& dataSet, QString name, FieldType type, int size, FieldKind kind)
    : dataSet_(&dataSet), name_(std::move(name)), type_(type), size_(size), kind_(kind) {}

// The index is found by searching the dataset's fields for this address. It is -1 if the field is
// not among them.
int Field::index() const {
    for (int i = 0; i < dataSet_->fieldCount(); ++i) {
        if (&dataSet_->field(i) == this)
            return i;
    }
    return -1;
}

int Field::dataSize() const {
    return storageSize(type_, size_);
}

// Setting an equal label sends no layout change.
void Field::setDisplayLabel(const QString& label) {
    if (displayLabel_ == label)
        return;
    displayLabel_ = label;
    layoutChanged();
}

void Field::setDisplayWidth(int width) {
    if (displayWidth_ == width)
        return;
    displayWidth_ = width;
    layoutChanged();
}

void Field::layoutChanged() {
    dataSet_->fieldLayoutChanged(*this);
}

// A negative stored width means the width depends on the type. For Bcd, precision 8 gives 10 and
// precision 0 gives the default 10.
int Field::displayWidth() const {
    if (displayWidth_ >= 0)
        return displayWidth_;
    switch (type_) {
    case FieldType::String:
        return size_;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 15;
    case FieldType::Boolean:
        return 5;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return precision > 0 ? precision + 2 : 10;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return 18;
    default:
        return 10;
    }
}

bool Field::isNull() const {
    const QVariant& v = dataSet_->readValue(*this);
    return !v.isValid() || v.isNull();
}

// Clearing goes through writeValue, so the state, readOnly and validation rules all apply.
void Field::clear() {
    dataSet_->writeValue(*this, QVariant());
}

QVariant Field::value() const {
    return dataSet_->readValue(*this);
}

void Field::setValue(const QVariant& value) {
    dataSet_->writeValue(*this, value);
}

QVariant Field::oldValue() const {
    return dataSet_->readOldValue(*this);
}

QString Field::asString() const {
    return values::toText(value(), type_, DesktopNumberSymbols().decimalPoint);
}

// The string is passed on unchanged, so writeValue treats it as typed text and range-checks it.
// Unlike setTypedText, no caption is given.
void Field::setAsString(const QString& value) {
    setValue(value);
}

void Field::setTypedText(const QString& text, const QString& caption) {
    dataSet_->writeValue(*this, text, caption);
}

// An invalid value gives 0. A conversion error is raised with the field's name.
int Field::asInteger() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Integer, name_).toInt() : 0;
}

void Field::setAsInteger(int value) {
    setValue(value);
}

void Field::setAsLargeInt(qint64 value) {
    setValue(QVariant(static_cast<qlonglong>(value)));
}

double Field::asFloat() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Float, name_).toDouble() : 0.0;
}

void Field::setAsFloat(double value) {
    setValue(value);
}

pavilo::Currency Field::asCurrency() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Currency, name_).value<pavilo::Currency>()
                       : pavilo::Currency();
}

void Field::setAsCurrency(pavilo::Currency value) {
    setValue(QVariant::fromValue(value));
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::DateTime, name_).toDateTime() : QDateTime();
}

void Field::setAsDateTime(const QDateTime& value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

QDate Field::asDate() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Date, name_).toDate() : QDate();
}

void Field::setAsDate(const QDate& value) {
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

bool Field::asBoolean() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Boolean, name_).toBool() : false;
}

void Field::setAsBoolean(bool value) {
    setValue(value);
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    return v.isValid() ? values::convert(v, FieldType::Blob, name_).toByteArray() : QByteArray();
}

void Field::setAsBytes(const QByteArray& value) {
    setValue(value.isNull() ? QVariant() : QVariant(value));
}

QString Field::editText() const {
    return editTextOf(value());
}

// A date is given in the short date format. A datetime has its first ten characters, the width of
// a yyyy-MM-dd date, replaced by the short date, and the rest is kept.
QString Field::editTextOf(const QVariant& v) const {
    if (v.typeId() == QMetaType::QDate)
        return dates::shortDateText(v.toDate());
    const QString text = values::toText(v, type_, DesktopNumberSymbols().decimalPoint);
    // The time as it is kept (to the millisecond), after the date as it is shown.
    if (v.typeId() == QMetaType::QDateTime && !text.isEmpty())
        return dates::shortDateText(v.toDateTime().date()) +
               text.mid(QStringLiteral("yyyy-MM-dd").size());
    return text;
}

QString Field::displayText() const {
    return displayTextOf(value());
}

QString Field::displayTextOf(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return QString();
    const NumberSymbols marks = DesktopNumberSymbols();
    const QChar point = marks.decimalPoint;
    // The number is first written with '.' as its point so the format reads it the same way
    // everywhere. With half-to-even rounding, 0.125 shown to two decimals becomes 0.12.
    if (!displayFormat.isEmpty() && isNumericType(type_)) {
        const QString text = values::toText(v, type_, QLatin1Char('.'));
        // A shown amount rounds as money does, so a grid, its footer and a receipt agree.
        return values::formatFloat(displayFormat, text, point, marks.groupSeparator,
                                   values::Rounding::HalfToEven);
    }
    // A date in the short date format, so that it reads back as the same date; a time is
    // shown to the second, the stored value keeps its milliseconds.
    if (v.typeId() == QMetaType::QDate)
        return dates::shortDateText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime stamp = v.toDateTime();
        const QTime t = stamp.time();
        const QString date = dates::shortDateText(stamp.date());
        // A datetime at midnight shows only its date.
        return t == QTime(0, 0) ? date
                                : date + QLatin1Char(' ') + t.toString(QStringLiteral("hh:mm:ss"));
    }
    // The milliseconds are cut off here, not rounded.
    if (v.typeId() == QMetaType::QTime) {
        const QTime t = v.toTime();
        return values::toText(QTime(t.hour(), t.minute(), t.second()), type_, point);
    }
    return values::toText(v, type_, point);
}

} // namespace pavilo::data
