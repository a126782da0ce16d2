/*
 * Adapts a dataset to the RowSource interface that DataConnection reads. Each row-moving call is
 * passed on only while the dataset is set and active; otherwise the source reports eof. Column
 * types are mapped from field types, and values are converted where the report needs another form.
 * DataSetConnection owns one such source and binds it as its table.
 */
#include "platform/report/DataSetRowSource.h"

#include "platform/core/Currency.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pavilo::report {

namespace {

// All integer sizes become Integer, and every exact decimal becomes Currency. Any type not listed
// falls to Text.
ColumnType columnTypeOf(pavilo::data::FieldType type) {
    using pavilo::data::FieldType;
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return ColumnType::Integer;
    case FieldType::Boolean:
        return ColumnType::Boolean;
    case FieldType::Float:
        return ColumnType::Float;
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        return ColumnType::Currency;
    case FieldType::Date:
        return ColumnType::Date;
    case FieldType::Time:
        return ColumnType::Time;
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return ColumnType::DateTime;
    case FieldType::Memo:
    case FieldType::Blob:
        return ColumnType::Memo;
    default:
        return ColumnType::Text;
    }
}

} // namespace

bool DataSetRowSource::open() const {
    return dataSet_ && dataSet_->active();
}

QList<Column> DataSetRowSource::columns() const {
    QList<Column> result;
    if (!dataSet_)
        return result;
    for (const pavilo::data::Field* field : dataSet_->fields())
        result << Column{field->fieldName(), columnTypeOf(field->dataType()), field->size(),
                         field->displayLabel(), QString()};
    return result;
}

void DataSetRowSource::first() {
    // On a closed or missing dataset, first() and next() do nothing.
    if (open())
        dataSet_->first();
}

void DataSetRowSource::next() {
    if (open())
        dataSet_->next();
}

bool DataSetRowSource::eof() const {
    return !open() || dataSet_->eof();
}

QVariant DataSetRowSource::value(const QString& column) const {
    // Past the last row, or on a closed dataset, every column reads as an invalid QVariant.
    if (eof())
        return {};
    const pavilo::data::Field* field = dataSet_->findField(column);
    // An unknown column and a null field both give an invalid QVariant.
    if (!field || field->isNull())
        return {};
    using pavilo::data::FieldType;
    const FieldType type = field->dataType();
    if (type == FieldType::Bcd || type == FieldType::FmtBcd) {
        // A Bcd value is read as text and parsed into Currency. If parsing fails, the code falls
        // through and returns the field's raw value.
        if (const auto money = Currency::fromString(field->value().toString()))
            return QVariant::fromValue(*money);
    }
    if (type == FieldType::Blob)
        return QString::fromUtf8(field->value().toByteArray());
    return field->value();
}

DataSetConnection::DataSetConnection(const QString& name, QObject* parent,
                                     pavilo::data::DataSet* dataSet)
    : DataConnection(name, parent), source_(std::make_unique<DataSetRowSource>(dataSet)) {
    // The table pointer is set once, to the owned source. setDataSet rebinds only the source, so
    // the connection's table never changes.
    setTable(source_.get());
}

void DataSetConnection::setDataSet(pavilo::data::DataSet* dataSet) {
    source_->setDataSet(dataSet);
}

} // namespace pavilo::report
