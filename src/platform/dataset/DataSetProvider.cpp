#include "platform/dataset/DataSetProvider.h"

#include "platform/dataset/DataSetError.h"

#include <iterator>

namespace pavilo::data {

QStringList UpdateData::fieldNames() const {
    QStringList names;
    for (const sql::FieldChange& f : fields_)
        names << f.name;
    return names;
}

sql::ProviderFlags& UpdateData::providerFlags(const QString& fieldName) {
    for (sql::FieldChange& f : fields_) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.flags;
    }
    throw DataSetError(QStringLiteral("Field '%1' not found").arg(fieldName));
}

DataSetProvider::DataSetProvider(sql::SqlConnection& connection, QString tableName, QString name)
    : connection_(connection), tableName_(std::move(tableName)), name_(std::move(name)) {}

DataSetProvider::~DataSetProvider() {
    if (inTransaction_) {
        try {
            connection_.rollback();
        } catch (...) {
        }
    }
}

sql::SqlTableGateway& DataSetProvider::gateway() {
    // Made on first use: the connection may be opened after the provider is set up.
    if (!gateway_)
        gateway_ = std::make_unique<sql::SqlTableGateway>(connection_, tableName_);
    return *gateway_;
}

void DataSetProvider::describe(FieldDefs& columns) {
    gateway_.reset(); // a reconnect or another database invalidates prepared statements
    const QList<sql::ColumnInfo> infos = gateway().columns();
    columns.clear();
    for (const sql::ColumnInfo& info : infos) {
        const FieldType type = fieldTypeOf(info.type);
        FieldDef& def = columns.add(info.name, type, 0, info.required);
        if (type == FieldType::String) {
            def.size = info.size;
        } else if (type == FieldType::Bcd) {
            def.size = info.scale;
            def.precision = info.precision;
        }
    }
}

void DataSetProvider::fetch(FieldDefs& columns,
                            const std::function<void(std::vector<QVariant>&& values)>& onRow) {
    describe(columns);
    gateway().fetchAll([&onRow](QVariantList& row) {
        std::vector<QVariant> values(std::make_move_iterator(row.begin()),
                                     std::make_move_iterator(row.end()));
        onRow(std::move(values));
    });
}

void DataSetProvider::beginApply(QList<sql::FieldChange>& fields) {
    if (OnUpdateData) {
        UpdateData data(fields);
        OnUpdateData(data);
    }
    // Inside a transaction of the caller the changes become part of it.
    if (!connection_.inTransaction()) {
        connection_.startTransaction();
        inTransaction_ = true;
    }
}

void DataSetProvider::applyChange(const sql::RowChange& change) {
    gateway().apply(change, updateMode);
}

void DataSetProvider::endApply(bool commit) {
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    if (commit) {
        connection_.commit();
        return;
    }
    try {
        connection_.rollback();
    } catch (const sql::SqlError&) {
        // The refusal that ends this apply is what is worth reporting; the rollback leaves no
        // transaction either way.
    }
}

} // namespace pavilo::data
