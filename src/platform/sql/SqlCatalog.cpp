/*
 * Reads the column list of a table from each engine's catalog and turns every column into a
 * ColumnInfo of the program's own types. readTableColumns picks the reader by engine; each reader
 * runs one prepared, forward-only catalog query through runCatalogQuery and maps the engine's type
 * codes or names, with Firebird trying the name in capitals first and SQLite parsing the declared
 * type text in columnFromSqliteDeclaration. An unknown table gives an empty list rather than an
 * error.
 */
#include "platform/sql/SqlCatalog.h"

#include "platform/sql/SqlErrorText.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace pavilo::sql {

namespace {

// Money is kept with four decimals; other exact numerics travel as decimal text.
ColumnType exactNumericType(int scale) {
    // Only scale 4 becomes Currency; NUMERIC(10,2) and an exact numeric of scale 0 both become
    // Bcd.
    return scale == 4 ? ColumnType::Currency : ColumnType::Bcd;
}

QSqlQuery runCatalogQuery(const QSqlDatabase& database, const QString& sql,
                          const QVariantList& values) {
    QSqlQuery q(database);
    q.setForwardOnly(true);
    // A failure at prepare or exec is raised with the driver's words; the returned query stands
    // before its first row.
    if (!q.prepare(sql))
        throw SqlError(errorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw SqlError(errorText(q.lastError()));
    return q;
}

QList<ColumnInfo> firebirdColumns(const QSqlDatabase& database, const QString& table) {
    // Unquoted names are kept in capitals; a name created quoted keeps its own spelling.
    QStringList candidates{table.toUpper()};
    // An all-capital name is asked once; for orders, ORDERS is asked first and then orders.
    if (table != table.toUpper())
        candidates.append(table);
    for (const QString& name : candidates) {
        QSqlQuery q = runCatalogQuery(
            database,
            QStringLiteral("select rf.rdb$field_name, f.rdb$field_type, f.rdb$field_sub_type, "
                           "f.rdb$field_length, f.rdb$character_length, f.rdb$field_precision, "
                           "f.rdb$field_scale, coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) "
                           "from rdb$relation_fields rf join rdb$fields f "
                           "on f.rdb$field_name = rf.rdb$field_source "
                           "where rf.rdb$relation_name = ? order by rf.rdb$field_position"),
            {name});
        QList<ColumnInfo> columns;
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString().trimmed();
            const int type = q.value(1).toInt();
            const int subType = q.value(2).toInt();
            // The catalog keeps the scale negative, so -2 becomes 2.
            const int scale = -q.value(6).toInt();
            // The column's own NOT NULL flag wins over its domain's; neither means the column may
            // be empty.
            c.required = q.value(7).toInt() != 0;
            // A scaled integer, or one whose sub-type marks it exact, is an exact numeric: type 8
            // with catalog scale -2 reads as scale 2, hence Bcd.
            const bool exactNumeric = (type == 7 || type == 8 || type == 16) &&
                                      (scale > 0 || subType == 1 || subType == 2);
            if (exactNumeric) {
                c.scale = scale;
                c.precision = q.value(5).toInt();
                if (c.precision == 0)
                    c.precision = type == 7 ? 4 : type == 8 ? 9 : 18;
                c.type = exactNumericType(scale);
            } else {
                switch (type) {
                case 7:
                case 23: // boolean
                    c.type = ColumnType::SmallInt;
                    break;
                case 8:
                    c.type = ColumnType::Integer;
                    break;
                case 16:
                    c.type = ColumnType::LargeInt;
                    break;
                case 10:
                case 11:
                case 27:
                    c.type = ColumnType::Float;
                    break;
                case 12:
                    c.type = ColumnType::Date;
                    break;
                case 13:
                    c.type = ColumnType::Time;
                    break;
                case 35:
                    c.type = ColumnType::DateTime;
                    break;
                case 261:
                    // Sub-type 1 is a text blob; every other sub-type is binary.
                    c.type = subType == 1 ? ColumnType::Memo : ColumnType::Blob;
                    break;
                default: // 14 char, 37 varchar
                    c.type = ColumnType::String;
                    // The size is in characters when the catalog lists that, otherwise the field's
                    // stored length.
                    c.size = q.value(4).isNull() ? q.value(3).toInt() : q.value(4).toInt();
                    break;
                }
            }
            columns.append(c);
        }
        // The first spelling that yields any column wins; if none does, the table is taken as
        // unknown.
        if (!columns.isEmpty())
            return columns;
    }
    return {};
}

QList<ColumnInfo> mariaDbColumns(const QSqlDatabase& database, const QString& table) {
    QSqlQuery q =
        runCatalogQuery(database,
                        QStringLiteral("select column_name, data_type, character_maximum_length, "
                                       "numeric_precision, numeric_scale, is_nullable "
                                       "from information_schema.columns "
                                       "where table_schema = database() and table_name = ? "
                                       "order by ordinal_position"),
                        {table});
    QList<ColumnInfo> columns;
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        const QString type = q.value(1).toString().toLower();
        // Only NO counts as required; YES or anything else leaves the column optional.
        c.required = q.value(5).toString().compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0;
        if (type == QLatin1String("char") || type == QLatin1String("varchar")) {
            c.type = ColumnType::String;
            c.size = q.value(2).toInt();
        } else if (type.endsWith(QLatin1String("text"))) {
            c.type = ColumnType::Memo;
        } else if (type.endsWith(QLatin1String("blob")) || type.endsWith(QLatin1String("binary"))) {
            c.type = ColumnType::Blob;
        } else if (type == QLatin1String("tinyint") || type == QLatin1String("smallint") ||
                   type == QLatin1String("year") || type == QLatin1String("bit")) {
            c.type = ColumnType::SmallInt;
        } else if (type == QLatin1String("mediumint") || type == QLatin1String("int")) {
            c.type = ColumnType::Integer;
        } else if (type == QLatin1String("bigint")) {
            c.type = ColumnType::LargeInt;
        } else if (type == QLatin1String("float") || type == QLatin1String("double")) {
            c.type = ColumnType::Float;
        } else if (type == QLatin1String("decimal")) {
            // decimal(12,4) gives precision 12, scale 4 and so Currency.
            c.precision = q.value(3).toInt();
            c.scale = q.value(4).toInt();
            c.type = exactNumericType(c.scale);
        } else if (type == QLatin1String("date")) {
            c.type = ColumnType::Date;
        } else if (type == QLatin1String("time")) {
            c.type = ColumnType::Time;
        } else if (type == QLatin1String("datetime") || type == QLatin1String("timestamp")) {
            c.type = ColumnType::DateTime;
        } else {
            // Any other type, such as enum, is a string of the listed character length, 0 when the
            // catalog lists none.
            c.type = ColumnType::String;
            c.size = q.value(2).toInt();
        }
        columns.append(c);
    }
    return columns;
}

