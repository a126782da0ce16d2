/*
 * Turns one row change into a single insert, update or delete statement with "?" placeholders for
 * the table's engine, plus the list of field values that fill those placeholders in order, each
 * taken new or old. Columns are found by name without regard to case; an insert lists fields
 * flagged for update, an update sets the changed ones among them, and an update or delete finds
 * its row by the old values of fields the update mode chooses. Placeholders and where terms differ
 * per engine so that exact decimals and nulls still match.
 */
#include "platform/sql/SqlStatementBuilder.h"

namespace pavilo::sql {

namespace {

bool isLongValue(ColumnType type) {
    return type == ColumnType::Memo || type == ColumnType::Blob;
}

bool isExactDecimal(ColumnType type) {
    return type == ColumnType::Currency || type == ColumnType::Bcd;
}

bool isDateOrTime(ColumnType type) {
    return type == ColumnType::Date || type == ColumnType::Time || type == ColumnType::DateTime;
}

// WhereChanged takes key fields plus changed where fields, so an unchanged non-key field's value
// in the row does not affect whether the row is found.
bool usedInWhere(const FieldChange& f, UpdateMode mode) {
    switch (mode) {
    case UpdateMode::WhereAll:
        return f.flags.inWhere;
    case UpdateMode::WhereChanged:
        return f.flags.inKey || (f.changed && f.flags.inWhere);
    case UpdateMode::WhereKeyOnly:
        return f.flags.inKey;
    }
    return false;
}

} // namespace

SqlStatementBuilder::SqlStatementBuilder(Engine engine, QString tableName,
                                         QList<ColumnInfo> columns)
    : engine_(engine), tableName_(std::move(tableName)),
      quotedTable_(quotedIdentifier(engine, tableName_)), columns_(std::move(columns)) {}

const ColumnInfo& SqlStatementBuilder::column(const QString& fieldName) const {
    for (const ColumnInfo& c : columns_) {
        if (c.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    // A field missing from the column list raises here, so a statement never names an unknown
    // column.
    throw SqlError(QStringLiteral("Field '%1' not found in table '%2'").arg(fieldName, tableName_));
}

// Firebird's client turns scaled numerics into doubles on the way in; as text the engine
// converts them exactly.
QString SqlStatementBuilder::valuePlaceholder(const ColumnInfo& column) const {
    if (engine_ == Engine::Firebird && isExactDecimal(column.type))
        return QStringLiteral("cast(? as varchar(64))");
    return QStringLiteral("?");
}

// Null-safe equality: a null read value finds a null column.
void SqlStatementBuilder::appendWhereTerm(ResolveStatement& s, int field, const ColumnInfo& column,
                                          QString& where) const {
    if (!where.isEmpty())
        where += QLatin1String(" and ");
    const QString name = quotedIdentifier(engine_, column.name);
    auto bindOld = [&] {
        // One bind per placeholder, appended in the order the placeholders appear; binds of the
        // set clause come first since it stands before the where clause, keeping binds and
        // bindTypes parallel to the "?" marks.
        s.binds.append({field, true});
        s.bindTypes.append(column.type);
    };
    switch (engine_) {
    case Engine::Firebird:
        where += name + QLatin1String(" is not distinct from ");
        // The old value goes in as text and is cast to the column's own numeric, with precision at
        // least 1: precision 15, scale 2 gives numeric(15, 2).
        if (isExactDecimal(column.type)) {
            where += QStringLiteral("cast(cast(? as varchar(64)) as numeric(%1, %2))")
                         .arg(qMax(column.precision, 1))
                         .arg(column.scale);
        } else {
            where += QLatin1Char('?');
        }
        bindOld();
        break;
    case Engine::MariaDb:
        where += name + QLatin1String(" <=> ?");
        bindOld();
        break;
    case Engine::Sqlite:
        if (isDateOrTime(column.type)) {
            // Text written elsewhere may spell the same instant differently ("...:00" and
            // "...:00.000"); the same text or the same instant finds the row.
            where += QStringLiteral("(%1 is ? or julianday(%1) = julianday(?))").arg(name);
            // The term has two placeholders, both filled with the same old value.
            bindOld();
            bindOld();
        } else {
            where += name + QLatin1String(" is ?");
            bindOld();
        }
        break;
    }
}

ResolveStatement SqlStatementBuilder::build(const RowChange& change, UpdateMode mode) const {
    ResolveStatement s;
    const QList<FieldChange>& fields = change.fields;

    if (change.kind == ChangeKind::Insert) {
        QString names;
        QString values;
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields.at(i).flags.inUpdate)
                continue;
            const ColumnInfo& c = column(fields.at(i).name);
            if (!names.isEmpty()) {
                names += QLatin1String(", ");
                values += QLatin1String(", ");
            }
            names += quotedIdentifier(engine_, c.name);
            values += valuePlaceholder(c);
            // An insert binds the new value of every field flagged for update, changed or not.
            s.binds.append({i, false});
            s.bindTypes.append(c.type);
        }
        if (names.isEmpty())
            throw SqlError(QStringLiteral("No fields to insert into table '%1'").arg(tableName_));
        s.sql = QStringLiteral("insert into %1 (%2) values (%3)").arg(quotedTable_, names, values);
        return s;
    }

    QString set;
    if (change.kind == ChangeKind::Modify) {
        for (int i = 0; i < fields.size(); ++i) {
            const FieldChange& f = fields.at(i);
            if (!f.changed || !f.flags.inUpdate)
                continue;
            const ColumnInfo& c = column(f.name);
            if (!set.isEmpty())
                set += QLatin1String(", ");
            set += quotedIdentifier(engine_, c.name) + QLatin1String(" = ") + valuePlaceholder(c);
            s.binds.append({i, false});
            s.bindTypes.append(c.type);
        }
        if (set.isEmpty())
            return ResolveStatement{};
    }

    QString where;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldChange& f = fields.at(i);
        if (!usedInWhere(f, mode))
            continue;
        const ColumnInfo& c = column(f.name);
        // Memo and blob fields are left out of the where clause, checked against both the column's
        // type and the field's own.
        if (isLongValue(c.type) || isLongValue(f.type))
            continue;
        appendWhereTerm(s, i, c, where);
    }
    // Also reached when every chosen field is a memo or blob, for instance a key made only of blob
    // fields.
    if (where.isEmpty())
        throw SqlError(QStringLiteral("Unable to find record. No key specified."));

    if (change.kind == ChangeKind::Modify)
        s.sql = QStringLiteral("update %1 set %2 where %3").arg(quotedTable_, set, where);
    else
        s.sql = QStringLiteral("delete from %1 where %2").arg(quotedTable_, where);
    return s;
}

} // namespace pavilo::sql
