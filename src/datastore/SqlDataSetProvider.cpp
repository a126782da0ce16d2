/*
 * Implements the table-name parse of the SQL dataset and a provider that reads a whole table and
 * applies change logs through a table gateway. The gateway is cached and rebuilt whenever the
 * connection object, its session or the table changes. Applying runs beginApply, then applyChange
 * for each row, then endApply. endApply commits or rolls back only a transaction that beginApply
 * itself started.
 */
#include "datastore/SqlDataSetProvider.h"

#include "platform/dataset/DataSetError.h"

#include <QRegularExpression>

using pavilo::data::DataSetError;
using pavilo::data::FieldDef;
using pavilo::data::FieldDefs;
using pavilo::data::FieldType;

QString TSQLDataSet::TableName() const {
    // Accepts only "select * from name", in any case and with optional blanks and a trailing
    // semicolon. "Select * From customer;" gives "CUSTOMER", while a where clause or a column list
    // gives empty.
    static const QRegularExpression selectAll(
        QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = selectAll.match(CommandText);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

TDataSetProvider::TDataSetProvider(QString name) : Name(std::move(name)) {}

TDataSetProvider::~TDataSetProvider() = default;

QString TDataSetProvider::tableName() const {
    return DataSet ? DataSet->TableName() : QString();
}

pavilo::sql::SqlConnection& TDataSetProvider::connection() const {
    if (!DataSet || !DataSet->SQLConnection)
        throw DataSetError(QStringLiteral("%1: Missing SQL connection").arg(Name));
    return *DataSet->SQLConnection;
}

// The gateway prepares its statements once; it is made again when the connection was
// reopened or another table is read.
pavilo::sql::SqlTableGateway& TDataSetProvider::gateway() {
    pavilo::sql::SqlConnection& conn = connection();
    const QString table = tableName();
    if (table.isEmpty())
        throw DataSetError(
            QStringLiteral("%1: The command \"%2\" names no table").arg(Name, DataSet->CommandText));
    // Comparing the session catches a reopened connection even when the connection object is the
    // same.
    if (!gateway_ || gatewayConnection_ != &conn || gatewaySession_ != conn.session() ||
        gatewayTable_ != table) {
        gateway_ = std::make_unique<pavilo::sql::SqlTableGateway>(conn, table);
        gatewayConnection_ = &conn;
        gatewaySession_ = conn.session();
        gatewayTable_ = table;
    }
    return *gateway_;
}

static FieldDef fieldDefOf(const pavilo::sql::ColumnInfo& column) {
    FieldDef def;
    def.name = column.name;
    def.dataType = pavilo::data::fieldTypeOf(column.type);
    def.required = column.required;
    // Size means length for strings and scale for BCD fields, which also carry precision; other
    // types keep the FieldDef defaults.
    switch (def.dataType) {
    case FieldType::String:
        def.size = column.size;
        break;
    case FieldType::Bcd:
    case FieldType::FmtBcd:
        def.size = column.scale;
        def.precision = column.precision;
        break;
    default:
        break;
    }
    return def;
}

void TDataSetProvider::fetch(FieldDefs& columns,
                             const std::function<void(std::vector<QVariant>&& values)>& onRow) {
    pavilo::sql::SqlTableGateway& table = gateway();
    bool described = false;
    // Columns are described at the first row, or after the fetch when no row came, so an empty
    // table still gets its field definitions.
    auto describe = [&] {
        columns.clear();
        for (const pavilo::sql::ColumnInfo& column : table.columns()) {
            const FieldDef def = fieldDefOf(column);
            FieldDef& added = columns.add(def.name, def.dataType, def.size, def.required);
            added.precision = def.precision;
        }
        described = true;
    };
    table.fetchAll([&](const QVariantList& row) {
        if (!described)
            describe();
        onRow(std::vector<QVariant>(row.begin(), row.end()));
    });
    if (!described)
        describe();
}

void TDataSetProvider::beginApply(QList<pavilo::sql::FieldChange>& fields) {
    if (OnUpdateData)
        OnUpdateData(fields);
    pavilo::sql::SqlConnection& conn = connection();
    // Joins a transaction the caller already opened instead of nesting one; endApply then leaves
    // the commit to that caller.
    ownTransaction_ = !conn.inTransaction();
    if (ownTransaction_)
        conn.startTransaction();
}

void TDataSetProvider::applyChange(const pavilo::sql::RowChange& change) {
    gateway().apply(change, UpdateMode);
}

void TDataSetProvider::endApply(bool commit) {
    if (!ownTransaction_)
        return;
    // Cleared before commit or rollback, so a throwing call does not make a later endApply act on
    // a finished transaction.
    ownTransaction_ = false;
    pavilo::sql::SqlConnection& conn = connection();
    if (commit)
        conn.commit();
    else
        conn.rollback();
}
