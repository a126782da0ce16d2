#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace pavilo::report {

enum class ColumnType { Text, Memo, Integer, Float, Currency, Boolean, Date, Time, DateTime };

// A column as a data connection announces it.
struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;
    QString fullName;
    QString description;
};

// The rows a data connection reads: a table walked forward from its first row. Values
// are read by column name; an unknown name or an unset value is an invalid QVariant.
// Money is a pavilo::Currency inside the QVariant, memos are QString.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual QList<Column> columns() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& column) const = 0;
};

} // namespace pavilo::report
