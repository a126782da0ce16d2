/*
 * Takes a report through the rows of one table. open() fixes the column list, currentRow() builds
 * the values of the row the table stands on, and next() moves on. Rows that OnValidateRow rejects
 * are skipped after open() and after each next(). OnGetCols and OnGetRow replace the default of
 * passing on the table's own columns and values, and every Row shares the ColumnSet made by the
 * last open().
 */
#include "platform/report/DataConnection.h"

#include <QCoreApplication>

namespace pavilo::report {

ColumnSet::ColumnSet(QList<Column> columns) : columns_(std::move(columns)) {
    // Keys are lower-cased to allow case-insensitive lookup. When two columns share a name, the
    // later one takes the index.
    for (int i = 0; i < columns_.size(); ++i)
        index_.insert(columns_[i].name.toLower(), i);
}

int ColumnSet::indexOf(const QString& name) const {
    return index_.value(name.toLower(), -1);
}

QVariant Row::value(const QString& name) const {
    if (!columns)
        return {};
    const int i = columns->indexOf(name);
    // A column with no value at its position, because the handler wrote fewer values than it
    // announced, reads as an invalid QVariant.
    return i >= 0 && i < values.size() ? values[i] : QVariant();
}

void ColumnWriter::writeTableColumns() {
    if (table_)
        columns_ << table_->columns();
}

void ColumnWriter::writeColumn(const QString& name, ColumnType type, int width,
                               const QString& fullName, const QString& description) {
    columns_ << Column{name, type, width, fullName, description};
}

void RowWriter::writeTableValues() {
    if (!table_)
        return;
    // Values are read by the column list captured at open(), in that order, so they line up with
    // writeTableColumns.
    for (const Column& column : tableColumns_)
        values_ << table_->value(column.name);
}

DataConnection::DataConnection(const QString& name, QObject* parent, RowSource* table)
    : QObject(parent), table_(table) {
    setObjectName(name);
}

void DataConnection::open() {
    // Captured before the handler runs; currentRow() hands this same list to each RowWriter.
    tableColumns_ = table_ ? table_->columns() : QList<Column>();
    ColumnWriter writer(table_);
    if (OnGetCols)
        OnGetCols(writer);
    else
        writer.writeTableColumns();
    // Each open() makes a new ColumnSet. Rows delivered after an earlier open() keep the set they
    // were given.
    columns_ = std::make_shared<const ColumnSet>(writer.columns());
    // An unbound connection still announces the handler's columns, but eof() is true, so no rows
    // follow.
    if (!table_)
        return;
    table_->first();
    skipInvalidRows();
}

bool DataConnection::eof() const {
    return !table_ || table_->eof();
}

Row DataConnection::currentRow() const {
    RowWriter writer(table_, tableColumns_);
    if (OnGetRow)
        OnGetRow(writer);
    else
        writer.writeTableValues();
    return Row{columns_, writer.takeValues()};
}

void DataConnection::next() {
    if (eof())
        return;
    // Reached only when a table is bound and not at its end, as eof() has just checked.
    table_->next();
    skipInvalidRows();
}

void DataConnection::skipInvalidRows() {
    if (!OnValidateRow)
        return;
    // The handler sees the table standing on the candidate row. If it rejects every remaining row,
    // the loop stops at eof.
    while (!table_->eof()) {
        bool valid = true;
        OnValidateRow(valid);
        if (valid)
            return;
        table_->next();
    }
}

// Searches all descendants recursively and returns the first match in findChildren order,
// comparing names without regard to case.
DataConnection* DataConnection::find(const QString& name, QObject* root) {
    if (!root)
        root = QCoreApplication::instance();
    if (!root)
        return nullptr;
    const auto all = root->findChildren<DataConnection*>();
    for (DataConnection* connection : all)
        if (connection->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return connection;
    return nullptr;
}

} // namespace pavilo::report
