#pragma once

#include "platform/report/RowSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace pavilo::report {

class DataConnection;

// The column list of one opened connection, shared by all rows read through it.
class ColumnSet {
public:
    explicit ColumnSet(QList<Column> columns);
    const QList<Column>& columns() const { return columns_; }
    int indexOf(const QString& name) const; // case-insensitive; -1 when unknown

private:
    QList<Column> columns_;
    QHash<QString, int> index_;
};

// One delivered row: the values in the connection's column order.
struct Row {
    std::shared_ptr<const ColumnSet> columns;
    QVariantList values;

    bool has(const QString& name) const { return columns && columns->indexOf(name) >= 0; }
    QVariant value(const QString& name) const;
};

// Handed to OnGetCols: the handler announces the table's own columns and its own ones.
class ColumnWriter {
public:
    explicit ColumnWriter(const RowSource* table) : table_(table) {}
    // The table's columns, in the table's order.
    void writeTableColumns();
    void writeColumn(const QString& name, ColumnType type, int width,
                     const QString& fullName = QString(), const QString& description = QString());
    const QList<Column>& columns() const { return columns_; }

private:
    const RowSource* table_;
    QList<Column> columns_;
};

// Handed to OnGetRow: the handler delivers the table's values and then its own, in the
// order the columns were announced.
class RowWriter {
public:
    explicit RowWriter(const RowSource* table, const QList<Column>& tableColumns)
        : table_(table), tableColumns_(tableColumns) {}
    void writeTableValues();
    void writeValue(const QVariant& value) { values_ << value; }
    QVariantList takeValues() { return std::move(values_); }

private:
    const RowSource* table_;
    const QList<Column>& tableColumns_;
    QVariantList values_;
};

// A named data connection: passes the rows of one table to the reports, one at a time. Its
// table can be bound and re-bound at run time; an unbound connection delivers no rows.
// Reports find a connection by its object name.
class DataConnection : public QObject {
    Q_OBJECT
public:
    explicit DataConnection(const QString& name, QObject* parent = nullptr,
                            RowSource* table = nullptr);

    QString name() const { return objectName(); }
    RowSource* table() const { return table_; }
    void setTable(RowSource* table) { table_ = table; }

    // Events. Without OnGetCols the connection announces the table's columns; without
    // OnGetRow it delivers the table's values. OnValidateRow receives the default verdict
    // (true) and may replace it.
    std::function<void(ColumnWriter&)> OnGetCols;
    std::function<void(RowWriter&)> OnGetRow;
    std::function<void(bool& valid)> OnValidateRow;

    // Reading, for the report engine: open announces the columns and goes to the first
    // valid row.
    void open();
    bool eof() const;
    Row currentRow() const;
    void next();
    std::shared_ptr<const ColumnSet> columnSet() const { return columns_; }

    // The live connection of that name among the descendants of `root` (the application
    // object when none is given); nullptr when there is none.
    static DataConnection* find(const QString& name, QObject* root = nullptr);

private:
    void skipInvalidRows();

    RowSource* table_ = nullptr;
    std::shared_ptr<const ColumnSet> columns_;
    QList<Column> tableColumns_;
};

} // namespace pavilo::report