QList<ColumnInfo> sqliteColumns(const QSqlDatabase& database, const QString& table) {
    QSqlQuery q = runCatalogQuery(
        database, QStringLiteral("select name, type, \"notnull\" from pragma_table_info(?)"),
        {table});
    QList<ColumnInfo> columns;
    while (q.next()) {
        ColumnInfo c = columnFromSqliteDeclaration(q.value(0).toString(), q.value(1).toString());
        c.required = q.value(2).toInt() != 0;
        columns.append(c);
    }
    return columns;
}

} // namespace

ColumnInfo columnFromSqliteDeclaration(const QString& name, const QString& declaredType) {
    // Takes the first parenthesised number or number pair of the declaration.
    static const QRegularExpression sizes(
        QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QString type = declaredType.trimmed().toUpper();
    const auto m = sizes.match(type);
    const int first = m.hasMatch() ? m.captured(1).toInt() : 0;
    // DECIMAL(10, 2) gives first 10 and second 2; VARCHAR(40) gives 40 and 0; no parentheses give
    // 0 and 0.
    const int second = m.hasMatch() && m.capturedLength(2) > 0 ? m.captured(2).toInt() : 0;

    ColumnInfo c;
    c.name = name;
    if (type.startsWith(QLatin1String("NUMERIC")) || type.startsWith(QLatin1String("DECIMAL"))) {
        // A bare NUMERIC is taken as 18 digits with scale 0, hence Bcd.
        c.precision = m.hasMatch() ? first : 18;
        c.scale = second;
        c.type = exactNumericType(c.scale);
    } else if (type.contains(QLatin1String("CHAR"))) {
        c.type = ColumnType::String;
        c.size = first;
    } else if (type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB")) ||
               type.contains(QLatin1String("MEMO"))) {
        c.type = ColumnType::Memo;
    } else if (type.contains(QLatin1String("BLOB")) || type.isEmpty()) {
        c.type = ColumnType::Blob;
    } else if (type.startsWith(QLatin1String("SMALLINT")) ||
               type.startsWith(QLatin1String("TINYINT")) ||
               type.startsWith(QLatin1String("BOOL"))) {
        c.type = ColumnType::SmallInt;
    } else if (type.startsWith(QLatin1String("BIGINT"))) {
        c.type = ColumnType::LargeInt;
    } else if (type.contains(QLatin1String("INT"))) {
        c.type = ColumnType::Integer;
    } else if (type.startsWith(QLatin1String("TIMESTAMP")) ||
               type.startsWith(QLatin1String("DATETIME"))) {
        c.type = ColumnType::DateTime;
    } else if (type.startsWith(QLatin1String("DATE"))) {
        c.type = ColumnType::Date;
    } else if (type.startsWith(QLatin1String("TIME"))) {
        c.type = ColumnType::Time;
    } else if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
               type.contains(QLatin1String("DOUB"))) {
        c.type = ColumnType::Float;
    } else {
        c.type = ColumnType::String;
        c.size = first;
    }
    return c;
}

QList<ColumnInfo> readTableColumns(Engine engine, const QSqlDatabase& database,
                                   const QString& table) {
    switch (engine) {
    case Engine::Firebird:
        return firebirdColumns(database, table);
    case Engine::MariaDb:
        return mariaDbColumns(database, table);
    case Engine::Sqlite:
        return sqliteColumns(database, table);
    }
    // Reached only for a value outside the three named engines.
    return {};
}

} // namespace pavilo::sql
