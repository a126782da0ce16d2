#pragma once

#include "platform/core/Currency.h"
#include "platform/dataset/FieldType.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace pavilo::data {

class DataSet;
class Field;

enum class FieldKind { Data, Calculated };

// A presentation setting of a field that reads and assigns like its plain value; storing a
// different value while the dataset is open tells the dataset's watchers that the layout
// changed, so grids rebuild their columns at once. Copy it into a bool or QString (not
// `auto`): the setting itself belongs to its field.
template <typename T> class LayoutSetting {
public:
    LayoutSetting(Field& owner, T value) : owner_(owner), value_(std::move(value)) {}
    LayoutSetting(const LayoutSetting&) = delete;
    LayoutSetting& operator=(const LayoutSetting& other) { return *this = other.value_; }
    LayoutSetting& operator=(const T& value);

    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    bool isEmpty() const { return value_.isEmpty(); } // for text settings

private:
    Field& owner_;
    T value_;
};

// One column of a dataset as the current row shows it. Fields belong to their dataset;
// reading and writing go through it, so a field always shows the row the dataset stands on
// (or the row in edit, or the row being calculated).
class Field {
public:
    Field(DataSet& dataSet, QString name, FieldType type, int size, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DataSet& dataSet() const { return *dataSet_; }
    const QString& fieldName() const { return name_; }
    FieldType dataType() const { return type_; }
    int size() const { return size_; }
    bool isCalculated() const { return kind_ == FieldKind::Calculated; }
    // 1-based number among the stored columns; 0 for a calculated field.
    int fieldNo() const { return fieldNo_; }
    // Position in the dataset's field list.
    int index() const;
    // Bytes the class library reports as the field's storage size (a string's length plus
    // one; 0 for memos and blobs).
    int dataSize() const;

    // Presentation, read by grids and edits.
    bool required = false;
    bool readOnly = false;
    LayoutSetting<bool> visible{*this, true};
    LayoutSetting<QString> displayFormat{*this, QString()}; // numeric picture, e.g. "0.00##"
    QString editMask;
    int precision = 0; // digits of a Bcd field
    // The range typed text must lie in, for a currency field whose store keeps less than the
    // type's range (or a float field read as typed decimals); none: the type's range.
    std::optional<pavilo::Currency> minValue;
    std::optional<pavilo::Currency> maxValue;
    // For a float field that stands for an amount: typed text is read as the exact decimal it
    // shows, with at most this many decimals (at most four), never through a double; none: any
    // number. A currency field takes typed text with at most this many decimals.
    std::optional<int> typedDecimals;
    QString displayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void setDisplayLabel(const QString& label);
    int displayWidth() const;
    void setDisplayWidth(int width);

    // Runs before a new value is stored in the field of the row in edit, with the field
    // already reading the new value; an exception refuses the value and the field keeps the
    // one it had.
    std::function<void(Field&)> OnValidate;
    // Runs after a new value was stored in the field.
    std::function<void(Field&)> OnChange;

    // Values of the current row.
    bool isNull() const;
    void clear();
    QVariant value() const;
    void setValue(const QVariant& value);
    // The value the row had when it was read or last merged (same as value() for an
    // unchanged row).
    QVariant oldValue() const;

    QString asString() const;
    void setAsString(const QString& value);
    // Text a person typed into a control: as setAsString, with a refusal naming `caption`
    // (the control's caption) instead of the field's display label.
    void setTypedText(const QString& text, const QString& caption);
    int asInteger() const;
    void setAsInteger(int value);
    void setAsLargeInt(qint64 value);
    double asFloat() const;
    void setAsFloat(double value);
    pavilo::Currency asCurrency() const;
    void setAsCurrency(pavilo::Currency value);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime& value);
    QDate asDate() const;
    void setAsDate(const QDate& value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& value);

    // The text typed over: the plain value (asString), a date in the short date format.
    QString editText() const;
    QString editTextOf(const QVariant& value) const;
    // The text a grid shows: the display format applied to numbers, with the locale's
    // decimal point; dates in the short date format.
    QString displayText() const;
    // The same for any value of the field's kind (a row a grid shows that is not current).
    QString displayTextOf(const QVariant& value) const;

private:
    friend class DataSet;
    template <typename T> friend class LayoutSetting;
    void layoutChanged();

    DataSet* dataSet_;
    QString name_;
    FieldType type_;
    int size_;
    FieldKind kind_;
    QString displayLabel_;
    int displayWidth_ = -1;
    int slot_ = -1; // position of the value in a row
    int fieldNo_ = 0;
    bool autoCreated_ = false; // made at open from the definitions; dropped at close
};

template <typename T> LayoutSetting<T>& LayoutSetting<T>::operator=(const T& value) {
    if (!(value_ == value)) {
        value_ = value;
        owner_.layoutChanged();
    }
    return *this;
}

} // namespace pavilo::data
